#include "components/DriveMap.h"
#include <QDir>
std::vector<MountEntry> ParseMountTable(const QByteArray&) { return {}; }
DriveMap::DriveMap(QString root, std::vector<MountEntry>, std::function<bool(const QString&)>)
    : m_Root(QDir::cleanPath(root)) {}
DriveMap DriveMap::FromSystem() { return DriveMap(); }
int DriveMap::DriveKind(const QString& drive) const { return drive == QLatin1String("C:") ? 3 : 1; }
QString DriveMap::ToHost(const QString& key) const {
  if (!key.startsWith(QLatin1String("C:"))) return {};
  QString rest = key.mid(2);
  rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return QDir::cleanPath(m_Root + QLatin1Char('/') + rest);
}
QString DriveMap::ToKey(const QString& hostPath) const {
  QString p = QDir::cleanPath(hostPath);
  if (m_Root != QLatin1String("/")) {
    if (!p.startsWith(m_Root)) return {};
    p = p.mid(m_Root.size());
  }
  QString k = QStringLiteral("C:") + p;
  k.replace(QLatin1Char('/'), QLatin1Char('\\'));
  if (k.endsWith(QLatin1Char('\\'))) k.chop(1);
  return k;
}
