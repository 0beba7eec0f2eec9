#pragma once
#include <QImage>
#include <QString>
class JpegPicture {
 public:
  bool Open(const QString& hostPath);
  QSize size() const { return m_Image.size(); }
  QImage Decode(QSize coverSize);
  static int ScaleDenominator(QSize full, QSize cover);
 private:
  QImage m_Image;
};
