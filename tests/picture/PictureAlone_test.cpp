// SPDX-License-Identifier: GPL-3.0-or-later
// Showing pictures with only the picture side's own elements (the frame,
// the view, the image element, the holder, the page bar, the slider, made
// under a plain window and placed where the main window's layout puts them)
// and the scale panel, behind a fake viewer that names the current file:
// the check and its message, the scale by view mode, the page bar, the
// scale text and the caption, large pictures and zoom. The window tests
// (PictureDisplay_test.cpp) check the same side wired into the real window.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QSet>
#include <QSlider>
#include <QStyle>
#include <QStyleOption>
#include <QTemporaryDir>

#include "components/DriveTool.h"
#include "components/PictureBox.h"
#include "components/ScrollView.h"
#include "components/StatusBar.h"
#include "picture/ImageView.h"
#include "picture/JpegTestEncoder.h"
#include "picture/PictureDisplay.h"
#include "picture/PictureHolder.h"
#include "support/TestSupport.h"
#include "viewer/FakeViewer.h"

namespace {

using support::ColorBox;
using support::CountColor;

// The fake viewer, handing the showing back to the picture side as the
// window does.
class PictureViewer : public FakeViewer {
 public:
  PictureDisplay* display = nullptr;
  void ShowPicture() override {
    FakeViewer::ShowPicture();
    if (display) display->ShowPicture();
  }
};

}  // namespace

class PictureAloneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_Root.isValid());
    m_Drives.SetDriveMap(DriveMap(m_Root.path(), {}));
    m_Window.resize(481, 396);
    m_Display = std::make_unique<PictureDisplay>(m_Viewer, m_Drives, &m_Window);
    m_Viewer.display = m_Display.get();
    // Where the window's first layout puts them, with its fonts.
    Frame()->setGeometry(111, 27, 370, 319);
    Frame()->setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 18, QFont::Bold));
    m_Display->PageBar()->setGeometry(0, 346, 481, 25);
    m_Display->PageBar()->setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 12, QFont::Bold));
    m_Display->SetScalePanel(
        m_Bar.AddPanel(QStringLiteral("Scale"), Qt::AlignHCenter, true, 60, 60));
    m_Display->Start();
    m_Window.show();
    QApplication::processEvents();
    m_Viewer.folderSelected = false;
    m_Display->ShowPicture();
  }

  // Host path of a file below the drive root.
  QString Host(const QString& relative) const { return m_Root.filePath(relative); }
  // Writes a small real JPEG of one colour.
  void MakeJpeg(const QString& relative, int width = 64, int height = 48,
                QColor color = QColor(40, 120, 200)) {
    support::WriteJpeg(Host(relative), width, height, color);
  }
  void MakeFile(const QString& relative, const QByteArray& bytes) {
    support::WriteFile(Host(relative), bytes);
  }

  // The folder "p" as the file list holds it: its files in name order.
  void OpenFolder() {
    m_Files = QDir(Host("p")).entryList(QDir::Files, QDir::Name);
    Show(0);
  }
  // Makes the file at `index` current, as the file list's click does.
  void Show(int index) {
    m_Viewer.folderSelected = true;
    m_Viewer.fileCount = static_cast<int>(m_Files.size());
    m_Viewer.fileIndex = index;
    m_Viewer.currentFileName = m_Files.value(index);
    m_Viewer.currentFile = QStringLiteral("C:\\p\\") + m_Viewer.currentFileName;
    m_Display->ShowPicture();
  }
  // The ".." item selected: no folder for the file list.
  void Deselect() {
    m_Viewer.folderSelected = false;
    m_Display->ShowPicture();
  }
  // A View command, as its menu item runs it.
  void View(Command command) { m_Display->mnuV_Click(DefOf(command).item); }
  PictureDisplay& Display() { return *m_Display; }
  PictureBox* Frame() { return m_Display->Frame(); }
  QString Title() const { return m_Window.windowTitle(); }
  QString ScaleText() const { return m_Display->ScalePanel()->text(); }

  QTemporaryDir m_Root;
  DriveTool m_Drives{DriveMap(QStringLiteral("/"), {})};
  QWidget m_Window;
  StatusBar m_Bar;
  PictureViewer m_Viewer;
  QStringList m_Files;
  std::unique_ptr<PictureDisplay> m_Display;
};

TEST(ViewModes, TheirCommandsAndSavedNumbers) {
  for (const ViewMode mode : {ViewMode::Original, ViewMode::Fit, ViewMode::Scale}) {
    EXPECT_EQ(ViewModeOf(ViewCommand(mode)), mode);
    EXPECT_EQ(ViewModeOfNumber(ViewNumber(mode)), mode);
  }
  EXPECT_EQ(ViewModeOf(Command::ToolBar), std::nullopt);
  EXPECT_EQ(ViewNumber(ViewMode::Original), 0);
  EXPECT_EQ(ViewNumber(ViewMode::Fit), 1);
  EXPECT_EQ(ViewNumber(ViewMode::Scale), 2);
  for (const int outside : {-1, 3, 7}) EXPECT_EQ(ViewModeOfNumber(outside), ViewMode::Original);
}

TEST_F(PictureAloneTest, ShowsTheFirstPictureAtItsOwnSize) {
  MakeJpeg("p/a.jpg", 120, 90);
  MakeJpeg("p/b.jpg", 60, 40);
  OpenFolder();
  EXPECT_EQ(Title(), "a.jpg");
  EXPECT_EQ(Display().Image()->size(), QSize(120, 90));
  EXPECT_TRUE(Display().Image()->HasPicture());
  EXPECT_TRUE(Display().Image()->isVisibleTo(Display().Frame()));
  // The view sits at the top-left corner of the frame's inner area.
  EXPECT_EQ(Display().View()->geometry(),
            QRect(Display().Frame()->contentsRect().topLeft(), QSize(120, 90)));
  EXPECT_EQ(ScaleText(), "100%");
  // The holder lets go of the picture once the image element has it.
  EXPECT_FALSE(Display().Holder()->HasPicture());
  Show(1);
  EXPECT_EQ(Title(), "b.jpg");
  EXPECT_EQ(Display().Image()->size(), QSize(60, 40));
}

TEST_F(PictureAloneTest, FailedCheckShowsTheMessageCentred) {
  MakeFile("p/bad.jpg", "this is no picture at all");
  OpenFolder();
  EXPECT_EQ(Title(), "bad.jpg");
  EXPECT_EQ(Display().Image()->size(), QSize(0, 0));
  const QImage& drawing = Display().Frame()->Drawing();
  const QRect box = ColorBox(drawing, QColor(255, 0, 0));
  ASSERT_FALSE(box.isEmpty());
  const QSize inner = Display().Frame()->InnerSize();
  // Centred within a few pixels (glyph ink lies inside the text's box).
  EXPECT_NEAR(box.center().x(), inner.width() / 2, 4);
  EXPECT_NEAR(box.center().y(), inner.height() / 2, 6);
  // The bar and the caption still show the file's place.
  EXPECT_EQ(ScaleText(), "100%");
  View(Command::Fit);
  EXPECT_EQ(ScaleText(), "0%");
  EXPECT_GT(CountColor(Display().Frame()->Drawing(), QColor(255, 0, 0)), 20);
}

TEST_F(PictureAloneTest, WhatThePictureAreaShows) {
  struct Case {
    const char* name;
    QByteArray bytes;
    bool message;
  } cases[] = {
      {"four.jpg", QByteArray("\xFF\xD8\xFF\xD9", 4), true},
      // Passes the marker check, refused by the decoder: nothing at all.
      {"five.jpg", QByteArray("\xFF\xD8\x00\xFF\xD9", 5), false},
      {"png.jpg", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), true},
      // Decoded in part, then given up with an error: nothing either.
      {"stops.jpg", JpegsThatFailAfterAWarning().front().bytes, false},
  };
  for (const Case& c : cases) MakeFile(QStringLiteral("p/") + c.name, c.bytes);
  OpenFolder();
  for (int i = 0; i < static_cast<int>(m_Files.size()); ++i) {
    Show(i);
    const QString name = m_Viewer.currentFileName;
    SCOPED_TRACE(name.toStdString());
    const Case* c = nullptr;
    for (const Case& k : cases) c = name == QLatin1String(k.name) ? &k : c;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(CountColor(Display().Frame()->Drawing(), QColor(255, 0, 0)) > 0, c->message);
    EXPECT_EQ(Display().Image()->size(), QSize(0, 0));
    EXPECT_EQ(Title(), name);
  }
  // Fitted, none of them has a size to fit: the scale of an empty holder.
  View(Command::Fit);
  for (int i = 0; i < static_cast<int>(m_Files.size()); ++i) {
    Show(i);
    EXPECT_EQ(ScaleText(), "0%") << m_Viewer.currentFileName.toStdString();
  }
}

TEST_F(PictureAloneTest, EveryShowingReadsTheFileAgain) {
  MakeJpeg("p/a.jpg", 80, 60);
  OpenFolder();
  EXPECT_EQ(Display().Image()->size(), QSize(80, 60));
  MakeJpeg("p/a.jpg", 50, 30);
  Display().ShowPicture();
  EXPECT_EQ(Display().Image()->size(), QSize(50, 30));
  QFile::remove(Host("p/a.jpg"));
  Display().ShowPicture();
  EXPECT_EQ(Display().Image()->size(), QSize(0, 0));
  EXPECT_GT(CountColor(Display().Frame()->Drawing(), QColor(255, 0, 0)), 0);
  EXPECT_FALSE(QFile::exists(Host("p/a.jpg")));  // nothing is created in its place
}

TEST_F(PictureAloneTest, ScaleByViewMode) {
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
    Display().ScaleSlider()->setValue(c.slider);
    View(ViewCommand(ViewModeOfNumber(c.view)));
    EXPECT_EQ(Display().Image()->size(), c.size);
    EXPECT_EQ(ScaleText(), c.text);
  }
  // Fit: the whole picture inside the inner area, touching one side.
  View(Command::Fit);
  const QSize inner = Display().Frame()->InnerSize();
  const QSize shown = Display().Image()->size();
  EXPECT_LE(shown.width(), inner.width());
  EXPECT_LE(shown.height(), inner.height());
  EXPECT_TRUE(shown.width() == inner.width() || shown.height() == inner.height());
  EXPECT_EQ(ScaleText(),
            QString::number(
                int(std::min(double(inner.width()) / 200, double(inner.height()) / 100) * 100)) +
                "%");
}

TEST_F(PictureAloneTest, PageBarAndCaption) {
  for (int i = 0; i < 10; ++i) MakeJpeg(QStringLiteral("p/%1.jpg").arg(i), 16, 16);
  OpenFolder();
  const PageBarColors colors = PageBarPalette(Display().PageBar()->palette());
  const QImage& bar = Display().PageBar()->Drawing();
  const int width = Display().PageBar()->InnerSize().width();
  auto filledAt = [&](int x) { return (bar.pixel(x, 1) | 0xff000000) == colors.fill.rgb(); };
  Show(2);
  // The left 3/10 is filled, the rest shows the background.
  EXPECT_TRUE(filledAt(width * 3 / 10 - 2));
  EXPECT_FALSE(filledAt(width * 3 / 10 + 2));
  EXPECT_EQ(Title(), "2.jpg");
  Show(9);
  EXPECT_TRUE(filledAt(width - 1));
  // Fill, background and text stay apart.
  EXPECT_NE(colors.fill, colors.back);
  EXPECT_NE(colors.text, colors.back);
  EXPECT_NE(colors.text, colors.fill);

  // The parent item selected: the bar is blank and nothing is named.
  Deselect();
  EXPECT_EQ(Title(), "(表示なし)");
  EXPECT_EQ(CountColor(Display().PageBar()->Drawing(), colors.fill), 0);
  EXPECT_EQ(Display().Image()->size(), QSize(0, 0));
}

// At 500 % the view surface is five times the picture's size; nothing the
// size of the view is ever allocated, only the picture itself.
TEST_F(PictureAloneTest, ZoomAllocatesNothingTheSizeOfTheView) {
  MakeJpeg("p/a.jpg", 1600, 1200);
  OpenFolder();
  Display().ScaleSlider()->setValue(500);
  View(Command::Scale);
  EXPECT_EQ(Display().Image()->size(), QSize(8000, 6000));
  EXPECT_EQ(Display().View()->size(), QSize(8000, 6000));
  EXPECT_TRUE(Display().View()->Drawing().isNull());
  EXPECT_EQ(Display().Image()->Picture().size(), QSize(1600, 1200));
  // Painting what the frame shows works from the picture alone.
  QImage shot(Display().Frame()->size(), QImage::Format_RGB32);
  Display().Frame()->render(&shot);
  EXPECT_EQ(QColor(shot.pixel(shot.width() / 2, shot.height() / 2)).blue() > 150, true);
}

// A picture larger than the frame, at its own size and at a set scale, and
// the frame painted at device pixel ratios 1, 1.5 and 2: every device pixel
// of the frame is painted, the picture stays inside the inner area left by
// the scroll bars, and the square where the bars meet is drawn as a scroll
// view draws it.
TEST_F(PictureAloneTest, LargePictureStaysInsideTheFrame) {
  const QColor pictureColor(220, 30, 160);
  MakeJpeg("p/a.jpg", 900, 800, pictureColor);
  OpenFolder();
  auto nearPicture = [&](QRgb c) {
    return std::abs(qRed(c) - pictureColor.red()) < 40 &&
           std::abs(qGreen(c) - pictureColor.green()) < 40 &&
           std::abs(qBlue(c) - pictureColor.blue()) < 40;
  };
  constexpr QRgb kUnpainted = 0xFF00FF00;
  PictureBox* frame = Display().Frame();
  ScrollView* scroll = Display().Scroll();
  for (int view : {0, 2}) {
    Display().ScaleSlider()->setValue(130);
    View(ViewCommand(ViewModeOfNumber(view)));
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
