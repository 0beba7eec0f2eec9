// SPDX-License-Identifier: GPL-3.0-or-later
// Putting the current picture on screen: the JPEG check, decoding at the
// scale the view mode needs, the image layout, the page bar, the scale text
// and the window caption; and the commands that change how a picture is
// shown (the View menu and the scale slider). Owns the picture's elements:
// the frame picFrame with its scroll bars, the view surface picView and the
// image element imgView in it, the unseen holder picOrg, the page bar
// picPage, the scale slider sldScale and the status panel pnlScale; and the
// view mode. It learns the current file through the Viewer's queries.
#pragma once

#include <QColor>
#include <QPalette>
#include <QPoint>
#include <QPointF>
#include <memory>
#include <optional>

#include "components/Contrast.h"
#include "picture/DisplayRules.h"
#include "viewer/Viewer.h"

class DriveTool;
class ImageView;
class PictureBox;
class PictureHolder;
class QSlider;
class QWidget;
class ScrollView;
class StatusPanel;

class QTimer;
class PictureDisplay {
 public:
  // Creates the picture's elements as children of `parent` (which must not
  // be null and owns them; the window moves the slider into its band bar).
  // Files map through `drives`, which must outlive this.
  PictureDisplay(Viewer& viewer, const DriveTool& drives, QWidget* parent);
  ~PictureDisplay();
  PictureDisplay(const PictureDisplay&) = delete;
  PictureDisplay& operator=(const PictureDisplay&) = delete;

  // Start-up, once the window is composed: the frame gets its scroll bars,
  // the slider is enabled in the scale mode only, the image element is
  // hidden until a picture shows, and the view and page bar lose their
  // borders.
  void Start();

  // The elements, for the window to place and wire and for tests.
  PictureBox* Frame() const { return m_Frame; }
  PictureBox* View() const { return m_ViewBox; }
  ImageView* Image() const { return m_Image; }
  PictureBox* PageBar() const { return m_Page; }
  PictureHolder* Holder() const { return m_Holder; }
  QSlider* ScaleSlider() const { return m_Slider; }
  // The frame's scroll bars; null before Start.
  ScrollView* Scroll() const { return m_Scroll.get(); }

  // Shows the file list's current file by the view mode. Every call checks and
  // decodes the file again; no failure reaches the caller.
  void ShowPicture();
  // How many showings ran and how many of them decoded a file, since the
  // picture side was made; and the file (in the system's form) the last
  // decode read. For tests that check how often a user's action decodes.
  int Showings() const { return m_Showings; }
  int Decodes() const { return m_Decodes; }
  const QString& LastDecoded() const { return m_LastDecoded; }
  // The View command: 0 to 2 choose the view mode, 4 to 6 show or hide the
  // band bar, the page bar and the status bar. It and the slider's handlers
  // ask the viewer for the showing (Viewer::ShowPicture), which the window
  // does once for the whole action.
  void mnuV_Click(int index);
  void sldScale_Change();
  void sldScale_Scroll();
  // The zoom keys and Ctrl+wheel: `steps` of the slider's large step (positive larger), in the
  // scale mode, which the View command's third item is chosen for first, from the scale shown
  // at that moment. The point `at` of the frame (the middle of what shows when none) keeps
  // showing the same point of the picture, as far as the scroll bars reach.
  void Zoom(int steps, std::optional<QPoint> at = std::nullopt);
  ViewMode Mode() const { return m_View; }
  // Start-up: the saved mode, before the View command applies it.
  void SetViewMode(ViewMode view) { m_View = view; }
  // The status panel that shows the scale (pnlScale); null before start-up
  // has composed the status bar.
  StatusPanel* ScalePanel() const { return m_ScalePanel; }
  void SetScalePanel(StatusPanel* panel) { m_ScalePanel = panel; }

  // After the layout has given the frame or the page bar another size: draws
  // what the last showing drew on them (the invalid-JPEG message, the page
  // bar) again for the new size. Nothing is decoded and nothing else changes.
  void RedrawForNewSize();

 private:
  void LoadAndLayout();
  void DrawPageBar();
  void PaintPageBar();
  void PrintMessage();
  void WriteCaption();

  Viewer& m_Viewer;
  const DriveTool& m_Drives;
  PictureHolder* m_Holder = nullptr;
  PictureBox* m_Frame = nullptr;
  PictureBox* m_ViewBox = nullptr;
  ImageView* m_Image = nullptr;
  PictureBox* m_Page = nullptr;
  QSlider* m_Slider = nullptr;
  std::unique_ptr<ScrollView> m_Scroll;
  ViewMode m_View = ViewMode::Original;
  StatusPanel* m_ScalePanel = nullptr;
  double m_Scale = 0;
  // Where the next showing scrolls to after a zoom: the view's point at
  // `fraction` of its size goes to `point` of the frame.
  struct ZoomAnchor {
    QPointF fraction;
    QPoint point;
  };
  std::optional<ZoomAnchor> m_ZoomAnchor;
  // Runs once the showings pause: the decoders' kept memory goes back.
  QTimer* m_ReleaseTimer = nullptr;
  int m_Showings = 0;
  int m_Decodes = 0;
  QString m_LastDecoded;
  // What the last showing drew, and for which inner sizes.
  bool m_MessageShown = false;
  QSize m_MessageDrawnFor;
  bool m_PageShown = false;  // false: the bar was left blank
  int m_PageIndex = -1;
  int m_PageCount = 0;
  QSize m_PageDrawnFor;
};

// The View command that chooses a view mode, and the view mode a View
// command chooses (none for the items that show or hide a bar).
Command ViewCommand(ViewMode mode);
std::optional<ViewMode> ViewModeOf(Command command);

// The page bar's colours, from the window's palette: the background, the
// fill of the part up to the current picture, and the text.
struct PageBarColors {
  QColor back;
  QColor fill;
  QColor text;
};
// The text is at least 4.5:1 against the fill and against the background.
PageBarColors PageBarPalette(const QPalette& palette);

// The text shown in the picture area for a file that fails the JPEG check.
inline const char16_t kInvalidJpegText[] = u"不正なJPEGです";
