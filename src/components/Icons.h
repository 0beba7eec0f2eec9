// Pictures of the window icon and of the two keyed image lists (toolbar
// images and folder-pane icons). Each is taken from the icon theme by its
// freedesktop name, with a drawn picture of our own as fallback, so no button
// or folder item is ever blank, even without any icon theme.
#pragma once

#include <QIcon>
#include <QString>

// Points Qt at the Adwaita theme (with hicolor as fallback) unless the
// desktop already set a theme. Call once after the application exists.
void SetUpIconTheme();

// Toolbar image by key ("Up", "Top", "Back", "Foward", ...), 16 x 16.
QIcon ToolbarIcon(const QString& key);
// Folder-pane icon by key ("Parent", "Folder1", "Folder2", "Drive", ...), 32 x 32.
QIcon FolderIcon(const QString& key);
// The application icon (32 x 32 and 16 x 16).
QIcon AppIcon();
// The drawn fallback alone, for tests: never null for a known key.
QIcon DrawnIcon(const QString& key, int size);
