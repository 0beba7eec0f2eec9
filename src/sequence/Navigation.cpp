#include "sequence/Navigation.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTimer>

#include "sequence/FileList.h"

namespace {

// The List menu is one column that scrolls, however many pictures it names:
// under a style whose menus do not scroll (Fusion, the default here) Qt lays
// a long menu out in columns clipped to the screen, most of them out of
// reach. The rest of the look is the application's style.
class ScrollingMenuStyle : public QProxyStyle {
 public:
  ScrollingMenuStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    if (hint == SH_Menu_Scrollable) return 1;
    return QProxyStyle::styleHint(hint, option, widget, data);
  }
};

}  // namespace

Navigation::Navigation(Viewer& viewer, ViewerElements& ui, ViewerState& state)
    : m_Viewer(viewer), m_Ui(ui), m_State(state) {}

void Navigation::lstFile_Click() {
  m_Viewer.ShowPicture();
  m_Viewer.RefreshCommands();
}

void Navigation::mnuM_Click(int index) {
  FileList* files = m_Ui.lstFile;
  const std::optional<Command> command = CommandAt(MenuId::Move, index);
  if (command && ItemMayRun(m_Ui.mnuM, index)) {
    const int current = files->ListIndex();
    switch (*command) {
      case Command::Back:
        files->SetListIndex(current - 1);
        break;
      case Command::Forward:
        files->SetListIndex(current + 1);
        break;
      case Command::First:
        files->SetListIndex(0);
        break;
      case Command::Last:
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

void Navigation::mnuList_Click() {
  m_Viewer.RefreshCommands();
  // The current picture's item is scrolled into view once the menu is on
  // screen (its size and scroll range are set as it shows).
  const int current = m_Ui.lstFile->ListIndex() + 1;
  if (current < 1 || current >= static_cast<int>(m_Ui.mnuL.size())) return;
  QPointer<QMenu> menu = m_Ui.mnuList;
  QPointer<QAction> item = m_Ui.mnuL[current];
  QTimer::singleShot(0, menu, [menu, item] {
    if (menu && item && menu->isVisible()) menu->setActiveAction(item);
  });
}

// The file items form a pool that only grows and never leaves the menu: pool
// item k stands for List index k + 1 for life. A rebuild captions the first
// `count` items, shows them and hides the rest. Qt looks an action up in the
// menu's whole list on every insertion and removal, so taking the items out
// and putting them back would cost the square of their number.
void Navigation::BuildListMenu() {
  QMenu* menu = m_Ui.mnuList;
  if (!m_ScrollStyle) {
    m_ScrollStyle = new ScrollingMenuStyle;
    m_ScrollStyle->setParent(menu);
    menu->setStyle(m_ScrollStyle);
  }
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
