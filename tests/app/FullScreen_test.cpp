// SPDX-License-Identifier: GPL-3.0-or-later
// Full screen in the real window, offscreen: F11 leaves the picture frame
// alone in the window, fitted, with the pointer hidden after a rest; F11 or
// Esc without a show gives everything back, Esc during a show keeps its
// meaning; bars chosen meanwhile show afterwards, and closing in full screen
// saves what closing the window would have.
#include <QMenuBar>
#include <QPushButton>

#include "../sequence/SequenceFixture.h"
#include "components/PictureBox.h"
#include "components/PointerHider.h"
#include "components/StatusBar.h"

namespace {

class FullScreenTest : public SequenceFixture {
 protected:
  void Key(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

  // What full screen hides, in order: menu bar, band bar, page bar, status
  // bar, folder pane.
  std::vector<bool> Shown() {
    std::vector<bool> shown;
    for (QWidget* w :
         {static_cast<QWidget*>(Window().menuBar()), static_cast<QWidget*>(Window().Band()),
          static_cast<QWidget*>(Window().Display().PageBar()),
          static_cast<QWidget*>(Window().Status()),
          static_cast<QWidget*>(Window().Folders().Pane())}) {
      shown.push_back(!w->isHidden());
    }
    return shown;
  }
};

TEST_F(FullScreenTest, F11LeavesTheFrameAloneAndGivesTheWindowBackAsItWas) {
  OpenPictures(3);
  Window().RunCommand(Command::Fit);
  Focus(Window().Folders().Pane());
  const QRect window = Window().geometry();
  const QRect frame = Window().Display().Frame()->geometry();
  const QSize image = Window().Display().Image()->size();

  Key(Qt::Key_F11);
  ASSERT_TRUE(Window().FullScreen());
  EXPECT_TRUE(Window().windowState() & Qt::WindowFullScreen);
  EXPECT_EQ(Shown(), std::vector<bool>(5, false));
  PictureBox* box = Window().Display().Frame();
  EXPECT_EQ(box->geometry(), Window().Client()->rect());
  EXPECT_EQ(box->frameStyle(), QFrame::NoFrame);
  // Fitted to the whole of it: the 32x24 pictures touch two of its sides.
  const QSize fitted = Window().Display().Image()->size();
  EXPECT_TRUE(fitted.width() == box->width() || fitted.height() == box->height())
      << fitted.width() << "x" << fitted.height();
  EXPECT_GT(fitted.width(), image.width());
  // The view marks and the bars' marks are those of the window.
  EXPECT_TRUE(Window().Menus().Item(Command::Fit)->isChecked());
  for (const Command bar : {Command::ToolBar, Command::PageBar, Command::StatusBar}) {
    EXPECT_TRUE(Window().Menus().Item(bar)->isChecked());
  }
  // The picture side took the focus the hidden pane had; the keys step.
  EXPECT_EQ(QApplication::focusWidget(), Window().Sequence().Files());
  Key(Qt::Key_Right);
  EXPECT_EQ(Index(), 1);
  EXPECT_TRUE(Window().Pointer().Active());

  // A held F11 toggles once.
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier, QString(), true);
  QApplication::sendEvent(QApplication::focusWidget(), &repeat);
  EXPECT_TRUE(Window().FullScreen());

  Key(Qt::Key_F11);
  EXPECT_FALSE(Window().FullScreen());
  EXPECT_FALSE(Window().windowState() & Qt::WindowFullScreen);
  EXPECT_EQ(Shown(), std::vector<bool>(5, true));
  EXPECT_EQ(Window().geometry(), window);
  EXPECT_EQ(Window().Display().Frame()->geometry(), frame);
  EXPECT_NE(box->frameStyle(), QFrame::NoFrame);
  EXPECT_EQ(Window().Display().Image()->size(), image);
  EXPECT_EQ(QApplication::focusWidget(), Window().Folders().Pane());
  EXPECT_FALSE(Window().Pointer().Active());
}

TEST_F(FullScreenTest, EscLeavesOnlyWhileNoShowIsOn) {
  OpenPictures(3);
  Focus(Window().Sequence().Files());
  Key(Qt::Key_F11);
  ASSERT_TRUE(Window().FullScreen());
  Window().RunCommand(Command::Start);
  ASSERT_EQ(SlideState(), Slide::kRunning);
  Key(Qt::Key_Escape);
  EXPECT_EQ(SlideState(), Slide::kPaused);
  EXPECT_TRUE(Window().FullScreen());
  Key(Qt::Key_Escape);
  EXPECT_EQ(SlideState(), Slide::kRunning);
  EXPECT_TRUE(Window().FullScreen());
  Window().RunCommand(Command::Stop);
  Key(Qt::Key_Escape);
  EXPECT_EQ(SlideState(), Slide::kStopped);
  EXPECT_FALSE(Window().FullScreen());
  // In the window Esc is the slide button alone, as ever.
  Key(Qt::Key_Escape);
  EXPECT_FALSE(Window().FullScreen());
  EXPECT_EQ(Shown(), std::vector<bool>(5, true));
}

TEST_F(FullScreenTest, BarsChosenMeanwhileShowAfterAndNothingOfItIsSaved) {
  MakeDir("p");
  MakeJpeg("p/a.jpg");
  WriteSettings("[General]\nPath=C:\nPageBar=0\nWindow=40 50 500 420 0\n");
  StartWindow();
  Activate();
  CloseWindow();
  const QString closed = ReadSettings();

  // Closed in full screen: the same file.
  StartWindow();
  Activate();
  Window().ToggleFullScreen();
  ASSERT_TRUE(Window().FullScreen());
  CloseWindow();
  EXPECT_EQ(ReadSettings(), closed);

  // The status bar hidden from the View menu in full screen stays hidden,
  // and stays so after.
  StartWindow();
  Activate();
  Window().ToggleFullScreen();
  Window().RunCommand(Command::StatusBar);
  EXPECT_FALSE(Window().Menus().Item(Command::StatusBar)->isChecked());
  EXPECT_TRUE(Window().Status()->isHidden());
  Window().ToggleFullScreen();
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true, false, false, true}));
  CloseWindow();
  EXPECT_TRUE(ReadSettings().contains(QStringLiteral("StatusBar=0")));
  EXPECT_TRUE(ReadSettings().contains(QStringLiteral("PageBar=0")));
}

}  // namespace
