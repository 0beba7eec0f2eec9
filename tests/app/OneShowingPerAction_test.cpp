// SPDX-License-Identifier: GPL-3.0-or-later
// One showing per user action: every action the user can take that puts a
// picture on screen reads and decodes that picture once, shows nothing that
// the same action replaces, and refreshes the commands once; and it leaves
// on screen what it should (the caption, the picture decoded). The real
// window, in fit mode (where the layout shows the picture too), over
//   C:\r1.jpg r2.jpg   C:\p\p1.jpg p2.jpg p3.jpg   C:\p\sub\s1.jpg   C:\q\q1.jpg q2.jpg
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <functional>

#include "WindowFixture.h"
#include "commands/CommandState.h"
#include "components/OpenPath.h"
#include "components/PictureBox.h"

namespace {

class OneShowingTest;

struct ActionCase {
  const char* name;
  const char* savedPath;  // the "Path" setting
  const char* argument;   // the start-up's argument below the drive root, or null
  // What leads up to the action, after start-up; null when the action is
  // the start-up itself.
  std::function<void(OneShowingTest&)> prepare;
  std::function<void(OneShowingTest&)> action;
  int decodes;          // pictures decoded by the action: 1, or 0 for none on screen
  const char* shown;    // the caption afterwards: the picture on screen
  const char* decoded;  // the file the action decoded, in the system's form
};

void PrintTo(const ActionCase& c, std::ostream* os) { *os << c.name; }

class OneShowingTest : public WindowFixture, public ::testing::WithParamInterface<ActionCase> {
 public:
  void SetUp() override {
    WindowFixture::SetUp();
    for (const char* name : {"r1.jpg", "r2.jpg", "p/p1.jpg", "p/p2.jpg", "p/p3.jpg", "p/sub/s1.jpg",
                             "q/q1.jpg", "q/q2.jpg"}) {
      MakeJpeg(QString::fromLatin1(name), 96, 64);
    }
  }

  void Start(const ActionCase& c) {
    WriteSettings(QStringLiteral("[General]\nPath=%1\nView=1\n")
                      .arg(QString::fromUtf8(c.savedPath).replace("\\", "\\\\")));
    CloseWindow();
    m_Window = std::make_unique<FrmOrvex>(m_Drives);
    if (c.argument) {
      const QString host = Host(QString::fromUtf8(c.argument));
      m_Window->SetStartTarget(ResolveOpenPath(m_Drives.Map(), host, ProbeHostPath(host)));
    }
    m_Window->Load();
    QApplication::processEvents();
    Window().activateWindow();
    QApplication::setActiveWindow(&Window());
    QApplication::processEvents();
  }

  using WindowFixture::Host;
  using WindowFixture::Window;
  FolderPane* Pane() { return Window().Folders().Pane(); }
  FileList* Files() { return Window().Sequence().Files(); }
  void Trigger(QAction* action) {
    ASSERT_NE(action, nullptr);
    action->trigger();
  }
  // A folder clicked, and the keyboard given to the picture side.
  void ShowFolder(const QString& text) {
    pane::Click(Pane(), text, Qt::LeftButton);
    Files()->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(Files()));
  }
  // The event of a double click alone: its first press is an action of its own.
  void DoubleClickEvent(const QString& text) {
    const QPoint at = pane::Centre(Pane(), text);
    QMouseEvent event(QEvent::MouseButtonDblClick, at, Pane()->viewport()->mapToGlobal(at),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Pane()->viewport(), &event);
  }
  void KeyOnPictures(Qt::Key key) { QTest::keyClick(Files(), key); }
  void Drop(const QString& host) {
    const DropAnswer answer = DropUrls({QUrl::fromLocalFile(host)});
    ASSERT_TRUE(answer.entered);
    EXPECT_TRUE(answer.dropped);
  }
  // A tick of the slide timer, as the timer delivers it.
  void Tick() {
    QTimer* timer = Window().Slides().Timer();
    ASSERT_TRUE(timer->isActive());
    ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection));
  }
};

TEST_P(OneShowingTest, DecodesOnceAndRefreshesOnce) {
  const ActionCase& c = GetParam();
  int showings = 0;
  int decodes = 0;
  int refreshes = 0;
  if (c.prepare) {
    Start(c);
    c.prepare(*this);
    QApplication::processEvents();
    showings = Window().Display().Showings();
    decodes = Window().Display().Decodes();
    refreshes = Window().CommandStates().Refreshes();
    c.action(*this);
  } else {
    Start(c);  // the action is the start-up
  }
  QApplication::processEvents();

  EXPECT_EQ(Window().Display().Decodes() - decodes, c.decodes);
  EXPECT_EQ(Window().Display().Showings() - showings, 1);
  EXPECT_EQ(Window().CommandStates().Refreshes() - refreshes, 1);
  EXPECT_EQ(Window().windowTitle().toStdString(), c.shown);
  if (c.decodes > 0) {
    EXPECT_EQ(Window().Display().LastDecoded().toStdString(), c.decoded);
  }
}

void Step(OneShowingTest& t) { t.ShowFolder("p"); }
void StepFromSecond(OneShowingTest& t) {
  t.ShowFolder("p");
  t.KeyOnPictures(Qt::Key_Right);
}

const ActionCase kActions[] = {
    // The folder pane.
    {"ClickAFolder", "C:\\p", nullptr, [](auto&) {},
     [](auto& t) { pane::Click(t.Pane(), "sub", Qt::LeftButton); }, 1, "s1.jpg",
     "C:\\p\\sub\\s1.jpg"},
    {"ClickTheParentItem", "C:", nullptr, Step,
     [](auto& t) { pane::Click(t.Pane(), "..", Qt::LeftButton); }, 0, "(表示なし)", nullptr},
    {"DoubleClickUp", "C:\\p", nullptr,
     [](auto& t) { pane::Click(t.Pane(), "..", Qt::LeftButton); },
     [](auto& t) { t.DoubleClickEvent(".."); }, 1, "p1.jpg", "C:\\p\\p1.jpg"},
    {"EnterUp", "C:\\p", nullptr, [](auto&) {},
     [](auto& t) { pane::Key(t.Pane(), Qt::Key_Return); }, 1, "p1.jpg", "C:\\p\\p1.jpg"},
    {"UpCommand", "C:\\p", nullptr, [](auto&) {},
     [](auto& t) { t.Trigger(t.Window().Menus().Item(Command::Up)); }, 1, "p1.jpg",
     "C:\\p\\p1.jpg"},
    {"UpToTheDrives", "C:", nullptr, [](auto&) {},
     [](auto& t) { t.Trigger(t.Window().Menus().Button(Command::Up)); }, 1, "r1.jpg", "C:\\r1.jpg"},
    // Every route of a step.
    {"RightKey", "C:", nullptr, Step, [](auto& t) { t.KeyOnPictures(Qt::Key_Right); }, 1, "p2.jpg",
     "C:\\p\\p2.jpg"},
    {"LeftKey", "C:", nullptr, StepFromSecond, [](auto& t) { t.KeyOnPictures(Qt::Key_Left); }, 1,
     "p1.jpg", "C:\\p\\p1.jpg"},
    {"EndKey", "C:", nullptr, Step, [](auto& t) { t.KeyOnPictures(Qt::Key_End); }, 1, "p3.jpg",
     "C:\\p\\p3.jpg"},
    {"HomeKey", "C:", nullptr, StepFromSecond, [](auto& t) { t.KeyOnPictures(Qt::Key_Home); }, 1,
     "p1.jpg", "C:\\p\\p1.jpg"},
    {"ToolbarButton", "C:", nullptr, Step,
     [](auto& t) { t.Trigger(t.Window().Menus().Button(Command::Forward)); }, 1, "p2.jpg",
     "C:\\p\\p2.jpg"},
    {"MoveMenu", "C:", nullptr, Step,
     [](auto& t) { t.Trigger(t.Window().Menus().Item(Command::Last)); }, 1, "p3.jpg",
     "C:\\p\\p3.jpg"},
    {"PopupMenu", "C:", nullptr, Step,
     [](auto& t) { t.Trigger(t.Window().Menus().PopupItem(Command::Forward)); }, 1, "p2.jpg",
     "C:\\p\\p2.jpg"},
    {"ListMenu", "C:", nullptr, Step,
     [](auto& t) { t.Trigger(t.Window().Sequence().ListItems().at(3)); }, 1, "p3.jpg",
     "C:\\p\\p3.jpg"},
    {"SlideTick", "C:", nullptr,
     [](auto& t) {
       Step(t);
       t.Trigger(t.Window().Menus().Item(Command::Start));
     },
     [](auto& t) { t.Tick(); }, 1, "p2.jpg", "C:\\p\\p2.jpg"},
    // The View items, each of which lays the window out as well.
    {"ViewOriginal", "C:", nullptr, Step,
     [](auto& t) { t.Trigger(t.Window().Menus().Item(Command::Original)); }, 1, "p1.jpg",
     "C:\\p\\p1.jpg"},
    {"ViewFit", "C:", nullptr,
     [](auto& t) {
       Step(t);
       t.Trigger(t.Window().Menus().Button(Command::Original));
     },
     [](auto& t) { t.Trigger(t.Window().Menus().Button(Command::Fit)); }, 1, "p1.jpg",
     "C:\\p\\p1.jpg"},
    {"ViewScale", "C:", nullptr, Step,
     [](auto& t) { t.Trigger(t.Window().Menus().Item(Command::Scale)); }, 1, "p1.jpg",
     "C:\\p\\p1.jpg"},
    {"ViewToolBar", "C:", nullptr, Step,
     [](auto& t) { t.Trigger(t.Window().Menus().Item(Command::ToolBar)); }, 1, "p1.jpg",
     "C:\\p\\p1.jpg"},
    {"ViewPageBar", "C:", nullptr, Step,
     [](auto& t) { t.Trigger(t.Window().Menus().Item(Command::PageBar)); }, 1, "p1.jpg",
     "C:\\p\\p1.jpg"},
    {"ViewStatusBar", "C:", nullptr, Step,
     [](auto& t) { t.Trigger(t.Window().Menus().Item(Command::StatusBar)); }, 1, "p1.jpg",
     "C:\\p\\p1.jpg"},
    // Start-up, and what the user hands the window.
    {"StartInAFolder", "C:\\p", nullptr, nullptr, nullptr, 0, "(表示なし)", nullptr},
    {"StartInTheDrives", "@", nullptr, nullptr, nullptr, 1, "r1.jpg", "C:\\r1.jpg"},
    {"StartWithAPicture", "C:\\q", "p/p2.jpg", nullptr, nullptr, 1, "p2.jpg", "C:\\p\\p2.jpg"},
    {"StartWithAFolder", "C:\\q", "p/sub", nullptr, nullptr, 1, "s1.jpg", "C:\\p\\sub\\s1.jpg"},
    {"Drop", "C:", nullptr, Step, [](auto& t) { t.Drop(t.Host("q/q2.jpg")); }, 1, "q2.jpg",
     "C:\\q\\q2.jpg"},
};

INSTANTIATE_TEST_SUITE_P(Actions, OneShowingTest, ::testing::ValuesIn(kActions),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// An action that begins while another waits in a nested event loop (a slide
// tick while the popup menu is open) is done when it ends, not when the
// menu closes: the slide show goes on under the menu.
using NestedActionTest = WindowFixture;

TEST_F(NestedActionTest, ATickUnderAnOpenPopupShowsItsPictureAtOnce) {
  for (const char* name : {"p/p1.jpg", "p/p2.jpg", "p/p3.jpg"}) MakeJpeg(name, 96, 64);
  WriteSettings(QStringLiteral("[General]\nPath=C:\nView=1\nTime=60\n"));
  StartWindow();
  ClickItem("p");
  Window().RunCommand(Command::Start);
  ASSERT_TRUE(Window().Slides().Timer()->isActive());
  ASSERT_EQ(Window().windowTitle().toStdString(), "p1.jpg");
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    seen = true;
    const int decodes = Window().Display().Decodes();
    ASSERT_TRUE(
        QMetaObject::invokeMethod(Window().Slides().Timer(), "timeout", Qt::DirectConnection));
    EXPECT_EQ(Window().windowTitle().toStdString(), "p2.jpg");
    EXPECT_EQ(Window().Display().Decodes() - decodes, 1);
    EXPECT_EQ(Window().Display().LastDecoded().toStdString(), Key("p/p2.jpg").toStdString());
    menu->close();
  });
  // The right press opens the popup and waits in it until it closes.
  QTest::mousePress(Window().Display().Frame(), Qt::RightButton, {},
                    Window().Display().Frame()->contentsRect().center());
  QApplication::processEvents();
  EXPECT_TRUE(seen);
  QTest::mouseRelease(Window().Display().Frame(), Qt::RightButton);
  EXPECT_EQ(Window().windowTitle().toStdString(), "p2.jpg");
}

}  // namespace
