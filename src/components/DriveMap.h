#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>
struct MountEntry { QString device, mountPoint, fsType; };
std::vector<MountEntry> ParseMountTable(const QByteArray& text);
class DriveMap {
 public:
  DriveMap(QString root = QStringLiteral("/"), std::vector<MountEntry> mounts = {},
           std::function<bool(const QString&)> isRemovable = {});
  static DriveMap FromSystem();
  int DriveKind(const QString& drive) const;
  QString ToHost(const QString& key) const;
  QString ToKey(const QString& hostPath) const;
 private:
  QString m_Root;
};
