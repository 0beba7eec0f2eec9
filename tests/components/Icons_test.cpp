// SPDX-License-Identifier: GPL-3.0-or-later
// The toolbar's own pictures stay visible on light and dark toolbars: their
// ink keeps 3:1 against the toolbar and against the white (or dark) faces
// drawn inside them, and the pictures are drawn in those colours.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "components/Contrast.h"
#include "components/Icons.h"

namespace {

QPalette Bar(const QColor& window, const QColor& button) {
  QPalette p;
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::Button, button);
  return p;
}

// Pixels of the picture, laid on `back`, that stand out from it by 3:1.
int Standing(const QImage& picture, const QColor& back) {
  QImage laid(picture.size(), QImage::Format_ARGB32);
  laid.fill(back);
  QPainter(&laid).drawImage(0, 0, picture);
  int count = 0;
  for (int y = 0; y < laid.height(); ++y) {
    for (int x = 0; x < laid.width(); ++x) {
      if (ContrastRatio(laid.pixelColor(x, y), back) >= kToolbarInkContrast) ++count;
    }
  }
  return count;
}

}  // namespace

TEST(ToolbarIconsTest, InkKeepsItsContrastInLightAndDarkPalettes) {
  const QPalette palettes[] = {
      Bar(QColor(239, 239, 239), QColor(239, 239, 239)),  // a light desktop
      Bar(QColor(53, 53, 53), QColor(45, 45, 45)),        // a dark theme
      Bar(QColor(30, 30, 46), QColor(49, 50, 68)),        // dark with a blue tint
      Bar(QColor(128, 128, 128), QColor(140, 140, 140)),  // mid grey
      Bar(Qt::white, QColor(225, 225, 225)),
      QApplication::palette(),
  };
  const char* keys[] = {"Up",    "Top",   "Back",  "Foward", "Bottom", "Original",
                        "Frame", "Scale", "Start", "Stop",   "Loop",   "Time"};
  for (const QPalette& p : palettes) {
    const QColor window = p.color(QPalette::Window);
    const QColor button = p.color(QPalette::Button);
    const ToolbarInk ink = ToolbarInkFor(p);
    SCOPED_TRACE(window.name().toStdString() + " " + ink.ink.name().toStdString());
    for (const QColor& back : {window, button}) {
      EXPECT_GE(ContrastRatio(ink.ink, back), kToolbarInkContrast);
      EXPECT_GE(ContrastRatio(ink.edge, back), kToolbarInkContrast);
    }
    EXPECT_GE(ContrastRatio(ink.ink, ink.face), kToolbarInkContrast);
    for (const char* key : keys) {
      const QImage image = ToolbarIcon(QString::fromLatin1(key), p).pixmap(16, 16).toImage();
      EXPECT_GE(Standing(image, button), 16) << key;
    }
  }
  // On a light toolbar the pictures keep their dark blue.
  EXPECT_EQ(ToolbarInkFor(palettes[0]).ink, QColor(40, 80, 160));
}
