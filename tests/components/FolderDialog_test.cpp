#include "components/FolderDialog.h"
#include "components/DriveMap.h"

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
