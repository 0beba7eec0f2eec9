#include "components/DirectoryEnum.h"
#include <QDir>
bool OpenableDirectory(const QString& h) { return QDir(h).isReadable() && QDir(h).exists(); }
bool ReadDirectory(const QString& h, std::vector<DirEntry>& out) {
  QDir d(h);
  if (!d.exists()) return false;
  for (const QFileInfo& fi : d.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                             QDir::Name | QDir::IgnoreCase))
    out.push_back({fi.fileName(), fi.isDir()});
  return true;
}
bool HasSubFolder(const QString& h) {
  std::vector<DirEntry> e;
  if (!ReadDirectory(h, e)) return false;
  for (auto& x : e) if (x.isFolder && !x.name.startsWith(QLatin1Char('.'))) return true;
  return false;
}
bool ListFiles(const QString& h, const QStringList& patterns, QStringList& out) {
  QDir d(h);
  if (!d.exists()) return false;
  out = d.entryList(patterns, QDir::Files, QDir::Name | QDir::IgnoreCase);
  return true;
}
