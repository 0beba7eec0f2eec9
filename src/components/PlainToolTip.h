// SPDX-License-Identifier: GPL-3.0-or-later
// Tool tips that show a text as written: Qt shows a tool tip as rich text
// whenever it looks like markup, and names and paths may look like anything.
#pragma once

#include <QString>

// The tool tip that shows `text` exactly as written, never as markup.
QString PlainToolTip(const QString& text);
