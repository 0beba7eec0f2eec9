#pragma once
#include <QString>
#include <QStringList>
#include <vector>
struct DirEntry { QString name; bool isFolder; };
bool OpenableDirectory(const QString& hostPath);
bool ReadDirectory(const QString& hostPath, std::vector<DirEntry>& out);
bool HasSubFolder(const QString& hostPath);
bool ListFiles(const QString& hostPath, const QStringList& patterns, QStringList& out);
