#include "sequence/Navigation.h"

#include <QAction>
#include <QMenu>

#include "sequence/FileList.h"

Navigation::Navigation(Viewer& viewer, ViewerElements& ui, ViewerState& state)
    : m_Viewer(viewer), m_Ui(ui), m_State(state) {}

void Navigation::lstFile_Click() {
  m_Viewer.ShowPicture();
  m_Viewer.RefreshCommands();
}

void Navigation::mnuM_Click(int index) {
  FileList* files = m_Ui.lstFile;
  if (index >= 0 && index < static_cast<int>(m_Ui.mnuM.size()) && m_Ui.mnuM[index]->isEnabled()) {
    const int current = files->ListIndex();
    switch (index) {
      case 0:
        files->SetListIndex(current - 1);
        break;
      case 1:
        files->SetListIndex(current + 1);
        break;
      case 3:
        files->SetListIndex(0);
        break;
      case 4:
        files->SetListIndex(files->ListCount() - 1);
        break;
      default:
        break;
    }
  }
  m_Viewer.RefreshCommands();
}

void Navigation::mnuL_Click(int index) {
  // An index that the file list refuses is skipped.
  m_Ui.lstFile->SetListIndex(index - 1);
  m_Viewer.RefreshCommands();
}

void Navigation::mnuMove_Click() { m_Viewer.RefreshCommands(); }

void Navigation::mnuList_Click() { m_Viewer.RefreshCommands(); }

// The file items form a pool that only grows and never leaves the menu: pool
// item k stands for List index k + 1 for life. A rebuild captions the first
// `count` items, shows them and hides the rest. Qt looks an action up in the
// menu's whole list on every insertion and removal, so taking the items out
// and putting them back would cost the square of their number.
void Navigation::BuildListMenu() {
  QMenu* menu = m_Ui.mnuList;
  std::vector<QAction*>& items = m_Ui.mnuL;
  QAction* placeholder = items.front();
  // The placeholder shows first, so the menu never has no visible item.
  placeholder->setVisible(true);
  items.resize(1);

  FileList* files = m_Ui.lstFile;
  const int count = files->ListCount();
  if (count > static_cast<int>(m_Pool.size())) {
    QList<QAction*> created;
    created.reserve(count - static_cast<int>(m_Pool.size()));
    for (int i = static_cast<int>(m_Pool.size()); i < count; ++i) {
      auto* item = new QAction(menu);
      item->setCheckable(true);
      item->setObjectName(QStringLiteral("mnuL_") + QString::number(i + 1));
      const int index = i + 1;
      QObject::connect(item, &QAction::triggered, menu, [this, item, index] {
        item->setChecked(!item->isChecked());
        mnuL_Click(index);
      });
      created.push_back(item);
      m_Pool.push_back(item);
    }
    menu->addActions(created);
  }
  items.reserve(static_cast<std::size_t>(count) + 1);
  for (int i = 0; i < static_cast<int>(m_Pool.size()); ++i) {
    QAction* item = m_Pool[i];
    if (i < count) {
      QString caption = files->List(i);
      // A file name is shown as it is, never as an access key, and a tab
      // in it does not start a shortcut column.
      caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
      caption.replace(QLatin1Char('\t'), QLatin1Char(' '));
      if (item->text() != caption) item->setText(caption);
      if (!item->isVisible()) item->setVisible(true);
      items.push_back(item);
    } else if (item->isVisible() || item->isChecked()) {
      item->setChecked(false);
      item->setVisible(false);
    }
  }
  if (count > 0) placeholder->setVisible(false);
}
