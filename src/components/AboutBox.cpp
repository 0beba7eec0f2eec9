// SPDX-License-Identifier: GPL-3.0-or-later
#include "AboutBox.h"

#include <QCoreApplication>
#include <QMessageBox>

#ifndef ORVEX_VERSION
// Used only when the build defines no ORVEX_VERSION; a replacement must also be a string literal,
// because QStringLiteral takes nothing else.
#define ORVEX_VERSION "0.0.0"
#endif

QString AboutBox::AboutText(const QString& programName) {
  return programName + QStringLiteral(" バージョン ") + QStringLiteral(ORVEX_VERSION) +
         QStringLiteral("\nJPEG画像を表示するビューア") +
         QStringLiteral("\nライセンス: GNU GPL バージョン 3 以降 (GPL-3.0-or-later)");
}

void AboutBox::ShowAbout(QWidget* owner, const QVariant& application) {
  // Only a variant that holds exactly a QString counts: a number is not converted but leaves the
  // name empty, so the application's name is used.
  QString name = application.typeId() == QMetaType::QString ? application.toString() : QString();
  if (name.isEmpty()) name = QCoreApplication::applicationName();

  QMessageBox box(owner);
  box.setObjectName(QStringLiteral("AboutBox"));
  box.setWindowTitle(QStringLiteral("バージョン情報"));
  // The program's name is its file's name: text, never markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(AboutText(name));
  box.setStandardButtons(QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  if (owner && !owner->windowIcon().isNull()) {
    box.setIconPixmap(owner->windowIcon().pixmap(48, 48));
  } else {
    box.setIcon(QMessageBox::Information);
  }
  // Blocks in an event loop of its own until the box is closed, so the box can live on the stack.
  box.exec();
}
