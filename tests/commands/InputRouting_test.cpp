// SPDX-License-Identifier: GPL-3.0-or-later
// Routing of input in the real window: the key table with real key presses
// on the focused element, the toolbar by button key, the popup menu, the
// picture's clicks and focus handlers, Esc from every element, the menu
// heads' refresh and the Help item.
#include "commands/InputRouting.h"

#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>
#include <functional>

#include "../sequence/SequenceFixture.h"
#include "components/PictureBox.h"
#include "folders/FolderCommands.h"
#include "picture/ImageView.h"
#include "picture/PictureDisplay.h"
#include "sequence/SlideShow.h"

namespace {

enum class Where { kPane, kFiles, kSlider, kFrame, kMenuBar };

const char* Name(Where w) {
  switch (w) {
    case Where::kPane:
      return "pane";
    case Where::kFiles:
      return "files";
    case Where::kSlider:
      return "slider";
    case Where::kFrame:
      return "frame";
    case Where::kMenuBar:
      return "menu bar";
  }
  return "?";
}

}  // namespace

class InputRoutingTest : public SequenceFixture {
 protected:
  QWidget* Element(Where w) {
    switch (w) {
      case Where::kPane:
        return Window().Folders().Pane();
      case Where::kFiles:
        return Window().Sequence().Files();
      case Where::kSlider:
        return Window().Display().ScaleSlider();
      case Where::kFrame:
        return Window().Display().Frame();
      case Where::kMenuBar:
        return Window().menuBar();
    }
    return nullptr;
  }

  // Runs `open`, which opens a popup menu, and hands the menu to `interact`
  // once it shows; a menu still open afterwards is closed.
  bool WithPopup(const std::function<void()>& open, const std::function<void(QMenu*)>& interact) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      seen = true;
      interact(menu);
      if (menu->isVisible()) menu->close();
    });
    open();
    QApplication::processEvents();
    return seen;
  }
};

TEST_F(InputRoutingTest, KeyTable) {
  struct Case {
    Where focus;
    bool listEnabled;  // false: the ".." item is selected
    Slide slide;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int index;  // afterwards; every case starts on the second of three
    Where focusAfter;
    bool consumed;
  };
  const Slide kStop = Slide::kStopped;
  const Qt::KeyboardModifiers none;
  const Case cases[] = {
      // Space moves the focus between the pane and the picture side.
      {Where::kPane, true, kStop, Qt::Key_Space, none, 1, Where::kFiles, true},
      {Where::kPane, false, kStop, Qt::Key_Space, none, 1, Where::kPane, false},
      {Where::kFiles, true, kStop, Qt::Key_Space, none, 1, Where::kPane, true},
      {Where::kFiles, true, Slide::kPaused, Qt::Key_Space, none, 1, Where::kFiles, false},
      {Where::kSlider, true, kStop, Qt::Key_Space, none, 1, Where::kPane, true},
      // The arrows and the page keys step through the pictures.
      {Where::kFiles, true, kStop, Qt::Key_Left, none, 0, Where::kFiles, true},
      {Where::kFiles, true, kStop, Qt::Key_Up, none, 0, Where::kFiles, true},
      {Where::kFiles, true, kStop, Qt::Key_Right, none, 2, Where::kFiles, true},
      {Where::kFiles, true, kStop, Qt::Key_Down, none, 2, Where::kFiles, true},
      {Where::kFiles, true, kStop, Qt::Key_PageUp, none, 0, Where::kFiles, true},
      {Where::kFiles, true, kStop, Qt::Key_PageDown, none, 2, Where::kFiles, true},
      {Where::kFiles, true, Slide::kPaused, Qt::Key_Right, none, 2, Where::kFiles, true},
      // Shift, Ctrl and Alt make no difference.
      {Where::kFiles, true, kStop, Qt::Key_Down, Qt::ShiftModifier, 2, Where::kFiles, true},
      {Where::kFiles, true, kStop, Qt::Key_Down, Qt::ControlModifier, 2, Where::kFiles, true},
      {Where::kFiles, true, kStop, Qt::Key_Down, Qt::AltModifier, 2, Where::kFiles, true},
      {Where::kFiles, true, kStop, Qt::Key_Space, Qt::ControlModifier, 1, Where::kPane, true},
      // The slider is never moved by them; the pictures are.
      {Where::kSlider, true, kStop, Qt::Key_Left, none, 0, Where::kSlider, true},
      {Where::kSlider, true, kStop, Qt::Key_Right, none, 2, Where::kSlider, true},
      {Where::kSlider, true, kStop, Qt::Key_PageUp, none, 0, Where::kSlider, true},
      // A disabled move is still consumed.
      {Where::kFiles, true, Slide::kRunning, Qt::Key_Right, none, 1, Where::kFiles, true},
      {Where::kFrame, false, kStop, Qt::Key_Right, none, 1, Where::kFrame, true},
      // In the pane the pane handles them itself.
      {Where::kPane, true, kStop, Qt::Key_Right, none, 1, Where::kPane, false},
      {Where::kPane, true, kStop, Qt::Key_Down, none, 1, Where::kPane, false},
      {Where::kPane, true, kStop, Qt::Key_PageDown, none, 1, Where::kPane, false},
      // Other keys go on to the element with the focus; the file list takes
      // Home and End to the first and last picture.
      {Where::kFiles, true, kStop, Qt::Key_A, none, 1, Where::kFiles, false},
      {Where::kFiles, true, kStop, Qt::Key_Home, none, 0, Where::kFiles, false},
      {Where::kFiles, true, kStop, Qt::Key_End, none, 2, Where::kFiles, false},
      {Where::kFiles, true, Slide::kRunning, Qt::Key_End, none, 1, Where::kFiles, false},
      // While the menu bar is worked with the keys, they are its own.
      {Where::kMenuBar, true, kStop, Qt::Key_Right, none, 1, Where::kMenuBar, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << QKeySequence(c.key).toString().toStdString()
                                    << " mods " << c.mods.toInt() << " in " << Name(c.focus)
                                    << " list " << c.listEnabled << " slide " << int(c.slide));
    CloseWindow();
    QDir(Host("p")).removeRecursively();
    OpenPictures(3);
    Window().RunCommand(Command::Scale);  // the slider is enabled in scale mode
    Window().Sequence().Files()->SetListIndex(1);
    if (!c.listEnabled) ClickItem("..");
    EnterSlideState(c.slide);
    Focus(Element(c.focus));
    const int slider = Window().Display().ScaleSlider()->value();
    KeySpy spy(Element(c.focus), &Window().Input());
    QTest::keyClick(Element(c.focus), c.key, c.mods);
    EXPECT_EQ(Index(), c.index);
    EXPECT_EQ(QApplication::focusWidget(), Element(c.focusAfter));
    EXPECT_EQ(spy.keys.isEmpty(), c.consumed);
    EXPECT_EQ(Window().Display().ScaleSlider()->value(), slider);
    if (c.listEnabled) {
      EXPECT_EQ(Title(), PictureName(c.index));
    }
  }
}

TEST_F(InputRoutingTest, BackspaceGoesUpAndFocusesThePane) {
  MakeJpeg("a/p/one.jpg");
  MakeJpeg("a/p/two.jpg");
  WriteSettings("[General]\nPath=C:\\\\a\n");
  StartWindow();
  Activate();
  ClickItem("p");
  Focus(Window().Sequence().Files());

  // During a slide show nothing happens and the key goes on.
  Window().RunCommand(Command::Start);
  Window().RunCommand(Command::Start);  // paused
  KeySpy spy(Window().Sequence().Files(), &Window().Input());
  QTest::keyClick(Window().Sequence().Files(), Qt::Key_Backspace);
  EXPECT_EQ(Window().Folders().ListedPath(), Key("a"));
  EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(Window().Sequence().Files()));
  EXPECT_EQ(spy.keys.size(), 1);
  Window().RunCommand(Command::Stop);

  QTest::keyClick(Window().Sequence().Files(), Qt::Key_Backspace);
  EXPECT_EQ(Window().Folders().ListedPath(), "C:");
  EXPECT_EQ(PaneTexts(), QStringList({"..", "a"}));
  EXPECT_EQ(Window().Folders().Pane()->SelectedItem()->text(), "a");
  EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(Window().Folders().Pane()));
  EXPECT_EQ(spy.keys.size(), 1) << "Backspace reached the file list";

  // From the drive list there is no way up; the pane keeps the focus.
  QTest::keyClick(Window().Folders().Pane(), Qt::Key_Backspace);
  EXPECT_EQ(Window().Folders().ListedPath(), "@");
  KeySpy paneSpy(Window().Folders().Pane(), &Window().Input());
  QTest::keyClick(Window().Folders().Pane(), Qt::Key_Backspace);
  EXPECT_EQ(Window().Folders().ListedPath(), "@");
  EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(Window().Folders().Pane()));
  EXPECT_TRUE(paneSpy.keys.isEmpty());
}

TEST_F(InputRoutingTest, ToolbarButtonsCallTheirCommands) {
  MakeJpeg("a/p/1.jpg");
  MakeJpeg("a/p/2.jpg");
  MakeJpeg("a/p/3.jpg");
  using Check = std::function<void()>;
  struct Case {
    const char* key;
    std::function<void()> setup;
    Check check;
  };
  const auto index = [this](int want) { return [this, want] { EXPECT_EQ(Index(), want); }; };
  const auto view = [this](int want) {
    return [this, want] {
      EXPECT_EQ(ViewNumber(Window().Display().Mode()), want);
      EXPECT_TRUE(Window().Menus().Item(ViewCommand(ViewModeOfNumber(want)))->isChecked());
    };
  };
  const auto middle = [this] { Window().Sequence().Files()->SetListIndex(1); };
  const Case cases[] = {
      {"Up", {}, [this] { EXPECT_EQ(Window().Folders().ListedPath(), "C:"); }},
      {"Back", middle, index(0)},
      {"Foward", middle, index(2)},
      {"Top", middle, index(0)},
      {"Bottom", middle, index(2)},
      {"Original", [this] { Window().RunCommand(Command::Fit); }, view(0)},
      {"Frame", {}, view(1)},
      {"Scale", {}, view(2)},
      {"Start", {}, [this] { EXPECT_EQ(SlideState(), Slide::kRunning); }},
      {"Stop", [this] { Window().RunCommand(Command::Start); },
       [this] { EXPECT_EQ(SlideState(), Slide::kStopped); }},
      {"Loop",
       {},
       [this] {
         EXPECT_TRUE(Window().Slides().Loop());
         EXPECT_TRUE(Window().Menus().Item(Command::Loop)->isChecked());
         EXPECT_TRUE(Window().Menus().Button(Command::Loop)->isChecked());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    CloseWindow();
    WriteSettings("[General]\nPath=C:\\\\a\n");
    StartWindow();
    Activate();
    ClickItem("p");
    if (c.setup) c.setup();
    QAction* button = nullptr;
    for (QAction* a : Window().Menus().ToolBar()->actions()) {
      if (a->property("key").toString() == QLatin1String(c.key)) button = a;
    }
    ASSERT_NE(button, nullptr);
    QWidget* widget = Window().Menus().ToolBar()->widgetForAction(button);
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton);
    c.check();
  }
  // A key that names no button calls nothing.
  const int before = Index();
  Window().Input().tlbOrvex_ButtonClick("Nothing");
  EXPECT_EQ(Index(), before);
}

TEST_F(InputRoutingTest, PopupItemsActLikeTheirMenuItems) {
  OpenPictures(3);
  struct Case {
    int item;
    int from;
    int index;
    int view;
  };
  const Case cases[] = {
      {0, 1, 0, 0},
      {1, 1, 2, 0},
      {3, 2, 0, 0},
      {4, 0, 2, 0},
      {0, 0, 0, 0},  // disabled at the
                     // first picture: only
                     // the refresh
      {4, 2, 2, 0},  // disabled at the last
      {2, 1, 1, 0},
      {5, 1, 1, 0},
      {9, 1, 1, 0},
      {7, 1, 1, 1},
      {8, 1, 1, 2},
      {6, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "item " << c.item << " from " << c.from);
    Window().Sequence().Files()->SetListIndex(c.from);
    Window().mnuP_Click(c.item);
    EXPECT_EQ(Index(), c.index);
    EXPECT_EQ(ViewNumber(Window().Display().Mode()), c.view);
    for (int v = 0; v <= 2; ++v)
      EXPECT_EQ(Window().Menus().PopupItem(ViewCommand(ViewModeOfNumber(v)))->isChecked(),
                v == c.view)
          << v;
  }
}

TEST_F(InputRoutingTest, RightPressOnThePictureOrFrameOpensThePopup) {
  OpenPictures(3);
  Window().RunCommand(Command::Fit);
  ASSERT_TRUE(Window().Display().Image()->isVisible());
  const QPoint frameCorner =
      Window().Display().Frame()->contentsRect().bottomRight() - QPoint(2, 2);
  // On the picture: the popup shows the current states, and its items act.
  EXPECT_TRUE(
      WithPopup([&] { QTest::mousePress(Window().Display().Image(), Qt::RightButton); },
                [&](QMenu* menu) {
                  EXPECT_EQ(menu, Window().Menus().Menu(MenuId::Popup));
                  EXPECT_TRUE(Window().Menus().PopupItem(Command::Fit)->isChecked());
                  EXPECT_FALSE(Window().Menus().PopupItem(Command::Back)->isEnabled());
                  EXPECT_TRUE(Window().Menus().PopupItem(Command::Forward)->isEnabled());
                  QTest::mouseClick(
                      menu, Qt::LeftButton, {},
                      menu->actionGeometry(Window().Menus().PopupItem(Command::Forward)).center());
                }));
  EXPECT_EQ(Index(), 1);
  QTest::mouseRelease(Window().Display().Image(), Qt::RightButton);
  // On the empty frame around it.
  EXPECT_TRUE(WithPopup(
      [&] { QTest::mousePress(Window().Display().Frame(), Qt::RightButton, {}, frameCorner); },
      [&](QMenu* menu) {
        EXPECT_EQ(menu, Window().Menus().Menu(MenuId::Popup));
        EXPECT_TRUE(Window().Menus().PopupItem(Command::Back)->isEnabled());
      }));
  // Other buttons, and the page bar, open nothing.
  EXPECT_FALSE(WithPopup([&] { QTest::mousePress(Window().Display().Image(), Qt::LeftButton); },
                         [](QMenu*) {}));
  QTest::mouseRelease(Window().Display().Image(), Qt::LeftButton);
  EXPECT_FALSE(WithPopup(
      [&] { QTest::mousePress(Window().Display().Frame(), Qt::MiddleButton, {}, frameCorner); },
      [](QMenu*) {}));
  EXPECT_FALSE(WithPopup([&] { QTest::mousePress(Window().Display().PageBar(), Qt::RightButton); },
                         [](QMenu*) {}));
}

TEST_F(InputRoutingTest, PictureClickAndFocusHandOverToTheFileList) {
  OpenPictures(3);
  for (QWidget* target : {static_cast<QWidget*>(Window().Display().Frame()),
                          static_cast<QWidget*>(Window().Display().View()),
                          static_cast<QWidget*>(Window().Display().PageBar())}) {
    SCOPED_TRACE(target->objectName().toStdString());
    Focus(Window().Folders().Pane());
    target->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(Window().Sequence().Files()));
  }
  // A click on the picture, and then the arrows step.
  Focus(Window().Folders().Pane());
  QTest::mouseClick(Window().Display().Image(), Qt::LeftButton);
  EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(Window().Sequence().Files()));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
  EXPECT_EQ(Index(), 1);

  // A disabled file list refuses the focus; it stays where it went.
  ClickItem("..");
  Window().Display().Frame()->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(Window().Display().Frame()));
  Focus(Window().Folders().Pane());
  Window().Input().imgView_Click();
  EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(Window().Folders().Pane()));
}

TEST_F(InputRoutingTest, EscPressesTheSlideButtonFromEveryElement) {
  OpenPictures(3);
  Window().RunCommand(Command::Scale);
  QSignalSpy pressed(Window().Slides().SlideButton(), &QPushButton::clicked);
  for (Where w : {Where::kFiles, Where::kSlider, Where::kPane}) {
    SCOPED_TRACE(Name(w));
    EnterSlideState(Slide::kPaused);
    // The pane is locked during the show; it is met here while stopped.
    if (w == Where::kPane) EnterSlideState(Slide::kStopped);
    Focus(Element(w));
    pressed.clear();
    QTest::keyClick(Element(w), Qt::Key_Escape);
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(SlideState(), w == Where::kPane ? Slide::kStopped : Slide::kRunning);
  }
  // An open menu takes its own Esc first.
  EnterSlideState(Slide::kRunning);
  pressed.clear();
  EXPECT_TRUE(WithPopup(
      [&] { Window().Menus().Menu(MenuId::Slide)->exec(Window().mapToGlobal(QPoint(50, 50))); },
      [&](QMenu* menu) {
        QTest::keyClick(menu, Qt::Key_Escape);
        EXPECT_FALSE(menu->isVisible());
      }));
  EXPECT_EQ(pressed.count(), 0);
  EXPECT_EQ(SlideState(), Slide::kRunning);
}

TEST_F(InputRoutingTest, MenuHeadsRefreshTheCommands) {
  OpenPictures(3);
  for (QMenu* head : {Window().Menus().Menu(MenuId::Folder), Window().Menus().Menu(MenuId::Move),
                      Window().Menus().Menu(MenuId::View), Window().Menus().Menu(MenuId::Slide),
                      Window().Sequence().ListMenu(), Window().Menus().Menu(MenuId::Popup)}) {
    SCOPED_TRACE(head->objectName().toStdString());
    // States set behind the refresh's back come right when a menu opens.
    Window().Menus().Item(Command::Forward)->setEnabled(false);
    Window().Menus().Button(Command::Start)->setEnabled(false);
    Q_EMIT head->aboutToShow();
    EXPECT_TRUE(Window().Menus().Item(Command::Forward)->isEnabled());
    EXPECT_TRUE(Window().Menus().Button(Command::Start)->isEnabled());
  }
}

TEST_F(InputRoutingTest, HelpItemShowsTheAboutBox) {
  OpenPictures(1);
  QString text;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      text = box->text();
      box->accept();
    }
  });
  poll.start();
  Window().Menus().Item(Command::About)->trigger();
  poll.stop();
  EXPECT_TRUE(text.contains(QCoreApplication::applicationName())) << text.toStdString();
}
