// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the window icon and of the two keyed image lists (toolbar
// images and folder-pane icons). Each is taken from the icon theme by its
// freedesktop name, with a drawn picture of our own as fallback, so no button
// or folder item is ever blank, even without any icon theme.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPalette>
#include <QString>

// Points Qt at the Adwaita theme (with hicolor as fallback) unless the
// desktop already set a theme. Call once after the application exists.
void SetUpIconTheme();

// The colours of the toolbar's own pictures for a palette: the ink of the
// shapes, the edge round them and the face of the white parts (the page of
// the zoom pictures, the clock). Each keeps kToolbarInkContrast against the
// toolbar's window and button colours, and the ink against the face: dark
// blue on a light toolbar, light blue on a dark one.
struct ToolbarInk {
  QColor ink;
  QColor edge;
  QColor face;
};
inline constexpr double kToolbarInkContrast = 3.0;  // asked of graphics that carry meaning
ToolbarInk ToolbarInkFor(const QPalette& palette);

// Toolbar image by key ("Up", "Top", "Back", "Foward", ...), 16 x 16, in the
// colours that `palette` asks for.
QIcon ToolbarIcon(const QString& key, const QPalette& palette);
// Folder-pane icon by key ("Parent", "Folder1", "Folder2", "Drive", ...), 32 x 32.
QIcon FolderIcon(const QString& key);
// The application icon (32 x 32 and 16 x 16).
QIcon AppIcon();
// The drawn fallback alone, for tests: never null for a known key.
QIcon DrawnIcon(const QString& key, int size, const ToolbarInk& ink);
QIcon DrawnIcon(const QString& key, int size);
