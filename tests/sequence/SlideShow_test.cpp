// The slide show in the real window: its three states and every transition
// between them with the panel's text and the folder pane's lock, the timer's
// period, ticks at the end of the folder with and without repeat, the busy
// guard, the repeat command and the interval dialog opened from the menu.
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
  Window().SetSlideMode(false);
  using Event = std::function<void()>;
  const Event start = [&] { Window().RunCommand(Command::Start); };
  const Event toolbarStart = [&] { Ui().Button(Command::Start)->trigger(); };
  const Event stop = [&] { Window().RunCommand(Command::Stop); };
  const Event toolbarStop = [&] { Ui().Button(Command::Stop)->trigger(); };
  const Event esc = [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); };
  const Event pictureDouble = [&] { QTest::mouseDClick(Ui().imgView, Qt::LeftButton); };
  const Event frameDouble = [&] {
    const QRect inner = Ui().picFrame->contentsRect();
    QTest::mouseDClick(Ui().picFrame, Qt::LeftButton, {}, inner.bottomRight() - QPoint(3, 3));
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
    EXPECT_EQ(Ui().Button(Command::Stop)->isEnabled(), c.to != Slide::kStopped);
    EXPECT_EQ(Ui().Button(Command::Interval)->isEnabled(), c.to == Slide::kStopped);
    EXPECT_EQ(Window().Sequence().ListMenu()->menuAction()->isEnabled(), c.to != Slide::kRunning);
  }
}

TEST_F(SlideShowTest, PeriodFollowsTheInterval) {
  OpenPictures(2);
  const struct {
    qint16 seconds;
    int period;
  } cases[] = {{0, 300}, {1, 1000}, {7, 7000}, {60, 60000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    Window().Slides().SetInterval(c.seconds);
    EnterSlideState(Slide::kRunning);
    EXPECT_EQ(Window().Slides().Timer()->interval(), c.period);
    EXPECT_EQ(Panel(), QString::number(c.seconds) + QStringLiteral("秒"));
  }
  // The period set at the start holds through a pause, also when the
  // interval changed meanwhile.
  Window().Slides().SetInterval(5);
  EnterSlideState(Slide::kRunning);
  Window().Slides().SetInterval(9);
  Window().SetSlideMode(true);
  Window().SetSlideMode(true);
  EXPECT_EQ(SlideState(), Slide::kRunning);
  EXPECT_EQ(Window().Slides().Timer()->interval(), 5000);
  EXPECT_EQ(SlidePeriodMs(-4), 300);
  EXPECT_EQ(SlidePeriodMs(600), 60000);
}

TEST_F(SlideShowTest, TicksStepAndEndByTheRepeatFlag) {
  OpenPictures(3);
  struct Case {
    bool loop;
    int from;
    int to;
    Slide after;
  };
  const Case cases[] = {
      {false, 0, 1, Slide::kRunning}, {false, 1, 2, Slide::kRunning},
      {false, 2, 2, Slide::kStopped},  // stops on the last picture
      {true, 2, 0, Slide::kRunning},   // goes on from the first
      {true, 1, 2, Slide::kRunning},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "loop " << c.loop << " from " << c.from);
    Window().Slides().SetLoop(c.loop);
    Window().Sequence().Files()->SetListIndex(c.from);
    EnterSlideState(Slide::kRunning);
    Tick();
    EXPECT_EQ(Index(), c.to);
    EXPECT_EQ(Title(), PictureName(c.to));
    EXPECT_EQ(SlideState(), c.after);
    EXPECT_EQ(Window().Folders().Pane()->isEnabled(), c.after == Slide::kStopped);
    EXPECT_EQ(Panel(), QStringLiteral("1秒"));
    EXPECT_FALSE(Window().Slides().Busy());
  }
}

TEST_F(SlideShowTest, RepeatTurnedOnDuringTheShowGoesPastTheEnd) {
  OpenPictures(3);
  EnterSlideState(Slide::kRunning);
  Tick();
  Window().RunCommand(Command::Loop);
  EXPECT_TRUE(Window().Slides().Loop());
  EXPECT_TRUE(Ui().Item(Command::Loop)->isChecked());
  EXPECT_TRUE(Ui().Button(Command::Loop)->isChecked());
  Tick();
  Tick();
  EXPECT_EQ(Index(), 0);
  EXPECT_EQ(SlideState(), Slide::kRunning);
  // The toolbar button toggles it back, and button and item agree.
  Ui().Button(Command::Loop)->trigger();
  EXPECT_FALSE(Window().Slides().Loop());
  EXPECT_FALSE(Ui().Item(Command::Loop)->isChecked());
  EXPECT_FALSE(Ui().Button(Command::Loop)->isChecked());
  // And the menu item, as the user chooses it.
  Ui().Item(Command::Loop)->trigger();
  EXPECT_TRUE(Window().Slides().Loop());
  EXPECT_TRUE(Ui().Item(Command::Loop)->isChecked());
  EXPECT_TRUE(Ui().Button(Command::Loop)->isChecked());
}

TEST_F(SlideShowTest, BusyGuardSkipsATickThatArrivesDuringOne) {
  OpenPictures(5);
  EnterSlideState(Slide::kRunning);
  QSignalSpy shown(Window().Sequence().Files(), &FileList::Click);

  // A tick that comes while the previous one is still showing its picture
  // returns at once.
  int nested = 0;
  const QMetaObject::Connection reenter =
      QObject::connect(Window().Sequence().Files(), &FileList::Click, [&] {
        if (nested++ == 0) Tick();
      });
  Tick();
  QObject::disconnect(reenter);
  EXPECT_EQ(Index(), 1);
  EXPECT_EQ(shown.count(), 1);
  EXPECT_FALSE(Window().Slides().Busy());
  Tick();
  EXPECT_EQ(Index(), 2);
}

TEST_F(SlideShowTest, PausedShowResumesFromTheHandChosenPicture) {
  OpenPictures(6);
  EnterSlideState(Slide::kRunning);
  Tick();
  Window().RunCommand(Command::Start);  // pause
  EXPECT_EQ(Index(), 1);
  Window().RunCommand(Command::Last);
  EXPECT_EQ(Index(), 5);
  Window().RunCommand(Command::Back);
  EXPECT_EQ(Index(), 4);
  Window().RunCommand(Command::Start);  // resume
  Tick();
  EXPECT_EQ(Index(), 5);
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
  const bool seen = WithDialog([&] { Ui().Item(Command::Interval)->trigger(); },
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
  EXPECT_TRUE(WithDialog([&] { Ui().Button(Command::Interval)->trigger(); },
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

// The screen saver is held exactly while the timer runs: start, pause,
// resume, stop, and the end of a show without repeat.
TEST_F(SlideShowTest, RunningHookFollowsTheTimer) {
  OpenPictures(2);
  QList<bool> seen;
  Window().Slides().SetRunningHook([&seen](bool running) { seen << running; });
  Window().RunCommand(Command::Start);  // start
  Window().RunCommand(Command::Start);  // pause
  Window().RunCommand(Command::Start);  // resume
  Window().RunCommand(Command::Stop);   // stop
  EXPECT_EQ(seen, QList<bool>({true, false, true, false}));
  seen.clear();
  Window().Slides().SetLoop(false);
  Window().RunCommand(Command::Start);
  Tick();  // to the last picture
  Tick();  // past it: the show ends
  EXPECT_EQ(seen, QList<bool>({true, false}));
}
