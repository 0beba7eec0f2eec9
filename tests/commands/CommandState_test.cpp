// SPDX-License-Identifier: GPL-3.0-or-later
// Which commands are available: the enabled state of the toolbar buttons and
// of the menu items that copy them over what the viewer's queries answer
// (the file list's count, index and selection, the slide timer, the slide
// mode, whether the pane lists a folder), and the popup's view items copying
// the View items' marks. Only the commands' own menus and toolbar are built,
// behind a fake viewer; the window's queries and the List menu's state are
// checked in the window tests (Navigation_test, SlideShow_test,
// FolderCommands_test). The List items' marks are the sequence's:
// tests/sequence/SequenceAlone_test.cpp.
#include <gtest/gtest.h>

#include <QAction>
#include <QWidget>

#include "commands/CommandMenus.h"
#include "commands/CommandState.h"
#include "picture/PictureDisplay.h"
#include "viewer/FakeViewer.h"

enum class PaneHead { Parent, Drives, Empty };

struct StateCase {
  const char* name;
  PaneHead pane;
  int pictures;  // in the file list's folder: 0, 1 or 3
  int index;
  bool listEnabled;
  bool timerRunning;
  bool slideMode;
  // Expected: back (and first), forward (and last), start, stop, interval,
  // up, open, the List menu (the window's part, not checked here).
  bool back, forward, start, stop, time, up, open, list;
};

static void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

// clang-format off
static const StateCase kStates[] = {
    // name               pane            n  idx  en    timer  slide  back   fwd    start  stop   time   up     open   list
    {"NoPictures",        PaneHead::Parent, 0, -1, true,  false, false, false, false, false, false, true,  true,  true,  true},
    {"OnePicture",        PaneHead::Parent, 1, 0,  true,  false, false, false, false, false, false, true,  true,  true,  true},
    {"FirstOfThree",      PaneHead::Parent, 3, 0,  true,  false, false, false, true,  true,  false, true,  true,  true,  true},
    {"MiddleOfThree",     PaneHead::Parent, 3, 1,  true,  false, false, true,  true,  true,  false, true,  true,  true,  true},
    {"LastOfThree",       PaneHead::Parent, 3, 2,  true,  false, false, true,  false, true,  false, true,  true,  true,  true},
    {"NoCurrentOfThree",  PaneHead::Parent, 3, -1, true,  false, false, false, true,  true,  false, true,  true,  true,  true},
    {"ParentSelected",    PaneHead::Parent, 3, 1,  false, false, false, false, false, false, false, true,  true,  true,  true},
    {"DriveList",         PaneHead::Drives, 3, 1,  true,  false, false, true,  true,  true,  false, true,  false, true,  true},
    {"EmptyPane",         PaneHead::Empty,  3, 1,  true,  false, false, true,  true,  true,  false, true,  false, true,  true},
    {"SlideRunning",      PaneHead::Parent, 3, 1,  true,  true,  true,  false, false, true,  true,  false, false, false, false},
    {"SlidePaused",       PaneHead::Parent, 3, 1,  true,  false, true,  true,  true,  true,  true,  false, false, false, true},
    {"PausedAtTheLast",   PaneHead::Parent, 3, 2,  true,  false, true,  true,  false, true,  true,  false, false, false, true},
    {"RunningOnePicture", PaneHead::Drives, 1, 0,  true,  true,  true,  false, false, false, true,  false, false, false, false},
};
// clang-format on

class CommandStateTest : public ::testing::TestWithParam<StateCase> {
 protected:
  QWidget m_Parent;
  CommandMenus m_Menus{&m_Parent};
  FakeViewer m_Viewer;
  CommandState m_State{m_Viewer, m_Menus};
};

TEST_P(CommandStateTest, EnabledStatesFollowTheRules) {
  const StateCase& c = GetParam();
  m_Viewer.parentListed = c.pane == PaneHead::Parent;
  m_Viewer.fileCount = c.pictures;
  m_Viewer.fileIndex = c.index;
  m_Viewer.folderSelected = c.listEnabled;
  m_Viewer.slideMode = c.slideMode;
  m_Viewer.slideRunning = c.timerRunning;

  m_State.RefreshCommands();

  const CommandMenus& ui = m_Menus;
  EXPECT_EQ(ui.Button(Command::Back)->isEnabled(), c.back);
  EXPECT_EQ(ui.Button(Command::First)->isEnabled(), c.back);
  EXPECT_EQ(ui.Button(Command::Forward)->isEnabled(), c.forward);
  EXPECT_EQ(ui.Button(Command::Last)->isEnabled(), c.forward);
  EXPECT_EQ(ui.Button(Command::Start)->isEnabled(), c.start);
  EXPECT_EQ(ui.Button(Command::Stop)->isEnabled(), c.stop);
  EXPECT_EQ(ui.Button(Command::Interval)->isEnabled(), c.time);
  EXPECT_EQ(ui.Button(Command::Up)->isEnabled(), c.up);
  // The menu items that stand for the same commands.
  EXPECT_EQ(ui.Item(Command::Open)->isEnabled(), c.open);
  EXPECT_EQ(ui.Item(Command::Up)->isEnabled(), c.up);
  EXPECT_EQ(ui.Item(Command::Back)->isEnabled(), c.back);
  EXPECT_EQ(ui.Item(Command::Forward)->isEnabled(), c.forward);
  EXPECT_EQ(ui.Item(Command::First)->isEnabled(), c.back);
  EXPECT_EQ(ui.Item(Command::Last)->isEnabled(), c.forward);
  EXPECT_EQ(ui.Item(Command::Start)->isEnabled(), c.start);
  EXPECT_EQ(ui.Item(Command::Stop)->isEnabled(), c.stop);
  EXPECT_EQ(ui.Item(Command::Interval)->isEnabled(), c.time);
  EXPECT_EQ(ui.PopupItem(Command::Back)->isEnabled(), c.back);
  EXPECT_EQ(ui.PopupItem(Command::Forward)->isEnabled(), c.forward);
  EXPECT_EQ(ui.PopupItem(Command::First)->isEnabled(), c.back);
  EXPECT_EQ(ui.PopupItem(Command::Last)->isEnabled(), c.forward);
  // What the refresh never turns off.
  for (QAction* always :
       {ui.Button(Command::Original), ui.Button(Command::Fit), ui.Button(Command::Scale),
        ui.Button(Command::Loop), ui.Item(Command::Quit), ui.Item(Command::Original),
        ui.Item(Command::Fit), ui.Item(Command::Scale), ui.Item(Command::Loop),
        ui.Item(Command::About), ui.PopupItem(Command::Original), ui.PopupItem(Command::Fit),
        ui.PopupItem(Command::Scale)}) {
    EXPECT_TRUE(always->isEnabled()) << always->objectName().toStdString();
  }
  // The state depends on the inputs alone: a second refresh changes nothing.
  m_State.RefreshCommands();
  EXPECT_EQ(ui.Button(Command::Back)->isEnabled(), c.back);
  EXPECT_EQ(ui.Button(Command::Start)->isEnabled(), c.start);
}

INSTANTIATE_TEST_SUITE_P(States, CommandStateTest, ::testing::ValuesIn(kStates),
                         [](const auto& info) { return std::string(info.param.name); });

class CommandMarksTest : public ::testing::Test {
 protected:
  QWidget m_Parent;
  CommandMenus m_Menus{&m_Parent};
  FakeViewer m_Viewer;
  CommandState m_State{m_Viewer, m_Menus};
};

TEST_F(CommandMarksTest, PopupViewItemsCopyTheViewMarks) {
  for (int view : {1, 2, 0}) {
    SCOPED_TRACE(view);
    // The View command marks its item alone.
    for (int i = 0; i <= 2; ++i)
      m_Menus.Item(ViewCommand(ViewModeOfNumber(i)))->setChecked(i == view);
    m_State.RefreshCommands();
    for (int i = 0; i <= 2; ++i) {
      EXPECT_EQ(m_Menus.PopupItem(ViewCommand(ViewModeOfNumber(i)))->isChecked(), i == view) << i;
      EXPECT_EQ(m_Menus.PopupItem(ViewCommand(ViewModeOfNumber(i)))->isChecked(),
                m_Menus.Item(ViewCommand(ViewModeOfNumber(i)))->isChecked())
          << i;
    }
  }
}
