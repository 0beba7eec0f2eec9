// SPDX-License-Identifier: GPL-3.0-or-later
// Showing pictures in the real window: a FIFO or folder named *.jpg in the
// file list, the View command's marks on menu, toolbar and popup with the
// slider, the slider's events, and a resize of the window redrawing the page
// bar and the message; and the page bar's palette. The showing itself is
// tested without the window in PictureAlone_test.cpp.
#include "picture/PictureDisplay.h"

#include <sys/stat.h>
#include <QPainter>
#include <QSet>
#include <QSlider>
#include <QStyle>
#include <QStyleOption>

#include "../app/WindowFixture.h"
#include "components/PictureBox.h"
#include "components/ScrollView.h"
#include "picture/ImageView.h"
#include "picture/PictureHolder.h"
#include "support/TestSupport.h"

namespace {

using support::ColorBox;
using support::CountColor;

}  // namespace

class PictureDisplayTest : public WindowFixture {
 protected:
  // A folder "p" with the given files, clicked in the pane.
  void OpenFolder() {
    StartWindow();
    ClickItem("p");
  }
  void Show(int index) { Window().Sequence().Files()->SetListIndex(index); }
  QString ScaleText() const { return m_Window->Display().ScalePanel()->text(); }
};

// Only regular files are pictures: a FIFO or a folder named *.jpg is not
// listed, and showing one by name (it became one after the listing) neither
// blocks nor hangs.
TEST_F(PictureDisplayTest, FifoOrFolderNamedJpgNeverBlocks) {
  MakeJpeg("p/a.jpg");
  MakeDir("p/dir.jpg");
  ASSERT_EQ(mkfifo(Host("p/pipe.jpg").toLocal8Bit().constData(), 0644), 0);
  OpenFolder();
  EXPECT_EQ(Window().Sequence().Files()->ListCount(), 1);
  QFile::remove(Host("p/a.jpg"));
  ASSERT_EQ(mkfifo(Host("p/a.jpg").toLocal8Bit().constData(), 0644), 0);
  Window().ShowPicture();
  EXPECT_EQ(Window().windowTitle(), "a.jpg");
  EXPECT_GT(CountColor(Window().Display().Frame()->Drawing(), QColor(255, 0, 0)), 0);
}

TEST_F(PictureDisplayTest, ViewCommandKeepsMarksButtonsAndSliderTogether) {
  MakeJpeg("p/a.jpg");
  OpenFolder();
  QAction* const buttons[] = {Window().Menus().Button(Command::Original),
                              Window().Menus().Button(Command::Fit),
                              Window().Menus().Button(Command::Scale)};
  Window().Display().ScaleSlider()->setValue(70);
  for (int view : {2, 0, 1, 1, 2, 0}) {
    SCOPED_TRACE(view);
    Window().RunCommand(ViewCommand(ViewModeOfNumber(view)));
    EXPECT_EQ(ViewNumber(Window().Display().Mode()), view);
    for (int i = 0; i <= 2; ++i) {
      EXPECT_EQ(Window().Menus().Item(ViewCommand(ViewModeOfNumber(i)))->isChecked(), i == view)
          << i;
      EXPECT_EQ(buttons[i]->isChecked(), i == view) << i;
      EXPECT_EQ(Window().Menus().PopupItem(ViewCommand(ViewModeOfNumber(i)))->isChecked(),
                i == view)
          << i;
    }
    EXPECT_EQ(Window().Display().ScaleSlider()->isEnabled(), view == 2);
    // The slider keeps its value while disabled.
    EXPECT_EQ(Window().Display().ScaleSlider()->value(), 70);
  }
}

TEST_F(PictureDisplayTest, SliderEventsShowThePictureAgain) {
  MakeJpeg("p/a.jpg", 100, 100);
  OpenFolder();
  Window().RunCommand(Command::Scale);
  Window().Display().ScaleSlider()->setValue(250);  // Change
  EXPECT_EQ(Window().Display().Image()->size(), QSize(250, 250));
  // While the thumb is dragged the picture follows the thumb's position.
  Window().Display().ScaleSlider()->setSliderDown(true);
  Window().Display().ScaleSlider()->setSliderPosition(40);
  EXPECT_EQ(Window().Display().Image()->size(), QSize(40, 40));
  EXPECT_EQ(ScaleText(), "40%");
  Window().Display().ScaleSlider()->setSliderDown(false);
}

TEST(PageBarPaletteTest, ColoursStayDistinguishableInLightAndDark) {
  QPalette light;
  light.setColor(QPalette::Window, QColor(239, 239, 239));
  light.setColor(QPalette::Highlight, QColor(48, 140, 198));
  light.setColor(QPalette::HighlightedText, Qt::white);
  light.setColor(QPalette::Dark, QColor(160, 160, 160));
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(45, 45, 45));
  dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
  dark.setColor(QPalette::HighlightedText, Qt::white);
  dark.setColor(QPalette::Dark, QColor(20, 20, 20));
  // A theme whose highlighted text is dark, on a pale highlight over white.
  QPalette paleHighlight = light;
  paleHighlight.setColor(QPalette::Window, Qt::white);
  paleHighlight.setColor(QPalette::Highlight, QColor(185, 215, 245));
  paleHighlight.setColor(QPalette::HighlightedText, QColor(20, 20, 20));
  paleHighlight.setColor(QPalette::Dark, QColor(200, 200, 200));
  // Reference values of the contrast ratio.
  EXPECT_NEAR(ContrastRatio(Qt::white, Qt::black), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio(QColor(118, 118, 118), Qt::white), 4.54, 0.01);
  for (const QPalette& p : {light, dark, paleHighlight, QApplication::palette()}) {
    const PageBarColors c = PageBarPalette(p);
    SCOPED_TRACE(c.back.name().toStdString() + " " + c.fill.name().toStdString() + " " +
                 c.text.name().toStdString());
    EXPECT_GE(ContrastRatio(c.text, c.back), 4.5);
    EXPECT_GE(ContrastRatio(c.text, c.fill), 4.5);
    // The fill shows by its lightness too, not by its hue alone.
    EXPECT_GE(ContrastRatio(c.fill, c.back), 1.5);
  }
}

// At its own size and at a set scale a resize keeps the picture, and the page
// bar and the invalid-JPEG message are drawn again for the new size: the text
// centred on the new width, the fill of the last picture up to the new end.
TEST_F(PictureDisplayTest, ResizeRedrawsPageBarAndMessageWithoutDecoding) {
  MakeJpeg("p/a.jpg", 900, 800);
  MakeJpeg("p/b.jpg", 900, 800);
  MakeFile("p/c.jpg", "no picture");
  OpenFolder();
  const PageBarColors colors = PageBarPalette(Window().Display().PageBar()->palette());
  for (int view : {0, 2}) {
    SCOPED_TRACE(view);
    Window().Display().ScaleSlider()->setValue(70);
    Window().RunCommand(ViewCommand(ViewModeOfNumber(view)));
    for (int index : {1, 2}) {
      SCOPED_TRACE(index);
      Window().resize(520, 420);
      Show(index);
      const qint64 picture = Window().Display().Image()->Picture().cacheKey();
      const QSize shown = Window().Display().Image()->size();
      Window().resize(900, 500);
      QApplication::processEvents();

      const int width = Window().Display().PageBar()->InnerSize().width();
      ASSERT_GT(width, 700);
      const QImage bar = Window().Display().PageBar()->Drawing().copy(
          QRect(QPoint(), Window().Display().PageBar()->InnerSize()));
      const QRect text = ColorBox(bar, colors.text);
      EXPECT_NEAR(text.center().x(), width / 2, 4);
      if (index == 2) {
        EXPECT_EQ(bar.pixel(width - 1, 1) | 0xff000000, colors.fill.rgb()) << "fill to the end";
      } else {
        EXPECT_NEAR(ColorBox(bar, colors.fill).right(), width * 2 / 3, 2);
      }
      // Nothing was decoded again and the picture kept its size.
      EXPECT_EQ(Window().Display().Image()->Picture().cacheKey(), picture);
      EXPECT_EQ(Window().Display().Image()->size(), shown);
      if (index == 2) {
        const QSize inner = Window().Display().Frame()->InnerSize();
        const QRect message = ColorBox(
            Window().Display().Frame()->Drawing().copy(QRect(QPoint(), inner)), QColor(255, 0, 0));
        ASSERT_FALSE(message.isEmpty());
        EXPECT_NEAR(message.center().x(), inner.width() / 2, 4);
        EXPECT_NEAR(message.center().y(), inner.height() / 2, 6);
      }
    }
  }
}
