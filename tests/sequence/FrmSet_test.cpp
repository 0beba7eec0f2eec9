// SPDX-License-Identifier: GPL-3.0-or-later
#include "sequence/FrmSet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <functional>

// Runs ShowEx and, once its modal dialog is open and active, hands the dialog to `interact`, which
// must close it. A dialog still open after a few seconds is closed, so a broken test fails instead
// of hanging the run.
static qint16 RunDialog(QWidget* owner, qint16 time, const std::function<void(QDialog*)>& interact,
                        bool* interacted = nullptr) {
  // Set at the first hand-over, so that interact is called once although the poll keeps firing;
  // later ticks only watch the time limit.
  bool ran = false;
  QTimer poll;
  poll.setInterval(5);
  QElapsedTimer clock;
  clock.start();
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // The window system activates a new window a moment after it is shown; keys go to the focus
    // widget only from then on.
    if (dialog == nullptr || (!dialog->isActiveWindow() && clock.elapsed() < 2000)) {
      // The next tick tries again. Waiting for activation ends after 2000 ms, so on a platform
      // that never activates the window the dialog is handed over all the same.
      return;
    }
    if (!ran) {
      ran = true;
      interact(dialog);
    } else if (clock.elapsed() > 5000) {
      // Records the failure without returning, so the reject below still closes the dialog and
      // lets ShowEx come back. The 5000 ms count from before ShowEx was called.
      ADD_FAILURE() << "the dialog stayed open";
      dialog->reject();
    }
  });
  poll.start();
  // Blocks until the dialog closes. The poll must be running by now, because interact is called
  // from inside this call, through the dialog's own event loop.
  const qint16 result = FrmSet::ShowEx(owner, time);
  poll.stop();
  if (interacted != nullptr) {
    *interacted = ran;
  }
  // An EXPECT, since an ASSERT can only be used in a function that returns void.
  EXPECT_TRUE(ran) << "the dialog never opened";
  return result;
}

// findChild searches nested children too, so it reaches the slider inside the group box; it gives
// null when no slider has that name.
static QSlider* Slider(QDialog* dialog) { return dialog->findChild<QSlider*>("sldTime"); }
static QLabel* Label(QDialog* dialog) { return dialog->findChild<QLabel*>("lblTime"); }
static QPushButton* Button(QDialog* dialog, const char* name) {
  return dialog->findChild<QPushButton*>(name);
}

// Shows a top-level owner of known geometry before each test, for the dialog to be centred on and
// to take its icon from.
class FrmSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    owner_.setWindowTitle(QStringLiteral("owner"));
    owner_.setGeometry(100, 80, 707, 400);
    owner_.show();
  }
  QWidget owner_;
};

TEST_F(FrmSetTest, HasItsControlsInPlace) {
  // The checks run inside the callback because the dialog exists only while ShowEx is running.
  RunDialog(&owner_, 1, [](QDialog* dialog) {
    EXPECT_EQ(dialog->objectName(), QStringLiteral("frmSet"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("設定"));
    EXPECT_EQ(dialog->size(), QSize(406, 124));
    // Equal minimum and maximum sizes are what keep the user from resizing the dialog.
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(dialog->isModal());

    auto* frame = dialog->findChild<QGroupBox*>("frmTime");
    // A failed ASSERT leaves only this callback, with the dialog still open; the time limit in
    // RunDialog then closes it.
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->title(), QStringLiteral("スライド表示時間"));
    EXPECT_EQ(frame->geometry(), QRect(10, 10, 386, 76));

    QSlider* slider = Slider(dialog);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->parentWidget(), frame);
    // Relative to the group box, not to the dialog, as the parent check above implies; the same
    // goes for the label.
    EXPECT_EQ(slider->geometry(), QRect(15, 20, 356, 26));
    EXPECT_EQ(slider->orientation(), Qt::Horizontal);
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 60);
    EXPECT_EQ(slider->singleStep(), 1);
    EXPECT_EQ(slider->pageStep(), 5);
    EXPECT_EQ(slider->tickPosition(), QSlider::TicksBelow);
    EXPECT_EQ(slider->tickInterval(), 1);

    QLabel* label = Label(dialog);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->parentWidget(), frame);
    EXPECT_EQ(label->geometry(), QRect(290, 55, 76, 16));
    // Tests the horizontal flag alone and leaves the vertical alignment open.
    EXPECT_TRUE(label->alignment() & Qt::AlignRight);

    QPushButton* ok = Button(dialog, "cmdOK");
    QPushButton* cancel = Button(dialog, "cmdCancel");
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_EQ(ok->geometry(), QRect(210, 95, 87, 21));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(cancel->text(), QStringLiteral("キャンセル"));
    EXPECT_EQ(cancel->geometry(), QRect(305, 95, 87, 21));

    // The keyboard test below relies on this: it sends its keys to whatever has the focus at
    // opening.
    EXPECT_EQ(QApplication::focusWidget(), slider);
    dialog->reject();
  });
}

// How the dialog is closed, with the interval it opened with and the result expected.
TEST_F(FrmSetTest, ClosingWithoutMovingTheThumb) {
  struct Case {
    const char* name;
    qint16 time;
    int shownValue;
    std::function<void(QDialog*)> close;
    qint16 expected;
  };
  const auto clickOK = [](QDialog* d) { QTest::mouseClick(Button(d, "cmdOK"), Qt::LeftButton); };
  const auto clickCancel = [](QDialog* d) {
    QTest::mouseClick(Button(d, "cmdCancel"), Qt::LeftButton);
  };
  // An interval outside 0 to 60 is clamped on the way in, 75 to 60 and -3 to 0, and the clamped
  // value comes back even on Cancel.
  const Case cases[] = {
      {"OK at 1", 1, 1, clickOK, 1},
      {"Enter at 1", 1, 1, [](QDialog* d) { QTest::keyClick(d, Qt::Key_Return); }, 1},
      {"Cancel at 75", 75, 60, clickCancel, 60},
      {"OK at 75", 75, 60, clickOK, 60},
      {"Cancel at -3", -3, 0, clickCancel, 0},
      {"Esc at 30", 30, 30, [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }, 30},
      {"OK at 0", 0, 0, clickOK, 0},
  };
  for (const Case& c : cases) {
    const qint16 result = RunDialog(&owner_, c.time, [&](QDialog* dialog) {
      EXPECT_EQ(Slider(dialog)->value(), c.shownValue) << c.name;
      EXPECT_EQ(Label(dialog)->text(), QString::number(c.shownValue) + QStringLiteral("秒"))
          << c.name;
      // Comes last, since the slider and label can be read only while the dialog is open.
      c.close(dialog);
    });
    EXPECT_EQ(result, c.expected) << c.name;
  }
}

// The thumb is moved with the keyboard from the slider, which has the focus when the dialog
// opens; the label follows it. Only OK takes the new value.
TEST_F(FrmSetTest, MovingTheThumbCountsOnlyWithOK) {
  struct Case {
    const char* name;
    std::function<void(QDialog*)> close;
    qint16 expected;
  };
  // Three steps from 10 make 13, which OK and Enter return; the other ways out give back the 10 it
  // opened with. Enter and Esc go to the focused slider, so they must pass through it to the
  // dialog.
  const Case cases[] = {
      {"OK", [](QDialog* d) { QTest::mouseClick(Button(d, "cmdOK"), Qt::LeftButton); }, 13},
      {"Enter", [](QDialog*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }, 13},
      {"Esc", [](QDialog*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }, 10},
      {"Cancel", [](QDialog* d) { QTest::mouseClick(Button(d, "cmdCancel"), Qt::LeftButton); }, 10},
      {"close box", [](QDialog* d) { d->close(); }, 10},
  };
  for (const Case& c : cases) {
    const qint16 result = RunDialog(&owner_, 10, [&](QDialog* dialog) {
      QWidget* focus = QApplication::focusWidget();
      ASSERT_EQ(focus, Slider(dialog)) << c.name;
      // Each press adds the single step of 1.
      QTest::keyClick(focus, Qt::Key_Right);
      QTest::keyClick(focus, Qt::Key_Right);
      QTest::keyClick(focus, Qt::Key_Right);
      EXPECT_EQ(Label(dialog)->text(), QStringLiteral("13秒")) << c.name;
      c.close(dialog);
    });
    EXPECT_EQ(result, c.expected) << c.name;
  }
}

TEST_F(FrmSetTest, DraggingToZeroAndPageStepsMoveTheLabel) {
  const qint16 result = RunDialog(&owner_, 7, [](QDialog* dialog) {
    QSlider* slider = Slider(dialog);
    // A page step is 5, so 7 becomes 12.
    QTest::keyClick(slider, Qt::Key_PageUp);
    EXPECT_EQ(slider->value(), 12);
    EXPECT_EQ(Label(dialog)->text(), QStringLiteral("12秒"));
    // A drag without tracking reports only the thumb's moves; the label follows them.
    slider->setTracking(false);
    slider->setSliderDown(true);
    // With tracking off and the thumb held down, this emits sliderMoved while value() stays at 12,
    // so a label driven by valueChanged alone would still read 12.
    slider->setSliderPosition(0);
    EXPECT_EQ(Label(dialog)->text(), QStringLiteral("0秒"));
    // Releasing the thumb commits the position, and value() becomes 0.
    slider->setSliderDown(false);
    EXPECT_EQ(slider->value(), 0);
    QTest::mouseClick(Button(dialog, "cmdOK"), Qt::LeftButton);
  });
  // Zero is a valid result of OK; a cancelled dialog would have returned 7.
  EXPECT_EQ(result, 0);
}

TEST_F(FrmSetTest, CentresOnTheOwnersOuterFrameAndTakesItsIcon) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::red);
  owner_.setWindowIcon(QIcon(pixmap));
  // Offsets of the dialog's outer frame from the owner's; the two windows carry the same
  // decoration, so the differences of outer sizes are those of client sizes.
  struct Case {
    QRect owner;
    QPoint offset;
  };
  // Each offset is half the difference in size, cut towards zero: (707 - 406) / 2 = 150 and (105 -
  // 406) / 2 = -150, not -151. A dialog larger than its owner therefore starts left of it and
  // above it.
  const Case cases[] = {
      {QRect(100, 80, 707, 425), QPoint(150, 150)},  // differences of 301
      {QRect(300, 200, 105, 0), QPoint(-150, -62)},  // dialog larger: -301 and -124
      {QRect(0, 0, 406, 124), QPoint(0, 0)},
  };
  for (const Case& c : cases) {
    owner_.setGeometry(c.owner);
    const QRect outer = owner_.frameGeometry();
    RunDialog(&owner_, 1, [&](QDialog* dialog) {
      const QRect frame = dialog->frameGeometry();
      // Checks that both windows have equally wide decoration, on which the expected offsets rest.
      EXPECT_EQ(frame.width() - dialog->width(), outer.width() - owner_.width());
      EXPECT_EQ(frame.topLeft() - outer.topLeft(), c.offset) << c.owner.width();
      // Equal cache keys mean that both windows share the same icon data, not merely a similar
      // picture.
      EXPECT_EQ(dialog->windowIcon().cacheKey(), owner_.windowIcon().cacheKey());
      dialog->reject();
    });
  }
}

TEST_F(FrmSetTest, WorksWithoutOwnerAndFromAChildWidget) {
  // Without an owner the dialog has no parent, and 99 is still clamped to 60.
  EXPECT_EQ(RunDialog(nullptr, 99,
                      [](QDialog* dialog) {
                        EXPECT_EQ(dialog->parentWidget(), nullptr);
                        dialog->reject();
                      }),
            60);
  QWidget* child = new QWidget(&owner_);
  EXPECT_EQ(RunDialog(child, 5,
                      [this](QDialog* dialog) {
                        // The dialog belongs to the child's top-level window, not to the child
                        // itself.
                        EXPECT_EQ(dialog->parentWidget(), &owner_);
                        dialog->reject();
                      }),
            5);
}

TEST_F(FrmSetTest, LeavesNothingBehind) {
  RunDialog(&owner_, 1, [](QDialog* dialog) { dialog->reject(); });
  // No event loop runs between the end of ShowEx and this line, so a dialog merely marked with
  // deleteLater would still be found here.
  EXPECT_EQ(owner_.findChild<QDialog*>(), nullptr);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
