// SPDX-License-Identifier: GPL-3.0-or-later
#include "components/AboutBox.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

// Opens the box with a call that blocks, while a timer running in the box's own event loop copies
// its name, text and modality and then accepts it; the checks afterwards read those copies.
TEST(AboutBox, ShowsNameVersionAndDescriptionModally) {
  QWidget owner;
  owner.show();
  QString text;
  QString name;
  bool modal = false;
  // Closes the box once it is up; the call below returns only then.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // A tick that finds no message box does nothing; the next one, 10 ms later, looks again.
    if (!box) return;
    name = box->objectName();
    text = box->text();
    modal = box->isModal();
    box->accept();
  });
  poll.start(10);
  AboutBox::ShowAbout(&owner, QVariant());
  poll.stop();
  EXPECT_EQ(name, "AboutBox");
  EXPECT_TRUE(modal);
  EXPECT_TRUE(text.contains(QCoreApplication::applicationName()));
  EXPECT_TRUE(text.contains(ORVEX_VERSION));
  EXPECT_TRUE(text.contains(QString::fromUtf8("JPEG画像を表示するビューア")));
  EXPECT_TRUE(text.contains(QStringLiteral("GPL-3.0-or-later")));
}
