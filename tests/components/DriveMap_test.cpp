// SPDX-License-Identifier: GPL-3.0-or-later
#include "components/DriveMap.h"
#include "components/DriveTool.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

// Five lines yield three entries: the empty one and the one-word one are dropped, and the last
// counts although no newline ends it. The doubled backslashes are C++ escapes, so the parser sees
// "\040" (space), "\011" (tab) and "\134" (backslash) as octal.
TEST(ParseMountTable, DecodesEscapesAndSkipsShortLines) {
  const QByteArray text =
      "/dev/sdb1 /media/u/My\\040Disk vfat rw 0 0\n"
      "\n"
      "broken-line\n"
      "//srv/share\\011x /mnt/back\\134slash cifs rw 0 0\n"
      "/dev/sr0 /media/u/\\346\\227\\245 iso9660 ro 0 0";
  const std::vector<MountEntry> m = ParseMountTable(text);
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[0].device, "/dev/sdb1");
  EXPECT_EQ(m[0].mountPoint, "/media/u/My Disk");
  EXPECT_EQ(m[0].fsType, "vfat");
  EXPECT_EQ(m[1].device, "//srv/share\tx");
  EXPECT_EQ(m[1].mountPoint, "/mnt/back\\slash");
  // The octal escapes 346 227 245 are the bytes E6 97 A5, which are one character only when
  // decoded together, so unescaping has to come before the UTF-8 decoding.
  EXPECT_EQ(m[2].mountPoint, QString::fromUtf8("/media/u/日"));  // escaped UTF-8 bytes
}

// A trailing number isn't enough to tell a partition: "sdb1" loses its digit, but "mmcblk0",
// "nvme0n1" and "sr0" are whole disks. Where the disk's own name ends in a digit, a "p" stands
// before the partition number.
TEST(BlockDeviceDisk, StripsPartitionSuffix) {
  const struct {
    const char* name;
    const char* disk;
  } cases[] = {{"sdb1", "sdb"},          {"sdb", "sdb"},           {"sdaa12", "sdaa"},
               {"vda3", "vda"},          {"nvme0n1p1", "nvme0n1"}, {"nvme0n1", "nvme0n1"},
               {"mmcblk0p1", "mmcblk0"}, {"mmcblk0", "mmcblk0"},   {"loop0", "loop0"},
               {"sr0", "sr0"},           {"loop3p2", "loop3"}};
  for (const auto& c : cases) EXPECT_EQ(BlockDeviceDisk(c.name), c.disk) << c.name;
}

// A machine's mount table laid over a temporary root that stands for "/".
class DriveMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    root_ = dir_.path();
    const QByteArray r = root_.toUtf8();
    // Line order matters for /mnt/stack: the later tmpfs covers the ext4 mount, so the place gets
    // no letter and is reached through C:. No mount point is created on disk; the answers come
    // from this text.
    const QByteArray table =
        "/dev/vda1 " + r + " ext4 rw 0 0\n" +       // C:
        "proc " + r + "/proc proc rw 0 0\n" +       // pseudo
        "tmpfs " + r + "/mnt/ram tmpfs rw 0 0\n" +  // pseudo below mnt
        "/dev/sdb1 " + r + "/media/u/USB\\040STICK vfat rw 0 0\n" + "/dev/sr0 " + r +
        "/media/u/CD iso9660 ro 0 0\n" + "srv:/x " + r + "/mnt/nfs nfs4 rw 0 0\n" + "/dev/sdc1 " +
        r + "/data ext4 rw 0 0\n" +                 // removable device
        "/dev/sda2 " + r + "/home ext4 rw 0 0\n" +  // part of C:
        "/dev/sdd1 " + r + "/mnt/disk ext4 rw 0 0\n" + "/dev/sde1 " + r +
        "/run/media/u/Cam exfat rw 0 0\n" + "/dev/sdf1 /outside-of-root ext4 rw 0 0\n" +
        "/dev/sdg1 " + r + "/mnt/stack ext4 rw 0 0\n" + "tmpfs " + r +
        "/mnt/stack tmpfs rw 0 0\n" +  // hides sdg1
        "u@h: " + r + "/srv/remote fuse.sshfs rw 0 0\n" + "/dev/sr1 " + r + "/srv/dvd udf ro 0 0\n";
    // Stands in for asking the system whether a device is removable. It makes /data kind 2, while
    // /mnt/disk, ext4 as well, stays 3.
    map_.emplace(root_, ParseMountTable(table),
                 [](const QString& device) { return device == "/dev/sdc1"; });
  }

  QTemporaryDir dir_;
  QString root_;
  // Optional because the map needs root_, which is known only once SetUp runs.
  std::optional<DriveMap> map_;
};

// Letters start at D: because C: is kept for the root. A mount added to the table shifts the
// letters after it: one at /mnt/a would take G: and push /mnt/disk to H:.
TEST_F(DriveMapTest, LettersFollowMountPointOrderAndKinds) {
  // Lettered mount points in order: data, media/u/CD, media/u/USB STICK, mnt/disk, mnt/nfs,
  // run/media/u/Cam, srv/dvd, srv/remote.
  const struct {
    const char* drive;
    // 1 is no such drive or a malformed name, 2 removable, 3 fixed, 4 network, 5 optical disc.
    int kind;
  } cases[] = {{"A:", 1},   {"B:", 1}, {"C:", 3}, {"D:", 2}, {"E:", 5}, {"F:", 2}, {"G:", 3},
               {"H:", 4},   {"I:", 2}, {"J:", 5}, {"K:", 4}, {"L:", 1}, {"Z:", 1}, {"d:", 2},
               {"D:\\", 2}, {"", 1},   {"D", 1},  {"1:", 1}, {"DD:", 1}};
  for (const auto& c : cases) EXPECT_EQ(map_->DriveKind(c.drive), c.kind) << c.drive;
  EXPECT_EQ(map_->ToHost("F:"), root_ + "/media/u/USB STICK");
}

// An empty result means refused. "." and ".." are rejected, not folded, so a key can't climb out
// of its drive.
TEST_F(DriveMapTest, KeyToHost) {
  const struct {
    const char* key;
    QString host;
  } cases[] = {
      {"C:", root_},
      {"C:\\", root_},
      {"C:\\a\\b", root_ + "/a/b"},
      {"c:\\a", root_ + "/a"},
      {"C:\\\\a\\\\\\b\\", root_ + "/a/b"},  // repeated and trailing separators fold
      {"D:", root_ + "/data"},
      {"D:\\x\\y", root_ + "/data/x/y"},
      {"C:\\名前 付き", root_ + QString::fromUtf8("/名前 付き")},
      {"L:\\x", ""},  // no such drive
      {"C:abc", ""},
      {"C:\\a\\..\\..\\etc", ""},
      {"C:\\.\\a", ""},
      {"@", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(map_->ToHost(c.key), c.host) << c.key;
}

// The deepest lettered mount wins: /data/x lies under both C: and D: and becomes "D:\x".
TEST_F(DriveMapTest, HostToKey) {
  // 0xDC00 plus 0x5C, the code of "\". Left plain, "a\b/c" would come back as a/b/c.
  const QString escapedBackslash(QChar(0xDC5C));
  const struct {
    QString host;
    QString key;
  } cases[] = {
      {root_, "C:"},
      {root_ + "/", "C:"},
      {root_ + "/home/u", "C:\\home\\u"},
      {root_ + "//home//u/", "C:\\home\\u"},
      {root_ + "/data", "D:"},
      {root_ + "/data/x", "D:\\x"},
      {root_ + "/media/u/USB STICK/p/q", "F:\\p\\q"},
      {root_ + "/media/u", "C:\\media\\u"},
      {root_ + "/mnt/disk2", "C:\\mnt\\disk2"},  // shares a prefix with G:, lies outside it
      {root_ + "/mnt/stack/x", "C:\\mnt\\stack\\x"},
      // A "\" inside a name is escaped, so the name stays one on the way back.
      {root_ + "/a\\b/c", "C:\\a" + escapedBackslash + "b\\c"},
      {"/outside-of-root/x", ""},
      {"relative/path", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(map_->ToKey(c.host), c.key) << c.host.toStdString();
    if (!c.key.isEmpty()) {
      // Doubled and trailing slashes are lost in the key, so the way back gives the cleaned path.
      EXPECT_EQ(map_->ToHost(c.key), QDir::cleanPath(c.host));
    }
  }
}

// Holds only for keys already in normal form; "c:\a" would return as "C:\a".
TEST_F(DriveMapTest, KeysSurviveTheRoundTrip) {
  for (const char* key : {"C:", "C:\\a\\b c", "D:", "E:\\disc", "K:\\home\\u"}) {
    EXPECT_EQ(map_->ToKey(map_->ToHost(key)), key) << key;
  }
}

TEST(DriveMap, RealRootAndLetterLimit) {
  std::vector<MountEntry> mounts = {{"/dev/vda1", "/", "ext4"}, {"/dev/sda1", "/home", "ext4"}};
  for (int i = 0; i < 30; ++i) {
    // Padding to two digits keeps name order equal to number order; otherwise "d10" would sort
    // before "d2". D: is then d00 and Z:, the 23rd letter, d22.
    mounts.push_back(
        {QString("/dev/sd%1").arg(i), QString("/mnt/d%1").arg(i, 2, 10, QChar('0')), "ext4"});
  }
  const DriveMap map("/", mounts);
  EXPECT_EQ(map.ToHost("C:"), "/");
  EXPECT_EQ(map.ToHost("C:\\home\\u"), "/home/u");
  EXPECT_EQ(map.ToKey("/"), "C:");
  EXPECT_EQ(map.ToKey("/home/u"), "C:\\home\\u");
  ASSERT_EQ(map.Drives().size(), 23u);  // D: to Z:
  EXPECT_EQ(map.ToHost("Z:"), "/mnt/d22");
  EXPECT_EQ(map.ToKey("/mnt/d23/x"), "C:\\mnt\\d23\\x");  // no letter left: reached through C:
}

// Reads the machine running the test, so only answers that don't depend on its other mounts are
// checked.
TEST(DriveMap, FromSystemHasFixedC) {
  const DriveMap map = DriveMap::FromSystem();
  EXPECT_EQ(map.DriveKind("C:"), 3);
  EXPECT_EQ(map.DriveKind("A:"), 1);
  EXPECT_EQ(map.ToKey("/"), "C:");
  EXPECT_EQ(map.ToHost("C:"), "/");
}

TEST(DriveTool, UsesTheMapItIsGiven) {
  DriveTool tool;
  tool.SetDriveMap(DriveMap("/", {{"/dev/sr0", "/media/cd", "udf"}}));
  // Were the map rebuilt from the system here, D: would depend on the machine's own mounts.
  tool.Refresh();  // keeps a map set by hand
  EXPECT_EQ(tool.DriveKind("A:"), 1);
  EXPECT_EQ(tool.DriveKind("C:"), 3);
  EXPECT_EQ(tool.DriveKind("D:"), 5);
  EXPECT_EQ(tool.Map().ToKey("/media/cd/x"), "D:\\x");
}
