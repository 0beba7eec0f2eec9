// SPDX-License-Identifier: GPL-3.0-or-later
#include "components/Icons.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QPolygonF>

#include "components/Contrast.h"

namespace {

// Looks up the freedesktop icon name for a key. The match is exact, case included, so a key must
// be spelled here just as in Drawn. A key without an entry, such as "App", gives a null string,
// which Themed takes as "use the drawn picture".
QString ThemeName(const QString& key) {
  static const struct {
    const char* key;
    const char* name;
  } kNames[] = {
      {"Up", "go-up"},
      {"Top", "go-first"},
      {"Back", "go-previous"},
      {"Foward", "go-next"},
      {"Bottom", "go-last"},
      {"Original", "zoom-original"},
      {"Frame", "zoom-fit-best"},
      {"Scale", "zoom-in"},
      {"Start", "media-playback-start"},
      {"Stop", "media-playback-stop"},
      {"Loop", "media-playlist-repeat"},
      {"Time", "appointment-soon"},
      {"Parent", "go-up"},
      {"Folder1", "folder"},
      {"Folder2", "folder-open"},
      {"Drive", "drive-harddisk"},
      {"Remove", "drive-removable-media"},
      {"Remote", "folder-remote"},
      {"Cdrom", "media-optical"},
      {"Fllopy", "media-floppy"},
  };
  for (const auto& n : kNames) {
    if (key == QLatin1String(n.key)) return QString::fromLatin1(n.name);
  }
  return {};
}

// Draws an arrow that points right at angle 0; the painter turns clockwise, so -90 points up and
// 180 left. The bar lies beyond the tip and turns with it, which makes "Top" (180 with bar) a bar
// at the left edge. The caller's pen and brush are used, and its transform is restored.
void DrawArrow(QPainter& p, qreal s, qreal angle, bool bar) {
  p.save();
  p.translate(s / 2, s / 2);
  p.rotate(angle);
  QPolygonF head;
  // Coordinates are relative to the centre: at s = 16 the tip is 4.8 right of it and the base 0.8
  // left.
  head << QPointF(s * 0.30, 0) << QPointF(-s * 0.05, -s * 0.32) << QPointF(-s * 0.05, s * 0.32);
  p.drawPolygon(head);
  // The shaft ends at -0.02 s, past the head's base at -0.05 s, so the two overlap and leave no
  // gap.
  p.drawRect(QRectF(-s * 0.32, -s * 0.12, s * 0.3, s * 0.24));
  if (bar) p.drawRect(QRectF(s * 0.32, -s * 0.34, s * 0.1, s * 0.68));
  p.restore();
}

// Paints back to front: the tab, the body over the tab's lower edge, then the flap of an open
// folder. Outlines use the caller's pen; the brush is left changed.
void DrawFolder(QPainter& p, qreal s, const QColor& body, bool open) {
  QPainterPath tab;
  tab.addRoundedRect(QRectF(s * 0.08, s * 0.2, s * 0.38, s * 0.18), s * 0.04, s * 0.04);
  p.setBrush(body.darker(115));
  p.drawPath(tab);
  p.setBrush(body);
  p.drawRoundedRect(QRectF(s * 0.08, s * 0.3, s * 0.84, s * 0.52), s * 0.05, s * 0.05);
  if (open) {
    p.setBrush(body.lighter(125));
    QPolygonF flap;
    // The top edge is shifted right against the bottom one, so the flap seems to lean forward; its
    // bottom at 0.82 s meets the body's (0.3 + 0.52).
    flap << QPointF(s * 0.2, s * 0.45) << QPointF(s * 0.96, s * 0.45) << QPointF(s * 0.84, s * 0.82)
         << QPointF(s * 0.08, s * 0.82);
    p.drawPolygon(flap);
  }
}

// Leaves the painter's pen, brush and font changed, so anything drawn after it must set its own.
void DrawDrive(QPainter& p, qreal s, const QColor& body, const QString& mark) {
  p.setBrush(body);
  p.drawRoundedRect(QRectF(s * 0.08, s * 0.3, s * 0.84, s * 0.42), s * 0.06, s * 0.06);
  p.setBrush(QColor(60, 200, 90));
  p.drawEllipse(QRectF(s * 0.74, s * 0.56, s * 0.1, s * 0.1));
  QFont f = p.font();
  // At s = 32 this is int(8.96) = 8 pixels; at 16 it would be 4, so the floor of 6 applies.
  f.setPixelSize(qMax(6, int(s * 0.28)));
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRectF(s * 0.1, s * 0.3, s * 0.6, s * 0.42), Qt::AlignCenter, mark);
}

// The light palette's ink, for the folder pane and wherever no palette is
// given.
const ToolbarInk kLightInk{QColor(40, 80, 160), QColor(40, 80, 160).darker(130), Qt::white};

// Draws the picture for a key on a transparent square. A null pixmap means the key is unknown, and
// DrawnIcon relies on that. Arrows and "Start" and "Stop" use the pen and brush set up front; the
// other branches replace what they need. Folders, drives, discs and "App" have fixed body colours
// and take only their outline from `colours`.
QPixmap Drawn(const QString& key, int size, const ToolbarInk& colours = kLightInk) {
  QPixmap pm(size, size);
  // A new pixmap's contents are undefined, so it must be cleared before shapes that leave parts
  // uncovered are drawn.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal s = size;
  const QColor ink = colours.ink;
  const QColor face = colours.face;
  // The outline grows with the picture: 2 wide at 32, 1 at 16, and never thinner than 1.
  p.setPen(QPen(colours.edge, qMax(1.0, s / 16)));
  p.setBrush(ink);
  if (key == QLatin1String("Up") || key == QLatin1String("Parent")) {
    DrawArrow(p, s, -90, false);
  } else if (key == QLatin1String("Top")) {
    DrawArrow(p, s, 180, true);
  } else if (key == QLatin1String("Back")) {
    DrawArrow(p, s, 180, false);
  } else if (key == QLatin1String("Foward")) {
    DrawArrow(p, s, 0, false);
  } else if (key == QLatin1String("Bottom")) {
    DrawArrow(p, s, 0, true);
  } else if (key == QLatin1String("Original") || key == QLatin1String("Frame") ||
             key == QLatin1String("Scale")) {
    p.setBrush(face);
    p.drawRect(QRectF(s * 0.1, s * 0.15, s * 0.8, s * 0.7));
    p.setBrush(ink);
    if (key == QLatin1String("Original")) {
      p.drawRect(QRectF(s * 0.3, s * 0.35, s * 0.4, s * 0.3));
    } else if (key == QLatin1String("Frame")) {
      p.drawRect(QRectF(s * 0.18, s * 0.23, s * 0.64, s * 0.54));
    } else {
      p.drawLine(QPointF(s * 0.5, s * 0.28), QPointF(s * 0.5, s * 0.72));
      p.drawLine(QPointF(s * 0.28, s * 0.5), QPointF(s * 0.72, s * 0.5));
    }
  } else if (key == QLatin1String("Start")) {
    QPolygonF tri;
    tri << QPointF(s * 0.25, s * 0.15) << QPointF(s * 0.85, s * 0.5) << QPointF(s * 0.25, s * 0.85);
    p.drawPolygon(tri);
  } else if (key == QLatin1String("Stop")) {
    p.drawRect(QRectF(s * 0.2, s * 0.2, s * 0.6, s * 0.6));
  } else if (key == QLatin1String("Loop")) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ink, qMax(1.5, s / 8)));
    // Angles are in sixteenths of a degree, counter-clockwise from three o'clock: the arc starts
    // at 60 and runs 300 degrees, leaving a gap at the upper right.
    p.drawArc(QRectF(s * 0.18, s * 0.18, s * 0.64, s * 0.64), 60 * 16, 300 * 16);
  } else if (key == QLatin1String("Time")) {
    p.setBrush(face);
    p.drawEllipse(QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.8));
    p.setPen(QPen(ink, qMax(1.0, s / 16)));
    p.drawLine(QPointF(s * 0.5, s * 0.5), QPointF(s * 0.5, s * 0.22));
    p.drawLine(QPointF(s * 0.5, s * 0.5), QPointF(s * 0.72, s * 0.5));
  } else if (key == QLatin1String("Folder1")) {
    DrawFolder(p, s, QColor(230, 190, 80), false);
  } else if (key == QLatin1String("Folder2")) {
    DrawFolder(p, s, QColor(230, 190, 80), true);
  } else if (key == QLatin1String("Drive")) {
    DrawDrive(p, s, QColor(110, 110, 120), QStringLiteral("HD"));
  } else if (key == QLatin1String("Remove")) {
    DrawDrive(p, s, QColor(70, 120, 170), QStringLiteral("USB"));
  } else if (key == QLatin1String("Remote")) {
    DrawDrive(p, s, QColor(60, 140, 110), QStringLiteral("NET"));
  } else if (key == QLatin1String("Cdrom") || key == QLatin1String("Fllopy")) {
    p.setBrush(QColor(200, 200, 215));
    p.drawEllipse(QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.8));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(s * 0.4, s * 0.4, s * 0.2, s * 0.2));
  } else if (key == QLatin1String("App")) {
    p.setBrush(QColor(250, 250, 250));
    p.drawRect(QRectF(s * 0.06, s * 0.14, s * 0.88, s * 0.72));
    // The sky, hill and sun get no outline; only the white frame keeps the edge pen.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 160, 230));
    p.drawRect(QRectF(s * 0.12, s * 0.2, s * 0.76, s * 0.6));
    p.setBrush(QColor(70, 150, 70));
    QPolygonF hill;
    hill << QPointF(s * 0.12, s * 0.8) << QPointF(s * 0.45, s * 0.42) << QPointF(s * 0.7, s * 0.66)
         << QPointF(s * 0.88, s * 0.5) << QPointF(s * 0.88, s * 0.8);
    p.drawPolygon(hill);
    p.setBrush(QColor(250, 220, 60));
    p.drawEllipse(QRectF(s * 0.62, s * 0.26, s * 0.14, s * 0.14));
  } else {
    return {};
  }
  return pm;
}

// Prefers the theme's icon and falls back to the drawn one, which is made first because both
// fromTheme and the blank check need it. A key that is in neither table nor drawing gives a null
// icon.
QIcon Themed(const QString& key, int size) {
  QIcon fallback = DrawnIcon(key, size);
  const QString name = ThemeName(key);
  if (name.isEmpty()) return fallback;
  QIcon themed = QIcon::fromTheme(name, fallback);
  // A theme that names the icon but cannot render it at this size would leave
  // the button blank; the drawn picture stands in then.
  if (themed.pixmap(size, size).isNull()) return fallback;
  return themed;
}

}  // namespace

void SetUpIconTheme() {
  QStringList paths = QIcon::themeSearchPaths();
  // The folder is appended, so paths already set are searched first, and a second call adds no
  // duplicate.
  if (!paths.contains(QStringLiteral("/usr/share/icons"))) {
    paths << QStringLiteral("/usr/share/icons");
    QIcon::setThemeSearchPaths(paths);
  }
  const QString current = QIcon::themeName();
  // "hicolor" counts as no choice: it is the base theme that others fall back to, not one a
  // desktop picks for its look.
  if (current.isEmpty() || current == QLatin1String("hicolor")) {
    QIcon::setThemeName(QStringLiteral("Adwaita"));
  }
  QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
}

QIcon DrawnIcon(const QString& key, int size, const ToolbarInk& ink) {
  const QPixmap pm = Drawn(key, size, ink);
  if (pm.isNull()) return {};
  QIcon icon(pm);
  // The 16-pixel picture is drawn anew instead of being scaled down, so line widths and the text
  // floor suit that size.
  if (size != 16) icon.addPixmap(Drawn(key, 16, ink));
  return icon;
}

QIcon DrawnIcon(const QString& key, int size) { return DrawnIcon(key, size, kLightInk); }

ToolbarInk ToolbarInkFor(const QPalette& palette) {
  // The active group is read whatever the window's state, so the pictures do not depend on which
  // window has the focus.
  const QColor window = palette.color(QPalette::Active, QPalette::Window);
  const QColor button = palette.color(QPalette::Active, QPalette::Button);
  // Ink and edge move away from the toolbar's lightness, the face toward it
  // and past it: a dark face on a dark toolbar, its edge drawing its outline.
  const bool darkBar = RelativeLuminance(window) < 0.18;
  const QColor away = darkBar ? QColor(Qt::white) : QColor(Qt::black);
  const QColor face = darkBar ? QColor(Qt::black) : QColor(Qt::white);
  // One ink has to stand out from three grounds: window, button and the face it is drawn on. The
  // face is therefore chosen before the ink.
  const QColor ink = WithContrast(kLightInk.ink, {window, button, face}, away, kToolbarInkContrast);
  const QColor edge = Mix(away, ink, 0.3);
  // The order must follow the fields of ToolbarInk; all three are colours, so a swap would still
  // compile.
  return {ink, edge, face};
}

// The toolbar draws its own pictures: the theme's 16-pixel action icons are
// grey line drawings whose disabled look can hardly be told from the enabled
// one, and which buttons are enabled is what the toolbar has to show.
QIcon ToolbarIcon(const QString& key, const QPalette& palette) {
  // The colours are fixed in the pixmaps when the icon is made, so a palette change needs new
  // icons from here.
  return DrawnIcon(key, 16, ToolbarInkFor(palette));
}

QIcon FolderIcon(const QString& key) { return Themed(key, 32); }

QIcon AppIcon() {
  QIcon icon(Drawn(QStringLiteral("App"), 32));
  icon.addPixmap(Drawn(QStringLiteral("App"), 16));
  return icon;
}
