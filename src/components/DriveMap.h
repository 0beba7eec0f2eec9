// SPDX-License-Identifier: GPL-3.0-or-later
// DriveMap: translation between drive-letter paths ("C:\a\b") and host paths, and the
// drive letters and kinds derived from the host's mount table.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

// One line of the mount table: what is mounted, where, and as which file system.
struct MountEntry {
  QString device;
  QString mountPoint;
  QString fsType;
};

// Parses text in the format of /proc/self/mounts. Octal escapes such as "\040" (space) in the
// first three fields are decoded; lines with fewer than three fields are skipped.
std::vector<MountEntry> ParseMountTable(const QByteArray& text);

// The kernel name of the whole disk behind a block device name: "sdb1" -> "sdb",
// "nvme0n1p2" -> "nvme0n1", "mmcblk0p1" -> "mmcblk0". Names without a partition suffix come
// back unchanged.
QString BlockDeviceDisk(const QString& name);

// Win32 drive type codes, as the drive list expects them.
enum DriveKindCode {
  kDriveNoRoot = 1,  // the letter is not assigned
  kDriveRemovable = 2,
  kDriveFixed = 3,
  kDriveRemote = 4,
  kDriveCdrom = 5,
};

class DriveMap {
 public:
  // `root` is the host folder that C: stands for ("/" on a real system). Mounts below root's
  // media, run/media and mnt folders, and removable, optical and network mounts anywhere below
  // root, get the letters D: onward in order of mount point. `isRemovable` tells whether a
  // device (such as "/dev/sdb1") is removable; without it no device counts as removable.
  DriveMap(const QString& root, std::vector<MountEntry> mounts,
           const std::function<bool(const QString& device)>& isRemovable = {});

  // The map of this machine: "/" as C:, the mounts from /proc/self/mounts, removability from
  // /sys/block/<disk>/removable.
  static DriveMap FromSystem();

  // Kind of a drive name such as "D:" (a trailing "\" is allowed, case is ignored).
  int DriveKind(const QString& drive) const;

  // "D:\a\b" -> "<mount point of D:>/a/b", an escaped "\" inside a name (see HostNames) back
  // to "\". Empty for an unknown drive or a malformed key.
  QString ToHost(const QString& key) const;

  // Host path -> key, through the longest lettered mount point that holds the path, else C:;
  // a "\" inside a name is escaped. Empty for a relative path or a path outside root.
  QString ToKey(const QString& hostPath) const;

  // The host folder of C: (no trailing "/" unless it is "/").
  const QString& Root() const { return m_Root; }

  struct Drive {
    QChar letter;
    QString mountPoint;
    int kind;
  };
  // The lettered drives, D: onward.
  const std::vector<Drive>& Drives() const { return m_Drives; }

 private:
  const Drive* FindDrive(QChar letter) const;

  QString m_Root;
  std::vector<Drive> m_Drives;
};
