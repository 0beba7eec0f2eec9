// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/PictureDisplay.h"

#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <algorithm>

#include "components/Contrast.h"
#include "components/DriveTool.h"
#include "components/HostNames.h"
#include "components/PictureBox.h"
#include "components/ScrollView.h"
#include "components/StatusBar.h"
#include "picture/DisplayRules.h"
#include "picture/ImageView.h"
#include "picture/JpegCheck.h"
#include "picture/JpegPicture.h"
#include "picture/PictureHolder.h"

namespace {

// How long after the last showing the decoders' kept memory is given back
// (ms): longer than the steps of someone going through pictures by hand, so
// that each step reuses the last one's memory instead of faulting in fresh
// pages, and short enough that a viewer left open soon holds only the picture.
constexpr int kReleaseMemoryDelayMs = 1500;

// Contrast the page text keeps against both parts of the bar behind it: 4.5:1,
// the level asked of body text for readers with reduced vision.
constexpr double kPageTextContrast = 4.5;

// Contrast kept between the filled part and the rest, so the fill also shows
// by its lightness and not by its hue alone.
constexpr double kPageFillContrast = 1.5;

// Black or white, whichever lies farther from `text`.
QColor AwayFrom(const QColor& text) {
  return ContrastRatio(text, Qt::black) >= ContrastRatio(text, Qt::white) ? QColor(Qt::black)
                                                                          : QColor(Qt::white);
}

// The colour nearest to `fill`, toward `away` or toward the text, that keeps
// the text's contrast and differs from `back` in lightness by the fill
// contrast; `fill` itself when no such colour lies on that line.
QColor SeparatedFill(const QColor& fill, const QColor& back, const QColor& text,
                     const QColor& away) {
  constexpr int kSteps = 64;
  for (int step = 0; step <= kSteps; ++step) {
    for (const QColor& toward : {away, text}) {
      const QColor moved = Mix(toward, fill, static_cast<double>(step) / kSteps);
      if (ContrastRatio(text, moved) >= kPageTextContrast &&
          ContrastRatio(back, moved) >= kPageFillContrast) {
        return moved;
      }
    }
  }
  return fill;
}

}  // namespace

PageBarColors PageBarPalette(const QPalette& palette) {
  // The bar stands for a title bar: the filled part takes the colour of an
  // active title bar (the highlight), the rest that of an inactive one (the
  // highlight sunk into the window colour), and the text the highlighted
  // text colour. The text runs across both parts, so each is moved away from
  // the text colour (darkened under light text, lightened under dark text)
  // until the text reads on it; the two parts keep their own hues.
  const QColor text = palette.color(QPalette::Active, QPalette::HighlightedText);
  const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
  const QColor window = palette.color(QPalette::Active, QPalette::Window);
  const QColor dark = palette.color(QPalette::Active, QPalette::Dark);
  const QColor away = AwayFrom(text);
  const QColor fill = WithContrast(highlight, {text}, away, kPageTextContrast);
  const QColor back =
      WithContrast(Mix(Mix(highlight, dark, 0.35), window, 0.8), {text}, away, kPageTextContrast);
  return {back, SeparatedFill(fill, back, text, away), text};
}

Command ViewCommand(ViewMode mode) {
  switch (mode) {
    case ViewMode::Fit:
      return Command::Fit;
    case ViewMode::Scale:
      return Command::Scale;
    case ViewMode::Original:
      break;
  }
  return Command::Original;
}

std::optional<ViewMode> ViewModeOf(Command command) {
  switch (command) {
    case Command::Original:
      return ViewMode::Original;
    case Command::Fit:
      return ViewMode::Fit;
    case Command::Scale:
      return ViewMode::Scale;
    default:
      return std::nullopt;
  }
}

PictureDisplay::PictureDisplay(Viewer& viewer, const DriveTool& drives, QWidget* parent)
    : m_Viewer(viewer), m_Drives(drives) {
  m_Slider = new QSlider(Qt::Horizontal, parent);
  m_Slider->setObjectName(QStringLiteral("sldScale"));
  m_Slider->setRange(10, 500);
  m_Slider->setValue(100);
  m_Slider->setSingleStep(1);
  m_Slider->setPageStep(10);
  m_Slider->setTickPosition(QSlider::NoTicks);
  // Change comes when the value is set, Scroll while the thumb is dragged.
  m_Slider->setTracking(false);

  m_Holder = new PictureHolder(parent);

  m_Frame = new PictureBox(parent);
  m_Frame->setObjectName(QStringLiteral("picFrame"));
  m_Frame->SetBorder(true);
  m_Frame->SetForeColor(QColor(255, 0, 0));
  m_Frame->setFocusPolicy(Qt::ClickFocus);

  m_ViewBox = new PictureBox(m_Frame);
  m_ViewBox->setObjectName(QStringLiteral("picView"));
  m_ViewBox->SetBorder(true);
  m_ViewBox->setFocusPolicy(Qt::ClickFocus);
  m_ViewBox->setGeometry(0, 0, 141, 145);

  m_Image = new ImageView(m_ViewBox);
  m_Image->setObjectName(QStringLiteral("imgView"));
  m_Image->setGeometry(0, 0, 111, 121);

  m_Page = new PictureBox(parent);
  m_Page->setObjectName(QStringLiteral("picPage"));
  m_Page->SetBorder(true);
  const PageBarColors colors = PageBarPalette(m_Page->palette());
  m_Page->SetBackColor(colors.back);
  m_Page->SetForeColor(colors.text);
  m_Page->setFocusPolicy(Qt::ClickFocus);

  m_ReleaseTimer = new QTimer(m_Frame);
  m_ReleaseTimer->setSingleShot(true);
  m_ReleaseTimer->setInterval(kReleaseMemoryDelayMs);
  QObject::connect(m_ReleaseTimer, &QTimer::timeout, [] { JpegPicture::ReleaseKeptMemory(); });
}

PictureDisplay::~PictureDisplay() = default;

void PictureDisplay::Start() {
  m_Scroll = std::make_unique<ScrollView>();
  m_Scroll->SetFrame(m_Frame);
  m_Scroll->SetView(m_ViewBox);
  m_Scroll->SetZoomHandler([this](int notches, QPoint at) { Zoom(notches, at); });
  m_Slider->setEnabled(m_View == ViewMode::Scale);
  m_Image->hide();
  m_ViewBox->SetBorder(false);
  m_Page->SetBorder(false);
}

void PictureDisplay::ShowPicture() {
  ++m_Showings;
  LoadAndLayout();
  DrawPageBar();
  m_ScalePanel->setText(ScaleText(m_Scale));
  WriteCaption();
  m_ReleaseTimer->start();
}

// Loading, scale choice and image layout. The scale needs only the picture's
// own size, which the header gives, so it is chosen before decoding; the
// decode then runs at the resolution that scale shows, in device pixels.
void PictureDisplay::LoadAndLayout() {
  PictureHolder* holder = m_Holder;
  PictureBox* frame = m_Frame;
  ImageView* image = m_Image;

  holder->resize(0, 0);
  holder->ClearPicture();
  // The picture on screen is let go first, so two decoded pictures never
  // live side by side.
  image->ClearPicture();
  frame->Cls();
  m_MessageShown = false;

  JpegPicture jpeg;
  bool opened = false;
  QString file;
  if (m_Viewer.FolderSelected() && !m_Viewer.CurrentFileName().isEmpty()) {
    file = m_Viewer.CurrentFile();
    const QString host = m_Drives.Map().ToHost(file);
    if (!host.isEmpty() && IsValidJpeg(host)) {
      opened = jpeg.Open(host);
    } else {
      m_MessageShown = true;
      PrintMessage();
    }
  }

  const QSizeF outer = frame->size();
  const QSizeF inner = frame->InnerSize();
  const int slider = m_Slider->sliderPosition();
  QSize own = opened ? jpeg.size() : QSize(0, 0);
  m_Scale = ChooseScale(m_View, outer, inner, own, opened, slider);
  if (opened) {
    const qreal dpr = image->devicePixelRatioF();
    const QSize shown = ScaledSize(own, m_Scale);
    ++m_Decodes;
    m_LastDecoded = file;
    const QImage decoded =
        jpeg.Decode(QSize(qCeil(shown.width() * dpr), qCeil(shown.height() * dpr)));
    holder->SetPicture(decoded, own);
    if (decoded.isNull()) {
      // A file the decoder refuses shows as an empty holder does.
      own = QSize(0, 0);
      m_Scale = ChooseScale(m_View, outer, inner, own, false, slider);
    }
  }
  holder->AutoSize();

  image->hide();
  image->resize(ScaledSize(holder->OwnSize(), m_Scale));
  image->SetPicture(holder->Picture());
  m_ViewBox->move(0, 0);
  m_ViewBox->resize(image->size());
  if (m_Scroll) {
    m_Scroll->UpdateView();
    // A zoom keeps its point of the picture where it was on screen.
    if (m_ZoomAnchor) m_Scroll->ScrollToPlace(m_ZoomAnchor->fraction, m_ZoomAnchor->point);
  }
  m_ZoomAnchor.reset();
  image->show();
  holder->ClearPicture();
}

void PictureDisplay::PrintMessage() {
  PictureBox* frame = m_Frame;
  const QString message = QString::fromUtf16(kInvalidJpegText);
  m_MessageDrawnFor = frame->InnerSize();
  frame->SetTextPos(CentredTextPos(m_MessageDrawnFor, frame->TextSize(message)));
  frame->Print(message);
}

void PictureDisplay::DrawPageBar() {
  const int count = m_Viewer.FileCount();
  m_PageShown = count >= 1 && m_Viewer.FolderSelected();
  m_PageIndex = m_Viewer.FileIndex();
  m_PageCount = count;
  PaintPageBar();
}

// Draws the page bar for its current size from the position the last showing
// took from the file list.
void PictureDisplay::PaintPageBar() {
  PictureBox* bar = m_Page;
  bar->Cls();
  const QSize inner = bar->InnerSize();
  m_PageDrawnFor = inner;
  if (!m_PageShown) return;
  const QString text = PageText(m_PageIndex, m_PageCount);
  const PageBarColors colors = PageBarPalette(bar->palette());
  bar->FillRect(QRect(0, 0, PageFillWidth(inner.width(), m_PageIndex, m_PageCount), inner.height()),
                colors.fill);
  bar->SetTextPos(CentredTextPos(inner, bar->TextSize(text)));
  bar->Print(text);
}

void PictureDisplay::RedrawForNewSize() {
  if (m_Page->InnerSize() != m_PageDrawnFor) PaintPageBar();
  // The message is all the frame's drawing shows: the picture lies in the
  // image element above it, untouched here.
  if (m_MessageShown && m_Frame->InnerSize() != m_MessageDrawnFor) {
    m_Frame->Cls();
    PrintMessage();
  }
}

void PictureDisplay::WriteCaption() {
  QString caption;
  if (m_Viewer.FolderSelected()) caption = HostNames::Readable(m_Viewer.CurrentFileName());
  if (caption.isEmpty()) caption = QStringLiteral("(表示なし)");
  // Qt reads "[*]" in a window title as the window-modified mark and drops
  // it; a doubled one stands for the text itself.
  caption.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  m_Frame->window()->setWindowTitle(caption);
}

void PictureDisplay::mnuV_Click(int index) {
  const std::optional<Command> command = CommandAt(MenuId::View, index);
  if (!command || !m_Viewer.ItemEnabled(MenuId::View, index)) {
    m_Viewer.RefreshCommands();
    return;
  }
  if (const std::optional<ViewMode> view = ViewModeOf(*command)) {
    for (const Command mode : {Command::Original, Command::Fit, Command::Scale}) {
      m_Viewer.SetItemChecked(mode, false);
    }
    m_Viewer.SetItemChecked(*command, true);
    m_Slider->setEnabled(*command == Command::Scale);
    m_Viewer.SetButtonChecked(*command, true);
    m_View = *view;
  } else {
    // ToolBar, PageBar, StatusBar: the item's mark and its bar go together.
    const bool shown = !m_Viewer.ItemChecked(*command);
    m_Viewer.SetItemChecked(*command, shown);
    m_Viewer.SetBarVisible(*command, shown);
  }
  // Through the viewer, which shows once what the command and the layout
  // after it ask for.
  m_Viewer.ShowPicture();
  m_Viewer.Resize();
  m_Viewer.RefreshCommands();
}

void PictureDisplay::sldScale_Change() {
  m_Viewer.ShowPicture();
  m_Viewer.RefreshCommands();
}

void PictureDisplay::Zoom(int steps, std::optional<QPoint> at) {
  // The slider's own value in the scale mode; elsewhere the scale on screen, so that switching
  // modes does not make the picture jump (without a picture, the slider's value again).
  const int from =
      m_View == ViewMode::Scale || m_Scale <= 0 ? m_Slider->value() : ShownPercent(m_Scale);
  const std::optional<int> to = ZoomedPercent(from, steps);
  if (!to) return;
  const QPoint point = at ? *at : (m_Scroll ? m_Scroll->VisibleRect().center() : QPoint());
  const QPointF fraction = m_Scroll ? m_Scroll->ViewFraction(point) : QPointF();
  {
    // The picture is shown once, below, at the new value.
    const QSignalBlocker quiet(m_Slider);
    m_Slider->setValue(*to);
  }
  // The showing that follows, now or at the end of the user's action, places it.
  m_ZoomAnchor = ZoomAnchor{fraction, point};
  if (m_View == ViewMode::Scale) {
    sldScale_Change();
  } else {
    m_Viewer.RunCommand(Command::Scale);
  }
}

void PictureDisplay::sldScale_Scroll() {
  m_Viewer.ShowPicture();
  m_Viewer.RefreshCommands();
}
