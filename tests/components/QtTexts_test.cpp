// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own dialog texts come in Japanese when the translation is installed.
#include "components/QtTexts.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>

TEST(QtTextsTest, StandardButtonsSpeakJapanese) {
  const QString file =
      QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ja.qm");
  if (!QFileInfo::exists(file)) GTEST_SKIP() << "qt6-translations-l10n is not installed";
  ASSERT_TRUE(InstallJapaneseQtTexts(*qApp));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
}
