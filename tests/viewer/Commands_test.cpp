// SPDX-License-Identifier: GPL-3.0-or-later
// The command table: every command has one place in its menu and at most
// one in the popup, the toolbar shows each button once, and the look-ups
// find what the table says.
#include "viewer/Commands.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

TEST(CommandTable, EachItemHoldsOneCommandAndTheLookUpsAgree) {
  std::set<std::pair<MenuId, int>> items;
  std::set<int> popupItems;
  for (const CommandDef& def : CommandTable()) {
    SCOPED_TRACE(static_cast<int>(def.command));
    // Compares addresses, so DefOf has to hand back the table's own entry, not an equal copy. Two
    // entries for one command would fail here too, since DefOf can match only one of them.
    EXPECT_EQ(&DefOf(def.command), &def);
    ASSERT_GE(def.item, 0);
    EXPECT_LT(def.item, DefOf(def.menu).itemCount);
    // Keyed by menu and item together: the same item number may recur in different menus, but a
    // repeat within one menu makes insert return false.
    EXPECT_TRUE(items.insert({def.menu, def.item}).second);
    EXPECT_EQ(CommandAt(def.menu, def.item), def.command);
    // A negative popupItem means the command is not in the popup, so the popup checks are skipped.
    if (def.popupItem >= 0) {
      EXPECT_TRUE(popupItems.insert(def.popupItem).second);
      EXPECT_LT(def.popupItem, DefOf(MenuId::Popup).itemCount);
      EXPECT_EQ(CommandAt(MenuId::Popup, def.popupItem), def.command);
      EXPECT_NE(def.popupCaption, nullptr);
    }
    if (def.buttonKey) {
      EXPECT_EQ(ButtonCommand(QString::fromLatin1(def.buttonKey)), def.command);
    }
  }
  EXPECT_EQ(CommandAt(MenuId::View, 3), std::nullopt);  // a separator
  EXPECT_EQ(CommandAt(MenuId::Move, -1), std::nullopt);
  EXPECT_EQ(CommandAt(MenuId::Popup, 9), std::nullopt);
  EXPECT_EQ(ButtonCommand(QStringLiteral("Forward")), std::nullopt);  // the key is "Foward"
}

TEST(CommandTable, TheToolbarShowsEveryButtonOnce) {
  std::set<Command> shown;
  for (const std::optional<Command>& command : ToolbarLayout()) {
    // An empty entry in the layout stands for no command and is passed over.
    if (!command) continue;
    EXPECT_NE(DefOf(*command).buttonKey, nullptr);
    EXPECT_TRUE(shown.insert(*command).second);
  }
  for (const CommandDef& def : CommandTable()) {
    // The loop above rules out repeats; this one rules out gaps, as a command with a buttonKey
    // must have been shown and one without must not.
    EXPECT_EQ(shown.count(def.command), def.buttonKey ? 1u : 0u) << static_cast<int>(def.command);
  }
}

// One set of facts is changed step by step, so each check depends on the assignments before it and
// the order matters.
TEST(CommandTable, EnabledRules) {
  CommandFacts f;
  f.count = 3;
  f.index = 0;
  f.listEnabled = true;
  EXPECT_FALSE(IsEnabled(EnabledRule::CanStepBack, f));
  EXPECT_TRUE(IsEnabled(EnabledRule::CanStepForward, f));
  EXPECT_TRUE(IsEnabled(EnabledRule::CanStart, f));
  // With a count of 3, index 2 is the last file: stepping back opens up and stepping forward
  // closes.
  f.index = 2;
  EXPECT_TRUE(IsEnabled(EnabledRule::CanStepBack, f));
  EXPECT_FALSE(IsEnabled(EnabledRule::CanStepForward, f));
  f.timerRunning = true;  // a running show steps by itself
  EXPECT_FALSE(IsEnabled(EnabledRule::CanStepBack, f));
  f.slideMode = true;
  f.parentListed = true;
  EXPECT_FALSE(IsEnabled(EnabledRule::ParentListed, f));
  EXPECT_FALSE(IsEnabled(EnabledRule::NoSlideShow, f));
  EXPECT_TRUE(IsEnabled(EnabledRule::SlideShowOn, f));
  // timerRunning is still true here, so ParentListed gives way to slideMode and not to the timer.
  f.slideMode = false;
  EXPECT_TRUE(IsEnabled(EnabledRule::ParentListed, f));
  f.listEnabled = false;  // ".." selected
  EXPECT_FALSE(IsEnabled(EnabledRule::CanStart, f));
}
