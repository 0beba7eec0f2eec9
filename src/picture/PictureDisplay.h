// Putting the current picture on screen: the JPEG check, decoding at the
// scale the view mode needs, the image layout, the page bar, the scale text
// and the window caption; and the commands that change how a picture is
// shown (the View menu and the scale slider).
#pragma once

#include <QColor>
#include <QPalette>

#include "picture/DisplayRules.h"
#include "viewer/Viewer.h"

class DriveTool;

class PictureDisplay {
 public:
  PictureDisplay(Viewer& viewer, ViewerElements& ui, ViewerState& state, const DriveTool& drives);

  // Shows the file list's current file by the view mode. Every call checks and
  // decodes the file again; no failure reaches the caller.
  void ShowPicture();
  // The View command: 0 to 2 choose the view mode, 4 to 6 show or hide the
  // band bar, the page bar and the status bar.
  void mnuV_Click(int index);
  void sldScale_Change();
  void sldScale_Scroll();
  // The view mode: kViewOriginal, kViewFit or kViewScale (0, 1, 2 as saved).
  int ViewMode() const { return m_View; }
  // Start-up: the saved mode, before the View command applies it.
  void SetViewMode(int view) { m_View = view; }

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
  ViewerElements& m_Ui;
  ViewerState& m_State;
  const DriveTool& m_Drives;
  int m_View = kViewOriginal;
  double m_Scale = 0;
  // What the last showing drew, and for which inner sizes.
  bool m_MessageShown = false;
  QSize m_MessageDrawnFor;
  bool m_PageShown = false;  // false: the bar was left blank
  int m_PageIndex = -1;
  int m_PageCount = 0;
  QSize m_PageDrawnFor;
};

// The page bar's colours, from the window's palette: the background, the
// fill of the part up to the current picture, and the text.
struct PageBarColors {
  QColor back;
  QColor fill;
  QColor text;
};
// The text is at least 4.5:1 against the fill and against the background.
PageBarColors PageBarPalette(const QPalette& palette);

// Relative luminance of a colour (0 black to 1 white, linear light) and the
// contrast ratio of two colours (1 to 21), as readability guidelines define
// them.
double RelativeLuminance(const QColor& color);
double ContrastRatio(const QColor& a, const QColor& b);

// The text shown in the picture area for a file that fails the JPEG check.
inline const char16_t kInvalidJpegText[] = u"不正なJPEGです";
