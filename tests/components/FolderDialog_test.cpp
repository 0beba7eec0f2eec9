// SPDX-License-Identifier: GPL-3.0-or-later
#include "components/FolderDialog.h"
#include "components/DriveMap.h"
#include "components/HostNames.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <QWidget>

TEST(FolderDialog, AnswersInDrivePathsAndEmptyForCancel) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString root = dir.path();
  const DriveMap drives(root, {{"/dev/sdb1", root + "/media/stick", "vfat"}});
  const struct {
    QString chosen;
    QString key;
  } cases[] = {{root + "/pics/2000", "C:\\pics\\2000"},
               {root, "C:"},
               {root + "/media/stick/dcim", "D:\\dcim"},
               {"", ""},              // cancelled
               {"/elsewhere/x", ""},  // outside every drive
               {root + "/back\\slash", "C:\\back" + QString(QChar(0xDC5C)) + "slash"}};
  QWidget* seen = reinterpret_cast<QWidget*>(1);
  QWidget owner;
  for (const auto& c : cases) {
    const auto chooser = [&](QWidget* o, const QString&) {
      seen = o;
      return c.chosen;
    };
    EXPECT_EQ(FolderDialog::BrowseFolder(&owner, "", drives, chooser), c.key)
        << c.chosen.toStdString();
    EXPECT_EQ(seen, &owner);
  }
}

// The dialog reads a name that is not UTF-8 with U+FFFD for its stray bytes; the answer still
// leads to the folder with those bytes, when no other folder beside it reads the same.
TEST(FolderDialog, ReachesFoldersWhoseNamesAreNotUtf8) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString root = dir.path();
  const QByteArray base = HostNames::ToBytes(root);
  for (const QByteArray& name : {QByteArray("\x8e\xca\x90\x5e"), QByteArray("a\xff"),
                                 QByteArray("a\xfe"), QByteArray("\x8e\xca\x90\x5e/in\xe9")}) {
    ASSERT_EQ(::mkdir((base + '/' + name).constData(), 0755), 0);
  }
  const DriveMap drives(root, {});
  const QString photo = HostNames::FromBytes("\x8e\xca\x90\x5e");
  const struct {
    QString chosen;  // as the dialog answers
    QString key;
  } cases[] = {
      {root + "/" + QString::fromUtf8("\x8e\xca\x90\x5e"), "C:\\" + photo},
      {root + "/" + QString::fromUtf8("\x8e\xca\x90\x5e/in\xe9"),
       "C:\\" + photo + "\\in" + QChar(0xDCE9)},
      // Two folders read as "a\uFFFD": which one was meant is not known.
      {root + "/" + QString::fromUtf8("a\xff"), "C:\\a" + QString(QChar(0xFFFD))},
  };
  for (const auto& c : cases) {
    const auto chooser = [&](QWidget*, const QString&) { return c.chosen; };
    EXPECT_EQ(FolderDialog::BrowseFolder(nullptr, "", drives, chooser), c.key)
        << c.chosen.toStdString();
  }
  // Started from such a folder, the dialog opens at the deepest folder above it that it can
  // read, rather than at one it cannot find.
  const struct {
    QString start;
    QString host;
  } starts[] = {
      {"C:\\" + photo + "\\in" + QChar(0xDCE9), root},
      {"C:\\" + photo, root},
      {"C:", root},
      {"C:\\pics\\2000", root + "/pics/2000"},
  };
  for (const auto& s : starts) {
    QString startHost;
    const auto chooser = [&](QWidget*, const QString& host) {
      startHost = host;
      return QString();
    };
    FolderDialog::BrowseFolder(nullptr, s.start, drives, chooser);
    EXPECT_EQ(startHost, s.host) << s.start.toStdString();
  }
  for (const QByteArray& name :
       {QByteArray("\x8e\xca\x90\x5e/in\xe9"), QByteArray("\x8e\xca\x90\x5e"), QByteArray("a\xff"),
        QByteArray("a\xfe")}) {
    ::rmdir((base + '/' + name).constData());
  }
}
