// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/Commands.h"

#include <QAction>

namespace {

// Qt's key codes are nonzero, so 0 can stand for a command without a shortcut.
constexpr int kNoKey = 0;
// Lies below any real item index, so it can equal only a negative index, which CommandAt refuses.
constexpr int kNoPopup = -1;

}  // namespace

// Entries must stand in the order of the Command enum, because DefOf uses the enum value as the
// index. A row moved out of place would give one command the caption, shortcut and rule of
// another.
const std::array<CommandDef, kCommandCount>& CommandTable() {
  using B = ButtonStyle;
  using M = MenuId;
  using R = EnabledRule;
  // Item numbers leave holes where separators stand: the Folder rows use 0, 2 and 4, so 1 and 3
  // are separators. The table is built on the first call and lives until the program ends, so
  // references into it stay valid.
  static const std::array<CommandDef, kCommandCount> kTable = {{
      {Command::Open, M::Folder, 0, u"開く(&O)", (Qt::CTRL | Qt::Key_O).toCombined(), false,
       kNoPopup, nullptr, nullptr, nullptr, B::None, nullptr, R::NoSlideShow},
      {Command::Up, M::Folder, 2, u"上の階層へ移動", kNoKey, false, kNoPopup, nullptr, "Up",
       "btnUp", B::Push, u"上の階層へ移動", R::ParentListed},
      {Command::Quit, M::Folder, 4, u"終了(&Q)", (Qt::CTRL | Qt::Key_Q).toCombined(), false,
       kNoPopup, nullptr, nullptr, nullptr, B::None, nullptr, R::Always},
      {Command::Back, M::Move, 0, u"戻る(&B)", kNoKey, false, 0, u"戻る", "Back", "btnBack",
       B::Push, u"戻る", R::CanStepBack},
      {Command::Forward, M::Move, 1, u"進む(&F)", kNoKey, false, 1, u"進む", "Foward", "btnForward",
       B::Push, u"進む", R::CanStepForward},
      {Command::First, M::Move, 3, u"先頭へ戻る", kNoKey, false, 3, u"先頭へ戻る", "Top", "btnTop",
       B::Push, u"先頭へ移動", R::CanStepBack},
      {Command::Last, M::Move, 4, u"最後へ進む", kNoKey, false, 4, u"最後へ進む", "Bottom",
       "btnBottom", B::Push, u"最後へ移動", R::CanStepForward},
      {Command::Original, M::View, 0, u"オリジナルのサイズ(&O)", kNoKey, true, 6,
       u"オリジナルのサイズ", "Original", "btnOriginal", B::Group, u"元のサイズ", R::Always},
      {Command::Fit, M::View, 1, u"表示領域に合わせる(&A)", kNoKey, true, 7, u"表示領域に合わせる",
       "Frame", "btnFrame", B::Group, u"表示領域に合わせる", R::Always},
      {Command::Scale, M::View, 2, u"倍率を指定(&S)", kNoKey, true, 8, u"倍率を指定", "Scale",
       "btnScale", B::Group, u"倍率を指定", R::Always},
      {Command::ToolBar, M::View, 4, u"ツールバー(&T)", kNoKey, true, kNoPopup, nullptr, nullptr,
       nullptr, B::None, nullptr, R::Always},
      {Command::PageBar, M::View, 5, u"ページバー(&P)", kNoKey, true, kNoPopup, nullptr, nullptr,
       nullptr, B::None, nullptr, R::Always},
      {Command::StatusBar, M::View, 6, u"ステータスバー(&S)", kNoKey, true, kNoPopup, nullptr,
       nullptr, nullptr, B::None, nullptr, R::Always},
      {Command::Start, M::Slide, 0, u"開始/一時停止", (Qt::CTRL | Qt::Key_Insert).toCombined(),
       false, kNoPopup, nullptr, "Start", "btnStart", B::Push, u"スライド開始/一時停止",
       R::CanStart},
      {Command::Stop, M::Slide, 1, u"中止", (Qt::SHIFT | Qt::Key_Insert).toCombined(), false,
       kNoPopup, nullptr, "Stop", "btnStop", B::Push, u"スライド終了", R::SlideShowOn},
      {Command::Loop, M::Slide, 3, u"繰返し", kNoKey, true, kNoPopup, nullptr, "Loop", "btnLoop",
       B::Check, u"スライド繰返し", R::Always},
      {Command::Interval, M::Slide, 4, u"表示間隔", kNoKey, false, kNoPopup, nullptr, "Time",
       "btnTime", B::Push, u"スライド間隔", R::NoSlideShow},
      {Command::About, M::Help, 0, u"バージョン情報(&A)", kNoKey, false, kNoPopup, nullptr, nullptr,
       nullptr, B::None, nullptr, R::Always},
  }};
  return kTable;
}

// The index is not checked, so the value must be one of the enumerators.
const CommandDef& DefOf(Command command) {
  return CommandTable()[static_cast<std::size_t>(command)];
}

// Kept in the order of MenuId, which DefOf relies on. Each count includes separators and must be
// one more than the highest item number used in that menu: View's last command is item 6, so it
// holds 7.
const std::array<MenuDef, 6>& MenuTable() {
  static const std::array<MenuDef, 6> kMenus = {{
      {MenuId::Folder, "mnuFolder", "mnuF", u"フォルダ(&F)", 5},
      {MenuId::Move, "mnuMove", "mnuM", u"移動(&M)", 5},
      {MenuId::View, "mnuView", "mnuV", u"表示(&V)", 7},
      {MenuId::Slide, "mnuSlide", "mnuS", u"スライド(&S)", 5},
      {MenuId::Help, "mnuHelp", "mnuH", u"ヘルプ(&H)", 1},
      {MenuId::Popup, "mnuPopup", "mnuP", u"ポップアップ", 9},
  }};
  return kMenus;
}

const MenuDef& DefOf(MenuId menu) { return MenuTable()[static_cast<std::size_t>(menu)]; }

// Searches the table from the start. For example, Move with 3 gives First, Popup with 6 gives
// Original, and Move with 2, a separator, gives none.
std::optional<Command> CommandAt(MenuId menu, int index) {
  for (const CommandDef& def : CommandTable()) {
    // No row has Popup as its own menu, so popup items are matched through popupItem instead.
    const bool here =
        menu == MenuId::Popup ? def.popupItem == index : def.menu == menu && def.item == index;
    // Without the test for a negative index, Popup with -1 would match the first command that has
    // no popup item, which is Open.
    if (here && index >= 0) return def.command;
  }
  return std::nullopt;
}

// The match is exact, including case and spelling: "Foward" finds Forward, while "Forward" finds
// nothing.
std::optional<Command> ButtonCommand(const QString& key) {
  for (const CommandDef& def : CommandTable()) {
    // Commands without a button have a null key and are passed over before the comparison.
    if (def.buttonKey && key == QLatin1String(def.buttonKey)) return def.command;
  }
  return std::nullopt;
}

// The order is independent of the enum and the menus: First stands before Back here, but after
// Forward in the Move menu.
const std::vector<std::optional<Command>>& ToolbarLayout() {
  static const std::vector<std::optional<Command>> kLayout = {
      Command::Up,   std::nullopt,   Command::First,    Command::Back, Command::Forward,
      Command::Last, std::nullopt,   Command::Original, Command::Fit,  Command::Scale,
      std::nullopt,  Command::Start, Command::Stop,     Command::Loop, Command::Interval,
  };
  return kLayout;
}

bool ItemMayRun(const std::vector<QAction*>& items, int index) {
  // The range is tested before the element is read, so a negative index or an empty array gives
  // false. The pointers themselves must not be null.
  return index >= 0 && index < static_cast<int>(items.size()) && items[index]->isEnabled();
}

// Up and Left both step back, Down and Right both step forward. Home and End are not here;
// FileListKeyCommand handles them.
const std::vector<KeyRoute>& WindowKeys() {
  static const std::vector<KeyRoute> kKeys = {
      {Qt::Key_Backspace, Command::Up, KeyScope::Anywhere},
      {Qt::Key_Up, Command::Back, KeyScope::PictureSide},
      {Qt::Key_Left, Command::Back, KeyScope::PictureSide},
      {Qt::Key_Down, Command::Forward, KeyScope::PictureSide},
      {Qt::Key_Right, Command::Forward, KeyScope::PictureSide},
      {Qt::Key_PageUp, Command::First, KeyScope::PictureSide},
      {Qt::Key_PageDown, Command::Last, KeyScope::PictureSide},
  };
  return kKeys;
}

std::optional<Command> FileListKeyCommand(int key) {
  if (key == Qt::Key_Home) return Command::First;
  if (key == Qt::Key_End) return Command::Last;
  return std::nullopt;
}

// Depends on nothing but the facts passed in, so a caller must gather them afresh after a change.
// With 5 pictures and no timer running, index 0 allows only forward steps, index 4 only backward
// ones.
bool IsEnabled(EnabledRule rule, const CommandFacts& f) {
  // Tests the timer, not the slide mode, so stepping by hand is possible while a show is paused.
  const bool steps = f.count > 0 && f.listEnabled && !f.timerRunning;
  switch (rule) {
    case EnabledRule::Always:
      return true;
    case EnabledRule::NoSlideShow:
      return !f.slideMode;
    case EnabledRule::ParentListed:
      return !f.slideMode && f.parentListed;
    case EnabledRule::CanStepBack:
      return steps && f.index > 0;
    case EnabledRule::CanStepForward:
      return steps && f.index < f.count - 1;
    case EnabledRule::CanStart:
      // Does not look at the timer or the slide mode, since the same command also pauses and
      // resumes a show that is on.
      return f.listEnabled && f.count >= 2;
    case EnabledRule::SlideShowOn:
      return f.slideMode;
  }
  // Reached only by a value outside the enumerators; such a rule leaves the command disabled.
  return false;
}
