// SPDX-License-Identifier: GPL-3.0-or-later
// The slide show in the real window: every transition of its three states by
// the menu, the toolbar, Esc and the double clicks, with the panel's text,
// the folder pane's lock and the commands; the real timer's ticks, the
// repeat command's marks, the focus, and the interval dialog opened from the
// menu. Its period, ticks, busy guard and hook are tested without the window
// in SequenceAlone_test.cpp and SlideShowAlone_test.cpp.
#include "sequence/SlideShow.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QSlider>
#include <QToolBar>
#include <functional>

#include "SequenceFixture.h"
#include "components/PictureBox.h"
#include "picture/ImageView.h"

class SlideShowTest : public SequenceFixture {
 protected:
  void Tick() { Window().Slides().timSlide_Timer(); }
  QString Panel() { return Window().Slides().SlidePanel()->text(); }

  // Runs `open`, which opens the interval dialog, and hands the dialog to
  // `interact` once it is the active modal window; `interact` must close it.
  // Returns whether the dialog was seen at all.
  bool WithDialog(const std::function<void()>& open,
                  const std::function<void(QDialog*)>& interact) {
    bool seen = false;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      if (!seen) {
        if (!dialog->isActiveWindow() && clock.elapsed() < 2000) return;
        seen = true;
        interact(dialog);
      } else if (clock.elapsed() > 5000) {
        ADD_FAILURE() << "the dialog stayed open";
        dialog->reject();
      }
    });
    poll.start();
    open();
    poll.stop();
    return seen;
  }
};

TEST_F(SlideShowTest, EveryTransitionOfTheStateTable) {
  OpenPictures(5);
  Window().Slides().SetInterval(3);
  Window().Slides().SetSlideMode(false);
  using Event = std::function<void()>;
  const Event start = [&] { Window().RunCommand(Command::Start); };
  const Event toolbarStart = [&] { Window().Menus().Button(Command::Start)->trigger(); };
  const Event stop = [&] { Window().RunCommand(Command::Stop); };
  const Event toolbarStop = [&] { Window().Menus().Button(Command::Stop)->trigger(); };
  const Event esc = [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); };
  const Event pictureDouble = [&] {
    QTest::mouseDClick(Window().Display().Image(), Qt::LeftButton);
  };
  const Event frameDouble = [&] {
    const QRect inner = Window().Display().Frame()->contentsRect();
    QTest::mouseDClick(Window().Display().Frame(), Qt::LeftButton, {},
                       inner.bottomRight() - QPoint(3, 3));
  };
  struct Case {
    const char* name;
    Slide from;
    const Event* event;
    Slide to;
  };
  const Case cases[] = {
      {"start", Slide::kStopped, &start, Slide::kRunning},
      {"toolbar start", Slide::kStopped, &toolbarStart, Slide::kRunning},
      {"pause", Slide::kRunning, &start, Slide::kPaused},
      {"toolbar pause", Slide::kRunning, &toolbarStart, Slide::kPaused},
      {"Esc pauses", Slide::kRunning, &esc, Slide::kPaused},
      {"double click on the picture pauses", Slide::kRunning, &pictureDouble, Slide::kPaused},
      {"double click on the frame pauses", Slide::kRunning, &frameDouble, Slide::kPaused},
      {"resume", Slide::kPaused, &start, Slide::kRunning},
      {"Esc resumes", Slide::kPaused, &esc, Slide::kRunning},
      {"double click on the picture resumes", Slide::kPaused, &pictureDouble, Slide::kRunning},
      {"double click on the frame resumes", Slide::kPaused, &frameDouble, Slide::kRunning},
      {"stop while running", Slide::kRunning, &stop, Slide::kStopped},
      {"stop while paused", Slide::kPaused, &stop, Slide::kStopped},
      {"toolbar stop", Slide::kRunning, &toolbarStop, Slide::kStopped},
      {"Esc while stopped", Slide::kStopped, &esc, Slide::kStopped},
      {"double click while stopped", Slide::kStopped, &pictureDouble, Slide::kStopped},
      {"stop while stopped", Slide::kStopped, &stop, Slide::kStopped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnterSlideState(c.from);
    Focus(Window().Sequence().Files());
    const int index = Index();
    (*c.event)();
    EXPECT_EQ(SlideState(), c.to);
    EXPECT_EQ(Window().Folders().Pane()->isEnabled(), c.to == Slide::kStopped);
    EXPECT_EQ(Panel(), c.to == Slide::kPaused ? QStringLiteral("PAUSE") : QStringLiteral("3秒"));
    EXPECT_EQ(Index(), index) << "a change of state moved the picture";
    if (c.to == Slide::kRunning) {
      EXPECT_EQ(Window().Slides().Timer()->interval(), 3000);
    }
    // The commands follow at once.
    EXPECT_EQ(Window().Menus().Button(Command::Stop)->isEnabled(), c.to != Slide::kStopped);
    EXPECT_EQ(Window().Menus().Button(Command::Interval)->isEnabled(), c.to == Slide::kStopped);
    EXPECT_EQ(Window().Sequence().ListMenu()->menuAction()->isEnabled(), c.to != Slide::kRunning);
  }
}

TEST_F(SlideShowTest, RepeatTurnedOnDuringTheShowGoesPastTheEnd) {
  OpenPictures(3);
  EnterSlideState(Slide::kRunning);
  Tick();
  Window().RunCommand(Command::Loop);
  EXPECT_TRUE(Window().Slides().Loop());
  EXPECT_TRUE(Window().Menus().Item(Command::Loop)->isChecked());
  EXPECT_TRUE(Window().Menus().Button(Command::Loop)->isChecked());
  Tick();
  Tick();
  EXPECT_EQ(Index(), 0);
  EXPECT_EQ(SlideState(), Slide::kRunning);
  // The toolbar button toggles it back, and button and item agree.
  Window().Menus().Button(Command::Loop)->trigger();
  EXPECT_FALSE(Window().Slides().Loop());
  EXPECT_FALSE(Window().Menus().Item(Command::Loop)->isChecked());
  EXPECT_FALSE(Window().Menus().Button(Command::Loop)->isChecked());
  // And the menu item, as the user chooses it.
  Window().Menus().Item(Command::Loop)->trigger();
  EXPECT_TRUE(Window().Slides().Loop());
  EXPECT_TRUE(Window().Menus().Item(Command::Loop)->isChecked());
  EXPECT_TRUE(Window().Menus().Button(Command::Loop)->isChecked());
}

TEST_F(SlideShowTest, RealTimerAdvancesAtIntervalZero) {
  OpenPictures(4);
  Window().Slides().SetInterval(0);
  Window().RunCommand(Command::Start);
  ASSERT_EQ(Window().Slides().Timer()->interval(), 300);
  QElapsedTimer clock;
  clock.start();
  while (Index() < 2 && clock.elapsed() < 5000) QTest::qWait(20);
  EXPECT_GE(Index(), 2);
  // Two ticks take at least two periods.
  EXPECT_GE(clock.elapsed(), 2 * 300 - 50);
  Window().RunCommand(Command::Stop);
}

TEST_F(SlideShowTest, StartingFromThePaneHandsTheFocusToThePictures) {
  OpenPictures(3);
  Window().RunCommand(Command::Scale);  // the slider, enabled now, would be next in line
  Focus(Window().Folders().Pane());
  Window().RunCommand(Command::Start);
  EXPECT_FALSE(Window().Folders().Pane()->isEnabled());
  EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(Window().Sequence().Files()));
  Window().RunCommand(Command::Stop);
  EXPECT_TRUE(Window().Folders().Pane()->isEnabled());
}

TEST_F(SlideShowTest, IntervalDialogFromTheSlideMenu) {
  OpenPictures(3);
  ASSERT_EQ(Window().Slides().Interval(), 1);
  // Three steps to the right and Enter: 4 seconds.
  const bool seen = WithDialog([&] { Window().Menus().Item(Command::Interval)->trigger(); },
                               [&](QDialog* dialog) {
                                 EXPECT_EQ(dialog->objectName(), "frmSet");
                                 EXPECT_EQ(dialog->parentWidget(), &Window());
                                 auto* slider = dialog->findChild<QSlider*>("sldTime");
                                 ASSERT_NE(slider, nullptr);
                                 EXPECT_EQ(slider->value(), 1);
                                 slider->setFocus();
                                 for (int i = 0; i < 3; ++i) QTest::keyClick(slider, Qt::Key_Right);
                                 QTest::keyClick(slider, Qt::Key_Return);
                               });
  EXPECT_TRUE(seen);
  EXPECT_EQ(Window().Slides().Interval(), 4);
  EXPECT_EQ(Panel(), QStringLiteral("4秒"));
  EXPECT_FALSE(Window().Slides().SlidePanel()->isEnabled());
  // The new interval sets the period of the next show.
  Window().RunCommand(Command::Start);
  EXPECT_EQ(Window().Slides().Timer()->interval(), 4000);
  Window().RunCommand(Command::Stop);

  // The toolbar button opens it too; Esc keeps the interval.
  EXPECT_TRUE(WithDialog([&] { Window().Menus().Button(Command::Interval)->trigger(); },
                         [&](QDialog* dialog) {
                           auto* slider = dialog->findChild<QSlider*>("sldTime");
                           slider->setFocus();
                           QTest::keyClick(slider, Qt::Key_End);
                           QTest::keyClick(slider, Qt::Key_Escape);
                         }));
  EXPECT_EQ(Window().Slides().Interval(), 4);
  EXPECT_EQ(Panel(), QStringLiteral("4秒"));
}

TEST_F(SlideShowTest, IntervalDialogIsOffDuringTheShow) {
  OpenPictures(3);
  for (Slide state : {Slide::kRunning, Slide::kPaused}) {
    EnterSlideState(state);
    bool opened = false;
    QTimer::singleShot(0, [&] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        opened = true;
        modal->close();
      }
    });
    Window().RunCommand(Command::Interval);
    QApplication::processEvents();
    EXPECT_FALSE(opened);
    EXPECT_EQ(SlideState(), state);
  }
}
