// Which commands are available: the enabled state of the toolbar buttons and
// of the menu items that copy them over the states of the file list, the
// slide timer, the slide mode and the pane's first item; and the check marks
// of the popup's view items. (The List items' marks are the sequence's:
// tests/sequence/SequenceAlone_test.cpp.)
#include <QTimer>

#include "app/WindowFixture.h"
#include "sequence/SlideShow.h"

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
  // up, open, the List menu.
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

class CommandStateTest : public WindowFixture, public ::testing::WithParamInterface<StateCase> {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    MakeDir("Pics/none");
    MakeJpeg("Pics/one/a.jpg");
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
      MakeJpeg(QStringLiteral("Pics/three/") + name);
  }
  void TearDown() override {
    if (m_Window) Window().Slides().Timer()->stop();
    WindowFixture::TearDown();
  }
};

TEST_P(CommandStateTest, EnabledStatesFollowTheRules) {
  const StateCase& c = GetParam();
  StartWindow();
  switch (c.pane) {
    case PaneHead::Parent:
      Window().ListFolder(Key("Pics"), QString());
      break;
    case PaneHead::Drives:
      Window().ListFolder(QStringLiteral("@"), QString());
      break;
    case PaneHead::Empty:
      Window().Folders().Pane()->ClearItems();
      break;
  }
  FileList* files = Window().Sequence().Files();
  const char* folder = c.pictures == 0 ? "Pics/none" : c.pictures == 1 ? "Pics/one" : "Pics/three";
  ASSERT_TRUE(files->SetPath(Key(folder)));
  ASSERT_EQ(files->ListCount(), c.pictures);
  Window().BuildListMenu();
  files->SetFolderSelected(c.listEnabled);
  files->SetListIndex(c.index);
  // The slide show in the case's state; a running timer that never fires
  // during the test.
  Window().SetSlideMode(false);
  if (c.slideMode) {
    Window().SetSlideMode(true);
    if (!c.timerRunning) Window().SetSlideMode(true);  // paused
  }
  if (c.timerRunning) Window().Slides().Timer()->start(60000);
  ASSERT_EQ(Window().Slides().ShowState(), !c.slideMode     ? SlideShowState::Stopped
                                           : c.timerRunning ? SlideShowState::Running
                                                            : SlideShowState::Paused);

  Window().RefreshCommands();

  const CommandMenus& ui = Window().Menus();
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
  EXPECT_EQ(Window().Sequence().ListMenu()->menuAction()->isEnabled(), c.list);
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
  Window().RefreshCommands();
  EXPECT_EQ(ui.Button(Command::Back)->isEnabled(), c.back);
  EXPECT_EQ(ui.Button(Command::Start)->isEnabled(), c.start);
}

INSTANTIATE_TEST_SUITE_P(States, CommandStateTest, ::testing::ValuesIn(kStates),
                         [](const auto& info) { return std::string(info.param.name); });

using CommandMarksTest = WindowFixture;

TEST_F(CommandMarksTest, PopupViewItemsCopyTheViewMarks) {
  StartWindow();
  for (int view : {1, 2, 0}) {
    SCOPED_TRACE(view);
    Window().RunCommand(ViewCommand(view));
    Window().RefreshCommands();
    for (int i = 0; i <= 2; ++i) {
      EXPECT_EQ(Window().Menus().PopupItem(ViewCommand(i))->isChecked(), i == view) << i;
      EXPECT_EQ(Window().Menus().PopupItem(ViewCommand(i))->isChecked(),
                Window().Menus().Item(ViewCommand(i))->isChecked())
          << i;
    }
  }
}
