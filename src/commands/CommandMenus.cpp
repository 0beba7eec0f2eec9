// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/CommandMenus.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QLayout>
#include <QMenu>
#include <QToolBar>

#include "components/Icons.h"

namespace {

// Builds the toolbar and one menu per entry of the menu table, and reports each menu choice as a
// signal carrying the menu and the item's index. Captions, shortcuts and button styles come from
// the command tables; the resulting actions are kept under their enum values, so a command leads
// back to its action without a search. The constructor fills these stores once, and the lookups at
// the end only read them.
std::size_t Slot(MenuId menu) { return static_cast<std::size_t>(menu); }

}  // namespace

CommandMenus::CommandMenus(QWidget* parent) {
  ComposeToolBar(parent);
  for (const MenuDef& def : MenuTable()) ComposeMenu(def.menu, parent);
}

void CommandMenus::ComposeToolBar(QWidget* parent) {
  auto* toolbar = new QToolBar(parent);
  toolbar->setObjectName(QStringLiteral("tlbOrvex"));
  toolbar->setIconSize(QSize(16, 16));
  toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  toolbar->setMovable(false);
  toolbar->setFloatable(false);
  // Buttons of Group style all share this one group, even across separators, so checking one
  // unchecks the others; Check buttons stay outside it and toggle independently.
  auto* group = new QActionGroup(toolbar);
  group->setExclusive(true);
  for (const std::optional<Command>& command : ToolbarLayout()) {
    if (!command) {
      toolbar->addSeparator();
      continue;
    }
    const CommandDef& def = DefOf(*command);
    const QString key = QString::fromLatin1(def.buttonKey);
    auto* button =
        new QAction(ToolbarIcon(key, toolbar->palette()), QString::fromUtf16(def.tooltip), toolbar);
    button->setObjectName(QString::fromLatin1(def.buttonName));
    // The key stays with the button so that its picture can be drawn again later without going
    // back to the tables.
    button->setProperty("key", key);
    button->setToolTip(QString::fromUtf16(def.tooltip));
    if (def.buttonStyle == ButtonStyle::Group) {
      button->setCheckable(true);
      group->addAction(button);
    } else if (def.buttonStyle == ButtonStyle::Check) {
      button->setCheckable(true);
    }
    toolbar->addAction(button);
    m_Buttons[static_cast<std::size_t>(*command)] = button;
  }
  // The band is as wide as its buttons need; only a window too narrow for
  // them hides the last ones behind the toolbar's overflow button.
  toolbar->layout()->setSpacing(0);
  toolbar->layout()->setContentsMargins(0, 0, 0, 0);
  m_ToolBar = toolbar;
  // The filter compares against m_ToolBar, so that is set first.
  toolbar->installEventFilter(this);
}

void CommandMenus::DrawButtonPictures() {
  // Only commands in the toolbar layout fill their slot, hence the null test.
  for (QAction* button : m_Buttons) {
    if (button)
      button->setIcon(ToolbarIcon(button->property("key").toString(), m_ToolBar->palette()));
  }
}

bool CommandMenus::eventFilter(QObject* watched, QEvent* event) {
  // The icons are made from the palette, so a change of colours needs new ones. The event is only
  // observed: the base call lets the toolbar handle it too.
  if (watched == m_ToolBar && event->type() == QEvent::PaletteChange) DrawButtonPictures();
  return QObject::eventFilter(watched, event);
}

void CommandMenus::ComposeMenu(MenuId id, QWidget* parent) {
  const MenuDef& menuDef = DefOf(id);
  auto* menu = new QMenu(QString::fromUtf16(menuDef.caption), parent);
  menu->setObjectName(QString::fromLatin1(menuDef.name));
  menu->menuAction()->setObjectName(QString::fromLatin1(menuDef.name) + QStringLiteral("Head"));
  std::vector<QAction*>& out = m_Items[Slot(id)];
  // Indices without a command are separators.
  for (int index = 0; index < menuDef.itemCount; ++index) {
    const std::optional<Command> command = CommandAt(id, index);
    QAction* item = nullptr;
    if (!command) {
      item = menu->addSeparator();
    } else {
      const CommandDef& def = DefOf(*command);
      const bool popup = id == MenuId::Popup;
      item = menu->addAction(QString::fromUtf16(popup ? def.popupCaption : def.caption));
      // The popup's copy gets no shortcut, because Qt treats one key on two active actions as
      // ambiguous and triggers neither.
      if (!popup && def.shortcut != 0) item->setShortcut(QKeySequence(def.shortcut));
      item->setCheckable(def.checkable);
      // A checkable item's mark is the command's to set: the toggle Qt makes
      // on its own is undone before the command runs.
      connect(item, &QAction::triggered, this, [this, item, id, index] {
        // setChecked emits toggled, not triggered, so this cannot re-enter the handler.
        if (item->isCheckable()) item->setChecked(!item->isChecked());
        Q_EMIT ItemTriggered(id, index);
      });
    }
    item->setObjectName(QString::fromLatin1(menuDef.arrayName) + QLatin1Char('_') +
                        QString::number(index));
    // Separators are stored too, which keeps positions equal to menu indices: with a separator at
    // 2, the next item is still found at 3.
    out.push_back(item);
  }
  m_Menus[Slot(id)] = menu;
}

const std::vector<QAction*>& CommandMenus::Items(MenuId menu) const { return m_Items[Slot(menu)]; }

QMenu* CommandMenus::Menu(MenuId menu) const { return m_Menus[Slot(menu)]; }

QAction* CommandMenus::Item(Command command) const {
  const CommandDef& def = DefOf(command);
  const std::vector<QAction*>& items = Items(def.menu);
  return def.item < static_cast<int>(items.size()) ? items[def.item] : nullptr;
}

// A negative popupItem means the command has no place in the popup; the result is then null, which
// callers must expect.
QAction* CommandMenus::PopupItem(Command command) const {
  const int index = DefOf(command).popupItem;
  const std::vector<QAction*>& items = Items(MenuId::Popup);
  return index >= 0 && index < static_cast<int>(items.size()) ? items[index] : nullptr;
}
