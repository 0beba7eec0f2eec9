// SPDX-License-Identifier: GPL-3.0-or-later
// Zooming in the real window, offscreen: + and - (main keyboard or keypad,
// any modifier, wherever the focus is) and Ctrl+wheel move the scale by the
// slider's large step in the scale mode, from the scale shown, with the
// slider, the scale panel and the check marks following; the keys keep the
// middle of what shows, the wheel the point under the pointer; the plain
// wheel still scrolls.
#include <QScrollBar>
#include <QSlider>
#include <QWheelEvent>

#include "../sequence/SequenceFixture.h"
#include "components/PictureBox.h"
#include "components/ScrollView.h"
#include "components/StatusBar.h"

namespace {

class ZoomWindowTest : public SequenceFixture {
 protected:
  // A window over folder "z" with one picture of the given size, in a view mode.
  void Open(QSize picture, Command mode, int slider = 100) {
    CloseWindow();
    QDir(Host("z")).removeRecursively();
    MakeDir("z");
    MakeJpeg("z/pic.jpg", picture.width(), picture.height());
    StartWindow();
    ClickItem("z");
    Activate();
    Window().Display().ScaleSlider()->setValue(slider);
    Window().RunCommand(mode);
  }

  QSlider* Slider() { return Window().Display().ScaleSlider(); }
  QString ScaleText() { return Window().Display().ScalePanel()->text(); }
  ViewMode Mode() { return Window().Display().Mode(); }
  ScrollView* Scroll() { return Window().Display().Scroll(); }

  // Ctrl (or not) with wheel notches (positive away from the user) at `at`, a
  // point of the frame. Sent to the view surface: the image element above it
  // passes real wheel events on to it, but Qt does not pass on made-up ones.
  void Wheel(QPoint at, int notches, Qt::KeyboardModifiers mods) {
    QWidget* image = Window().Display().View();
    PictureBox* frame = Window().Display().Frame();
    const QPointF global = frame->mapToGlobal(QPointF(at));
    QWheelEvent wheel(image->mapFromGlobal(global), global, QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(image, &wheel);
  }
};

TEST_F(ZoomWindowTest, KeysStepTheScaleFromTheOneShownInTheScaleMode) {
  struct Case {
    const char* name;
    QSize picture;
    Command mode;
    int slider;  // before
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int expected;  // the slider's value after; 0: the fit scale shown + 10
    ViewMode modeAfter;
  };
  const QSize big(640, 480);  // fitted below 100 %
  const QSize small(16, 12);  // fitted above 500 %
  const Qt::KeyboardModifiers none;
  const Qt::KeyboardModifiers pad = Qt::KeypadModifier;
  const Case cases[] = {
      {"fit +", big, Command::Fit, 100, Qt::Key_Plus, none, 0, ViewMode::Scale},
      {"own size +", big, Command::Original, 300, Qt::Key_Plus, none, 110, ViewMode::Scale},
      {"own size -", big, Command::Original, 300, Qt::Key_Minus, none, 90, ViewMode::Scale},
      {"keypad +", big, Command::Original, 300, Qt::Key_Plus, pad, 110, ViewMode::Scale},
      {"keypad -", big, Command::Original, 300, Qt::Key_Minus, pad, 90, ViewMode::Scale},
      {"Ctrl +", big, Command::Original, 300, Qt::Key_Plus, Qt::ControlModifier, 110,
       ViewMode::Scale},
      {"scale 250 +", big, Command::Scale, 250, Qt::Key_Plus, none, 260, ViewMode::Scale},
      {"scale 500 +", big, Command::Scale, 500, Qt::Key_Plus, none, 500, ViewMode::Scale},
      {"scale 10 -", big, Command::Scale, 10, Qt::Key_Minus, none, 10, ViewMode::Scale},
      // Fitted above the slider's range: + cannot grow it, - starts at the top.
      {"fit above +", small, Command::Fit, 100, Qt::Key_Plus, none, 100, ViewMode::Fit},
      {"fit above -", small, Command::Fit, 100, Qt::Key_Minus, none, 500, ViewMode::Scale},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.picture, c.mode, c.slider);
    const int shown = ScaleText().chopped(1).toInt();
    const int expected = c.expected ? c.expected : shown + 10;
    Focus(Window().Sequence().Files());
    QTest::keyClick(Window().Sequence().Files(), c.key, c.mods);
    EXPECT_EQ(Slider()->value(), expected);
    EXPECT_EQ(Mode(), c.modeAfter);
    if (c.modeAfter == ViewMode::Scale) {
      EXPECT_EQ(ScaleText(), QStringLiteral("%1%").arg(expected));
      EXPECT_TRUE(Window().Menus().Item(Command::Scale)->isChecked());
      EXPECT_FALSE(Window().Menus().Item(Command::Fit)->isChecked());
      EXPECT_TRUE(Window().Menus().PopupItem(Command::Scale)->isChecked());
      EXPECT_TRUE(Slider()->isEnabled());
      EXPECT_EQ(Window().Display().Image()->size(), (c.picture * expected) / 100);
    }
  }
}

TEST_F(ZoomWindowTest, KeysActWhereverTheFocusIs) {
  Open({640, 480}, Command::Original);
  for (QWidget* focus : std::initializer_list<QWidget*>{Window().Folders().Pane(), Slider()}) {
    Focus(focus);
    const int before = Slider()->value();
    KeySpy spy(focus, &Window().Input());
    QTest::keyClick(focus, Qt::Key_Plus);
    EXPECT_EQ(Slider()->value(), before + 10) << focus->objectName().toStdString();
    EXPECT_TRUE(spy.keys.isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), focus);
  }
}

TEST_F(ZoomWindowTest, KeysKeepTheMiddleAndTheWheelThePointUnderThePointer) {
  Open({640, 480}, Command::Original);
  // Scrolled to somewhere inside the picture.
  Scroll()->HorizontalBar()->setValue(150);
  Scroll()->VerticalBar()->setValue(100);
  const QPoint middle = Scroll()->VisibleRect().center();
  QPointF before = Scroll()->ViewFraction(middle);
  Focus(Window().Sequence().Files());
  QTest::keyClick(Window().Sequence().Files(), Qt::Key_Plus);
  ASSERT_EQ(Slider()->value(), 110);
  QPointF after = Scroll()->ViewFraction(Scroll()->VisibleRect().center());
  const QSize view = Window().Display().View()->size();
  EXPECT_NEAR(after.x() * view.width(), before.x() * view.width(), 1.0);
  EXPECT_NEAR(after.y() * view.height(), before.y() * view.height(), 1.0);

  const QPoint pointer = Scroll()->VisibleRect().topLeft() + QPoint(40, 30);
  before = Scroll()->ViewFraction(pointer);
  Wheel(pointer, 2, Qt::ControlModifier);
  ASSERT_EQ(Slider()->value(), 130);
  EXPECT_EQ(ScaleText(), QStringLiteral("130%"));
  after = Scroll()->ViewFraction(pointer);
  const QSize larger = Window().Display().View()->size();
  EXPECT_NEAR(after.x() * larger.width(), before.x() * larger.width(), 1.0);
  EXPECT_NEAR(after.y() * larger.height(), before.y() * larger.height(), 1.0);
  Wheel(pointer, -1, Qt::ControlModifier);
  EXPECT_EQ(Slider()->value(), 120);

  // The plain wheel scrolls and leaves the scale alone.
  const int top = Scroll()->VerticalBar()->value();
  Wheel(pointer, -1, Qt::NoModifier);
  EXPECT_EQ(Slider()->value(), 120);
  EXPECT_GT(Scroll()->VerticalBar()->value(), top);
}

TEST_F(ZoomWindowTest, HalfNotchesAddUp) {
  Open({640, 480}, Command::Original);
  QWidget* image = Window().Display().View();
  for (int i = 0; i < 2; ++i) {
    QWheelEvent wheel(QPointF(5, 5), image->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 60),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(image, &wheel);
    EXPECT_EQ(Slider()->value(), i == 0 ? 100 : 110);
  }
}

}  // namespace
