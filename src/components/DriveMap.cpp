// SPDX-License-Identifier: GPL-3.0-or-later
#include "DriveMap.h"

#include "HostNames.h"
#include "PathTool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <map>

// Decodes the octal escapes ("\040" for a space, "\134" for a backslash) that the kernel uses
// in the mount table for characters that would break its space-separated fields.
static QString DecodeMountField(const QByteArray& field) {
  QByteArray out;
  out.reserve(field.size());
  for (qsizetype i = 0; i < field.size(); ++i) {
    const char c = field[i];
    const auto octal = [](char d) { return d >= '0' && d <= '7'; };
    if (c == '\\' && i + 3 < field.size() && octal(field[i + 1]) && octal(field[i + 2]) &&
        octal(field[i + 3])) {
      out.append(
          char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0')));
      i += 3;
      continue;
    }
    out.append(c);
  }
  return HostNames::FromBytes(out);
}

// File systems that hold no user files, or only the kernel's and the desktop's own state.
static bool IsPseudoFileSystem(const QString& type) {
  static const char* const kPseudo[] = {
      "autofs",          "binfmt_misc", "bpf",        "configfs",
      "debugfs",         "devpts",      "devtmpfs",   "efivarfs",
      "fuse.gvfsd-fuse", "fuse.portal", "fusectl",    "hugetlbfs",
      "mqueue",          "nfsd",        "nsfs",       "proc",
      "pstore",          "ramfs",       "rpc_pipefs", "securityfs",
      "selinuxfs",       "sysfs",       "tmpfs",      "tracefs",
      "fuse.lxcfs",
  };
  // The prefix covers both "cgroup" and "cgroup2".
  if (type.startsWith(QLatin1String("cgroup"))) return true;
  return std::any_of(std::begin(kPseudo), std::end(kPseudo),
                     [&](const char* p) { return type == QLatin1String(p); });
}

static bool IsOpticalFileSystem(const QString& type) {
  return type == QLatin1String("iso9660") || type == QLatin1String("udf");
}

static bool IsNetworkFileSystem(const QString& type) {
  static const char* const kNetwork[] = {"nfs",        "nfs4",  "cifs", "smb3", "smbfs",    "sshfs",
                                         "fuse.sshfs", "davfs", "9p",   "ceph", "glusterfs"};
  return std::any_of(std::begin(kNetwork), std::end(kNetwork),
                     [&](const char* p) { return type == QLatin1String(p); });
}

// True when `path` is `base` or lies below it; both are clean absolute paths.
static bool IsWithin(const QString& path, const QString& base) {
  if (base == QLatin1String("/")) return path.startsWith(QLatin1Char('/'));
  // The separator check keeps "/media2" from counting as part of "/media", which a plain prefix
  // test would allow.
  return path == base || (path.startsWith(base) && path.size() > base.size() &&
                          path[base.size()] == QLatin1Char('/'));
}

// The part of `path` below `base` without a leading "/" ("" for base itself).
static QString RelativeTo(const QString& path, const QString& base) {
  // "/" already ends in the separator, so one character is dropped here; for other bases the
  // separator after the base goes too. When path equals base, mid starts past the end and gives an
  // empty string.
  if (base == QLatin1String("/")) return path.mid(1);
  return path.mid(base.size() + 1);
}

// Counterpart of RelativeTo: an empty relative part gives base itself, and a base of "/" does not
// lead to a doubled slash.
static QString JoinHost(const QString& base, const QString& relative) {
  if (relative.isEmpty()) return base;
  if (base == QLatin1String("/")) return base + relative;
  return base + QLatin1Char('/') + relative;
}

// Reads /sys/block/<disk>/removable; a device-mapper or md device counts as removable when
// one of the devices it is built on is.
static bool SysBlockRemovable(const QString& disk, int depth = 0) {
  const QString dir = QStringLiteral("/sys/block/") + disk;
  QFile flag(dir + QStringLiteral("/removable"));
  if (flag.open(QIODevice::ReadOnly) && flag.readAll().trimmed() == "1") return true;
  // Bounds the walk through stacked devices: depths 0 to 2 look at their slaves, depth 3 reads
  // only its own flag.
  if (depth > 2) return false;
  const QStringList slaves =
      QDir(dir + QStringLiteral("/slaves")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  return std::any_of(slaves.begin(), slaves.end(), [&](const QString& slave) {
    // A slave can be a partition such as "sdb1", which has no entry directly under /sys/block; the
    // flag belongs to its disk, "sdb".
    const QString parent =
        QFileInfo::exists(QStringLiteral("/sys/block/") + slave) ? slave : BlockDeviceDisk(slave);
    return SysBlockRemovable(parent, depth + 1);
  });
}

static bool SystemDeviceRemovable(const QString& device) {
  // Network shares and virtual file systems name a source that is no device node, so they have no
  // flag to read.
  if (!device.startsWith(QLatin1String("/dev/"))) return false;
  QString real = QFileInfo(device).canonicalFilePath();  // /dev/disk/by-uuid/... -> /dev/sdb1
  if (real.isEmpty()) real = device;
  const QString name = QFileInfo(real).fileName();
  if (name.isEmpty()) return false;
  const QString disk =
      QFileInfo::exists(QStringLiteral("/sys/block/") + name) ? name : BlockDeviceDisk(name);
  return SysBlockRemovable(disk);
}

std::vector<MountEntry> ParseMountTable(const QByteArray& text) {
  std::vector<MountEntry> result;
  for (const QByteArray& rawLine : text.split('\n')) {
    // Only literal whitespace is collapsed here. Spaces inside a mount point are still written as
    // "\040", so decoding has to wait until the line is split.
    const QByteArray line = rawLine.simplified();
    if (line.isEmpty()) continue;
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() < 3) continue;
    result.push_back(
        {DecodeMountField(fields[0]), DecodeMountField(fields[1]), DecodeMountField(fields[2])});
  }
  return result;
}

// The "p" form needs a digit before the "p", so "sdp1" falls through to the lettered form and
// gives "sdp", while "nvme0n1" matches neither and comes back whole.
QString BlockDeviceDisk(const QString& name) {
  // A disk whose name ends in a digit numbers its partitions after a "p" (nvme0n1p2,
  // mmcblk0p1, loop0p1); the classic letter-named disks append the number directly (sdb1).
  static const QRegularExpression kAfterP(QStringLiteral("^(.*\\d)p\\d+$"));
  static const QRegularExpression kLettered(QStringLiteral("^((?:sd|hd|vd|xvd)[a-z]+)\\d+$"));
  QRegularExpressionMatch m = kAfterP.match(name);
  if (m.hasMatch()) return m.captured(1);
  m = kLettered.match(name);
  if (m.hasMatch()) return m.captured(1);
  return name;
}

DriveMap::DriveMap(const QString& root, std::vector<MountEntry> mounts,
                   const std::function<bool(const QString& device)>& isRemovable)
    : m_Root(QDir::cleanPath(root.isEmpty() ? QStringLiteral("/") : root)) {
  // A later mount on the same mount point hides the earlier one.
  std::map<QString, MountEntry> visible;
  for (MountEntry& m : mounts) {
    // Entries without an absolute mount point have no place in the host tree and cannot be
    // compared with root.
    if (!QDir::isAbsolutePath(m.mountPoint)) continue;
    const QString point = QDir::cleanPath(m.mountPoint);
    // Keyed by the cleaned path, so the last line wins: an autofs entry followed by an nfs mount
    // on the same point leaves the nfs one. The map's order also fixes the order of the letters,
    // whatever the order of the table.
    visible[point] = std::move(m);
  }

  const QString media = JoinHost(m_Root, QStringLiteral("media"));
  const QString runMedia = JoinHost(m_Root, QStringLiteral("run/media"));
  const QString mnt = JoinHost(m_Root, QStringLiteral("mnt"));
  QChar letter = QLatin1Char('D');
  for (const auto& [point, m] : visible) {
    // D to Z gives at most 23 drives; mounts sorted after those get no letter and stay reachable
    // through the drive that encloses them.
    if (letter > QLatin1Char('Z')) break;
    // The mount at root itself is C: and must not get a second letter.
    if (point == m_Root || !IsWithin(point, m_Root)) continue;
    if (IsPseudoFileSystem(m.fsType)) continue;
    const bool underMedia = IsWithin(point, media) || IsWithin(point, runMedia);
    const bool removable = isRemovable && isRemovable(m.device);
    int kind = 0;
    // The file system type is tested before removability, so a disc in a USB drive is a CD-ROM and
    // a network share below media is remote.
    if (IsOpticalFileSystem(m.fsType)) {
      kind = kDriveCdrom;
    } else if (IsNetworkFileSystem(m.fsType)) {
      kind = kDriveRemote;
    } else if (removable || underMedia) {
      kind = kDriveRemovable;
    } else if (IsWithin(point, mnt)) {
      kind = kDriveFixed;
    } else {
      continue;  // an ordinary part of the root tree, reached through C:
    }
    // The letter advances only for a mount that is kept, so skipped ones leave no gaps.
    m_Drives.push_back({letter, point, kind});
    letter = QChar(letter.unicode() + 1);
  }
}

DriveMap DriveMap::FromSystem() {
  QFile table(QStringLiteral("/proc/self/mounts"));
  QByteArray text;
  // If the table cannot be opened the text stays empty and the map has C: alone.
  if (table.open(QIODevice::ReadOnly)) text = table.readAll();
  return DriveMap(QStringLiteral("/"), ParseMountTable(text), SystemDeviceRemovable);
}

// Expects an upper-case letter, which both callers provide. The pointer leads into m_Drives and
// lasts only as long as this map is neither replaced nor destroyed.
const DriveMap::Drive* DriveMap::FindDrive(QChar letter) const {
  for (const Drive& d : m_Drives) {
    if (d.letter == letter) return &d;
  }
  return nullptr;
}

int DriveMap::DriveKind(const QString& drive) const {
  if (!PathTool::IsDriveName(drive)) return kDriveNoRoot;
  const QChar letter = drive[0].toUpper();
  // C: is answered before the search because m_Drives does not hold it.
  if (letter == QLatin1Char('C')) return kDriveFixed;
  const Drive* d = FindDrive(letter);
  return d ? d->kind : kDriveNoRoot;
}

QString DriveMap::ToHost(const QString& key) const {
  if (!PathTool::IsDrivePath(key)) return QString();
  const QChar letter = key[0].toUpper();
  QString base;
  if (letter == QLatin1Char('C')) {
    base = m_Root;
  } else if (const Drive* d = FindDrive(letter)) {
    base = d->mountPoint;
  } else {
    return QString();
  }
  const QStringView rest = QStringView(key).mid(2);

  QStringList parts;
  for (QStringView part : rest.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
    // "." and ".." never come from a listing; they would lead out of the drive.
    if (part == QLatin1String(".") || part == QLatin1String("..")) return QString();
    parts.append(HostNames::NameOfKeyPart(part));
  }
  return JoinHost(base, parts.join(QLatin1Char('/')));
}

QString DriveMap::ToKey(const QString& hostPath) const {
  if (!QDir::isAbsolutePath(hostPath)) return QString();
  const QString path = QDir::cleanPath(hostPath);
  const Drive* best = nullptr;
  for (const Drive& d : m_Drives) {
    if (IsWithin(path, d.mountPoint) && (!best || d.mountPoint.size() > best->mountPoint.size())) {
      best = &d;
    }
  }
  QChar letter;
  QString relative;
  if (best) {
    letter = best->letter;
    relative = RelativeTo(path, best->mountPoint);
  } else if (IsWithin(path, m_Root)) {
    letter = QLatin1Char('C');
    relative = RelativeTo(path, m_Root);
  } else {
    return QString();
  }
  // A "\" inside a name is escaped, so that it does not split the name in two.
  QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  for (QString& part : parts) part = HostNames::KeyPart(part);
  return PathTool::JoinKey(PathTool::DriveName(letter), parts.join(QLatin1Char('\\')));
}
