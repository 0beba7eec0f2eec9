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

void Navigation::BuildListMenu() {
  QMenu* menu = m_Ui.mnuList;
  std::vector<QAction*>& items = m_Ui.mnuL;
  QAction* placeholder = items.front();
  if (items.size() > 1) {
    // The placeholder shows first, so the menu never has no visible item.
    placeholder->setVisible(true);
    // The file items go in one step: QMenu looks each action up in its list,
    // so removing them one by one would cost the square of their number.
    // clear() deletes the items the menu owns; the placeholder belongs to
    // the window and is only taken out, then put back as item 0.
    menu->clear();
    menu->addAction(placeholder);
    items.resize(1);
  }
  FileList* files = m_Ui.lstFile;
  const int count = files->ListCount();
  if (count == 0) return;
  items.reserve(static_cast<std::size_t>(count) + 1);
  QList<QAction*> created;
  created.reserve(count);
  for (int i = 0; i < count; ++i) {
    QString caption = files->List(i);
    // A file name is shown as it is, never as an access key.
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    auto* item = new QAction(caption, menu);
    item->setCheckable(true);
    const int index = i + 1;
    QObject::connect(item, &QAction::triggered, menu, [this, item, index] {
      item->setChecked(!item->isChecked());
      mnuL_Click(index);
    });
    created.push_back(item);
    items.push_back(item);
  }
  menu->addActions(created);
  placeholder->setVisible(false);
}
