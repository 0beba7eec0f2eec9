// SPDX-License-Identifier: GPL-3.0-or-later
#include "sequence/Navigation.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTimer>

#include "components/HostNames.h"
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

Navigation::Navigation(Viewer& viewer, const DriveTool& drives, QWidget* parent)
    : m_Viewer(viewer) {
  m_Files = new FileList(drives, parent);
  m_ListMenu = new QMenu(QStringLiteral("一覧(&L)"), parent);
  m_ListMenu->setObjectName(QStringLiteral("mnuList"));
  m_ListMenu->menuAction()->setObjectName(QStringLiteral("mnuListHead"));
  // The placeholder stays for the menu's life; a rebuild only hides it.
  auto* placeholder = new QAction(QStringLiteral("(なし)"), m_ListMenu);
  placeholder->setObjectName(QStringLiteral("mnuL_0"));
  placeholder->setCheckable(true);
  QObject::connect(placeholder, &QAction::triggered, m_ListMenu, [this, placeholder] {
    placeholder->setChecked(!placeholder->isChecked());
    ChooseItem(0);
  });
  m_ListMenu->addAction(placeholder);
  m_Items = {placeholder};
}

void Navigation::ChooseItem(int index) {
  if (m_ItemHandler) {
    m_ItemHandler(index);
  } else {
    mnuL_Click(index);
  }
}

void Navigation::lstFile_Click() {
  m_Viewer.ShowPicture();
  m_Viewer.RefreshCommands();
}

void Navigation::mnuM_Click(int index) {
  FileList* files = m_Files;
  const std::optional<Command> command = CommandAt(MenuId::Move, index);
  if (command && m_Viewer.ItemEnabled(MenuId::Move, index)) {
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
  m_Files->SetListIndex(index - 1);
  m_Viewer.RefreshCommands();
}

void Navigation::mnuList_Click() {
  m_Viewer.RefreshCommands();
  // The current picture's item is scrolled into view once the menu is on
  // screen (its size and scroll range are set as it shows).
  const int current = m_Files->ListIndex() + 1;
  if (current < 1 || current >= static_cast<int>(m_Items.size())) return;
  QPointer<QMenu> menu = m_ListMenu;
  QPointer<QAction> item = m_Items[current];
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
  QMenu* menu = m_ListMenu;
  if (!m_ScrollStyle) {
    m_ScrollStyle = new ScrollingMenuStyle;
    m_ScrollStyle->setParent(menu);
    menu->setStyle(m_ScrollStyle);
  }
  std::vector<QAction*>& items = m_Items;
  QAction* placeholder = items.front();
  // The placeholder shows first, so the menu never has no visible item.
  placeholder->setVisible(true);
  items.resize(1);

  FileList* files = m_Files;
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
        ChooseItem(index);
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
      // A file name is shown as the user reads it, never as an access key;
      // a tab in it shows as a symbol and so cannot start a shortcut column.
      QString caption = HostNames::Readable(files->List(i));
      caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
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

void Navigation::RefreshListMenu(bool enabled) {
  m_ListMenu->menuAction()->setEnabled(enabled);
  m_ListMenu->setEnabled(enabled);
  // Exactly the current picture's List item carries the mark; with no
  // current picture it goes to the placeholder. The placeholder gives its
  // mark up too once a file item takes it (it is hidden then), so the menu
  // never holds two marks. An index beyond the items, while the menu is
  // being rebuilt, marks nothing. Only items whose mark changes are
  // touched, which keeps a folder of many pictures cheap.
  const std::vector<QAction*>& list = m_Items;
  const int items = static_cast<int>(list.size());
  const int marked = m_Files->ListIndex() + 1;
  for (int i = 1; i < items; ++i) {
    const bool want = i == marked;
    if (list[i]->isChecked() != want) list[i]->setChecked(want);
  }
  if (marked == 0 && items > 0) {
    list[0]->setChecked(true);
  } else if (marked > 0 && marked < items) {
    list[0]->setChecked(false);
  }
}

void Navigation::PopUpListMenu() { m_ListMenu->exec(QCursor::pos()); }

void Navigation::SelectFolder(const QString& key) {
  m_Files->SetFolderSelected(true);
  // A folder that cannot be read leaves the list on the folder it held.
  m_Files->SetPath(key);
  if (m_Files->ListCount() > 0) m_Files->SetListIndex(0);
}

void Navigation::DeselectFolder() { m_Files->SetFolderSelected(false); }

bool Navigation::FocusFiles() {
  // A disabled file list refuses the focus; it then stays where it is.
  if (!m_Files->isEnabled()) return false;
  m_Files->setFocus();
  return true;
}
