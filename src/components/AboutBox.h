// SPDX-License-Identifier: GPL-3.0-or-later
// AboutBox: the modal box that names the program, its version, what it does
// and its licence.
#pragma once

#include <QString>
#include <QVariant>

class QWidget;

class AboutBox {
 public:
  // Shows the box over `owner` and returns when it is closed. `application` may hold the
  // program's name as text; otherwise the application's name is used.
  static void ShowAbout(QWidget* owner, const QVariant& application);

  // The box's text: name, version, a one-line description and the licence.
  static QString AboutText(const QString& programName);
};
