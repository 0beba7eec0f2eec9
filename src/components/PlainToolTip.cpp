// SPDX-License-Identifier: GPL-3.0-or-later
#include "components/PlainToolTip.h"

QString PlainToolTip(const QString& text) {
  // A tool tip that looks like markup is shown as rich text, with no way to
  // ask for plain text: a name such as "<img width=100000 ...>" would be
  // drawn as a picture. Escaped and kept preformatted, it shows as written.
  return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() +
         QStringLiteral("</p>");
}
