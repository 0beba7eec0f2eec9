// SPDX-License-Identifier: GPL-3.0-or-later
// The window and the desktop entry name each other: the entry's file is the
// application's desktop file name, and its StartupWMClass is the X11 class
// the window gets (the program's name; the e2e tests read it off a window).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QSettings>

#include "components/DesktopEntry.h"

TEST(DesktopEntryTest, WindowAndEntryNameEachOther) {
  const QString old = QGuiApplication::desktopFileName();
  SetUpDesktopEntry();
  const QString name = QGuiApplication::desktopFileName();
  QGuiApplication::setDesktopFileName(old);
  const QString file = QStringLiteral(ORVEX_DATA_DIR "/") + name + QStringLiteral(".desktop");
  ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
  QSettings entry(file, QSettings::IniFormat);
  entry.beginGroup(QStringLiteral("Desktop Entry"));
  EXPECT_EQ(entry.value(QStringLiteral("StartupWMClass")).toString(),
            QCoreApplication::applicationName());
}
