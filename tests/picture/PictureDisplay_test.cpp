// Showing pictures in the real window: the check and its message, the scale
// by view mode, the page bar, the scale text and the caption.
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

namespace {

// Counts the pixels of one colour in a drawing.
int CountColor(const QImage& image, QColor color) {
  int n = 0;
  const QRgb want = color.rgb();
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) n += (line[x] | 0xff000000) == want;
  }
  return n;
}

// The bounding box of a colour in a drawing.
QRect ColorBox(const QImage& image, QColor color) {
  QRect box;
  const QRgb want = color.rgb();
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if ((image.pixel(x, y) | 0xff000000) == want) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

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

TEST_F(PictureDisplayTest, ShowsTheFirstPictureAtItsOwnSize) {
  MakeJpeg("p/a.jpg", 120, 90);
  MakeJpeg("p/b.jpg", 60, 40);
  OpenFolder();
  EXPECT_EQ(Window().windowTitle(), "a.jpg");
  EXPECT_EQ(Window().Display().Image()->size(), QSize(120, 90));
  EXPECT_TRUE(Window().Display().Image()->HasPicture());
  EXPECT_TRUE(Window().Display().Image()->isVisibleTo(Window().Display().Frame()));
  // The view sits at the top-left corner of the frame's inner area.
  EXPECT_EQ(Window().Display().View()->geometry(),
            QRect(Window().Display().Frame()->contentsRect().topLeft(), QSize(120, 90)));
  EXPECT_EQ(ScaleText(), "100%");
  EXPECT_EQ(Window().Folders().PathPanel()->text(), Key("p"));
  // The holder lets go of the picture once the image element has it.
  EXPECT_FALSE(Window().Display().Holder()->HasPicture());
  Show(1);
  EXPECT_EQ(Window().windowTitle(), "b.jpg");
  EXPECT_EQ(Window().Display().Image()->size(), QSize(60, 40));
}

TEST_F(PictureDisplayTest, FailedCheckShowsTheMessageCentred) {
  MakeFile("p/bad.jpg", "this is no picture at all");
  OpenFolder();
  EXPECT_EQ(Window().windowTitle(), "bad.jpg");
  EXPECT_EQ(Window().Display().Image()->size(), QSize(0, 0));
  const QImage& drawing = Window().Display().Frame()->Drawing();
  const QRect box = ColorBox(drawing, QColor(255, 0, 0));
  ASSERT_FALSE(box.isEmpty());
  const QSize inner = Window().Display().Frame()->InnerSize();
  // Centred within a few pixels (glyph ink lies inside the text's box).
  EXPECT_NEAR(box.center().x(), inner.width() / 2, 4);
  EXPECT_NEAR(box.center().y(), inner.height() / 2, 6);
  // The bar and the caption still show the file's place.
  EXPECT_EQ(ScaleText(), "100%");
  Window().RunCommand(Command::Fit);
  EXPECT_EQ(ScaleText(), "0%");
  EXPECT_GT(CountColor(Window().Display().Frame()->Drawing(), QColor(255, 0, 0)), 20);
}

TEST_F(PictureDisplayTest, WhatThePictureAreaShows) {
  struct Case {
    const char* name;
    QByteArray bytes;
    bool message;
  } cases[] = {
      {"four.jpg", QByteArray("\xFF\xD8\xFF\xD9", 4), true},
      // Passes the marker check, refused by the decoder: nothing at all.
      {"five.jpg", QByteArray("\xFF\xD8\x00\xFF\xD9", 5), false},
      {"png.jpg", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), true},
  };
  for (const Case& c : cases) MakeFile(QStringLiteral("p/") + c.name, c.bytes);
  OpenFolder();
  for (int i = 0; i < Window().Sequence().Files()->ListCount(); ++i) {
    Show(i);
    const QString name = Window().Sequence().Files()->FileName();
    SCOPED_TRACE(name.toStdString());
    const Case* c = nullptr;
    for (const Case& k : cases) c = name == QLatin1String(k.name) ? &k : c;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(CountColor(Window().Display().Frame()->Drawing(), QColor(255, 0, 0)) > 0, c->message);
    EXPECT_EQ(Window().Display().Image()->size(), QSize(0, 0));
    EXPECT_EQ(Window().windowTitle(), name);
  }
}

TEST_F(PictureDisplayTest, EveryShowingReadsTheFileAgain) {
  MakeJpeg("p/a.jpg", 80, 60);
  OpenFolder();
  EXPECT_EQ(Window().Display().Image()->size(), QSize(80, 60));
  MakeJpeg("p/a.jpg", 50, 30);
  Window().ShowPicture();
  EXPECT_EQ(Window().Display().Image()->size(), QSize(50, 30));
  QFile::remove(Host("p/a.jpg"));
  Window().ShowPicture();
  EXPECT_EQ(Window().Display().Image()->size(), QSize(0, 0));
  EXPECT_GT(CountColor(Window().Display().Frame()->Drawing(), QColor(255, 0, 0)), 0);
  EXPECT_FALSE(QFile::exists(Host("p/a.jpg")));  // nothing is created in its place
}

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

TEST_F(PictureDisplayTest, ScaleByViewMode) {
  MakeJpeg("p/a.jpg", 200, 100);
  OpenFolder();
  struct Case {
    int view;
    int slider;
    QSize size;
    const char* text;
  } cases[] = {
      {0, 100, {200, 100}, "100%"}, {2, 10, {20, 10}, "10%"},     {2, 500, {1000, 500}, "500%"},
      {2, 29, {58, 29}, "28%"},     {2, 150, {300, 150}, "150%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.view << " " << c.slider);
    Window().Display().ScaleSlider()->setValue(c.slider);
    Window().RunCommand(ViewCommand(c.view));
    EXPECT_EQ(Window().Display().Image()->size(), c.size);
    EXPECT_EQ(ScaleText(), c.text);
  }
  // Fit: the whole picture inside the inner area, touching one side.
  Window().RunCommand(Command::Fit);
  const QSize inner = Window().Display().Frame()->InnerSize();
  const QSize shown = Window().Display().Image()->size();
  EXPECT_LE(shown.width(), inner.width());
  EXPECT_LE(shown.height(), inner.height());
  EXPECT_TRUE(shown.width() == inner.width() || shown.height() == inner.height());
  EXPECT_EQ(ScaleText(),
            QString::number(
                int(std::min(double(inner.width()) / 200, double(inner.height()) / 100) * 100)) +
                "%");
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
    Window().RunCommand(ViewCommand(view));
    EXPECT_EQ(Window().Display().ViewMode(), view);
    for (int i = 0; i <= 2; ++i) {
      EXPECT_EQ(Window().Menus().Item(ViewCommand(i))->isChecked(), i == view) << i;
      EXPECT_EQ(buttons[i]->isChecked(), i == view) << i;
      EXPECT_EQ(Window().Menus().PopupItem(ViewCommand(i))->isChecked(), i == view) << i;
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

TEST_F(PictureDisplayTest, PageBarAndCaption) {
  for (int i = 0; i < 10; ++i) MakeJpeg(QStringLiteral("p/%1.jpg").arg(i), 16, 16);
  OpenFolder();
  const PageBarColors colors = PageBarPalette(Window().Display().PageBar()->palette());
  const QImage& bar = Window().Display().PageBar()->Drawing();
  const int width = Window().Display().PageBar()->InnerSize().width();
  auto filledAt = [&](int x) { return (bar.pixel(x, 1) | 0xff000000) == colors.fill.rgb(); };
  Show(2);
  // The left 3/10 is filled, the rest shows the background.
  EXPECT_TRUE(filledAt(width * 3 / 10 - 2));
  EXPECT_FALSE(filledAt(width * 3 / 10 + 2));
  EXPECT_EQ(Window().windowTitle(), "2.jpg");
  Show(9);
  EXPECT_TRUE(filledAt(width - 1));
  // Fill, background and text stay apart.
  EXPECT_NE(colors.fill, colors.back);
  EXPECT_NE(colors.text, colors.back);
  EXPECT_NE(colors.text, colors.fill);

  // The parent item selected: the bar is blank and nothing is named.
  ClickItem("..");
  EXPECT_EQ(Window().windowTitle(), "(表示なし)");
  EXPECT_EQ(CountColor(Window().Display().PageBar()->Drawing(), colors.fill), 0);
  EXPECT_EQ(Window().Display().Image()->size(), QSize(0, 0));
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

// At 500 % the view surface is five times the picture's size; nothing the
// size of the view is ever allocated, only the picture itself.
TEST_F(PictureDisplayTest, ZoomAllocatesNothingTheSizeOfTheView) {
  MakeJpeg("p/a.jpg", 1600, 1200);
  OpenFolder();
  Window().Display().ScaleSlider()->setValue(500);
  Window().RunCommand(Command::Scale);
  EXPECT_EQ(Window().Display().Image()->size(), QSize(8000, 6000));
  EXPECT_EQ(Window().Display().View()->size(), QSize(8000, 6000));
  EXPECT_TRUE(Window().Display().View()->Drawing().isNull());
  EXPECT_EQ(Window().Display().Image()->Picture().size(), QSize(1600, 1200));
  // Painting what the frame shows works from the picture alone.
  QImage shot(Window().Display().Frame()->size(), QImage::Format_RGB32);
  Window().Display().Frame()->render(&shot);
  EXPECT_EQ(QColor(shot.pixel(shot.width() / 2, shot.height() / 2)).blue() > 150, true);
}

// A picture larger than the frame, at its own size and at a set scale, and
// the frame painted at device pixel ratios 1, 1.5 and 2: every device pixel
// of the frame is painted, the picture stays inside the inner area left by
// the scroll bars, and the square where the bars meet is drawn as a scroll
// view draws it.
TEST_F(PictureDisplayTest, LargePictureStaysInsideTheFrame) {
  const QColor pictureColor(220, 30, 160);
  MakeJpeg("p/a.jpg", 900, 800, pictureColor);
  OpenFolder();
  auto nearPicture = [&](QRgb c) {
    return std::abs(qRed(c) - pictureColor.red()) < 40 &&
           std::abs(qGreen(c) - pictureColor.green()) < 40 &&
           std::abs(qBlue(c) - pictureColor.blue()) < 40;
  };
  constexpr QRgb kUnpainted = 0xFF00FF00;
  PictureBox* frame = Window().Display().Frame();
  ScrollView* scroll = Window().Display().Scroll();
  for (int view : {0, 2}) {
    Window().Display().ScaleSlider()->setValue(130);
    Window().RunCommand(ViewCommand(view));
    ASSERT_TRUE(scroll->HorizontalBar()->isVisible());
    ASSERT_TRUE(scroll->VerticalBar()->isVisible());
    // The picture's own area as the bars leave it, and the bars' corner.
    const QRect inner = frame->contentsRect();
    const QRect shown(inner.topLeft(), QSize(scroll->VerticalBar()->x() - inner.x(),
                                             scroll->HorizontalBar()->y() - inner.y()));
    const QRect corner(scroll->VerticalBar()->x(), scroll->HorizontalBar()->y(),
                       scroll->VerticalBar()->width(), scroll->HorizontalBar()->height());
    for (int step : {0, 1}) {
      scroll->HorizontalBar()->setValue(step * scroll->HorizontalBar()->maximum() / 2);
      scroll->VerticalBar()->setValue(step * scroll->VerticalBar()->maximum() / 2);
      for (double ratio : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(testing::Message()
                     << "view " << view << " step " << step << " ratio " << ratio);
        // The colours the style gives a scroll area's corner of that size.
        QImage reference(corner.size() * ratio, QImage::Format_RGB32);
        reference.setDevicePixelRatio(ratio);
        reference.fill(frame->palette().color(QPalette::Window));
        {
          QPainter p(&reference);
          QStyleOption option;
          option.initFrom(frame);
          option.rect = QRect(QPoint(), corner.size());
          frame->style()->drawPrimitive(QStyle::PE_PanelScrollAreaCorner, &option, &p, frame);
        }
        QSet<QRgb> cornerColors;
        for (int y = 0; y < reference.height(); ++y)
          for (int x = 0; x < reference.width(); ++x) cornerColors.insert(reference.pixel(x, y));
        QImage shot(frame->size() * ratio, QImage::Format_RGB32);
        shot.setDevicePixelRatio(ratio);
        shot.fill(kUnpainted);
        frame->render(&shot);
        int unpainted = 0, outside = 0, inside = 0, cornerWrong = 0;
        for (int y = 0; y < shot.height(); ++y) {
          for (int x = 0; x < shot.width(); ++x) {
            const QRgb c = shot.pixel(x, y);
            unpainted += c == kUnpainted;
            // The device pixel's extent in the frame's units.
            const QRectF px(x / ratio, y / ratio, 1 / ratio, 1 / ratio);
            if (QRectF(shown).contains(px)) {
              inside += nearPicture(c);
            } else if (!QRectF(shown).intersects(px)) {
              outside += nearPicture(c);
              if (QRectF(corner).contains(px)) {
                // Pixel for pixel where the corner lies on whole device
                // pixels, by colour where it does not.
                const QPoint at = QPoint(x, y) - (QPointF(corner.topLeft()) * ratio).toPoint();
                cornerWrong += ratio == std::floor(ratio) ? c != reference.pixel(at)
                                                          : !cornerColors.contains(c);
              }
            }
          }
        }
        EXPECT_EQ(unpainted, 0);
        EXPECT_EQ(outside, 0) << "picture outside the inner area";
        EXPECT_EQ(cornerWrong, 0);
        EXPECT_GT(inside, shown.width() * shown.height() * ratio * ratio * 0.9);
      }
    }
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
    Window().RunCommand(ViewCommand(view));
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
