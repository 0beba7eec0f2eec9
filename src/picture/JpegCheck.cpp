#include "picture/JpegCheck.h"
#include <QFile>
bool IsValidJpeg(const QString& p) {
  QFile f(p);
  if (f.size() <= 4 || !f.open(QIODevice::ReadOnly)) return false;
  QByteArray a = f.read(2); f.seek(f.size() - 2); a += f.read(2);
  return a == QByteArray("\xFF\xD8\xFF\xD9", 4);
}
