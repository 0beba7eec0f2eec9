#include "picture/JpegPicture.h"
bool JpegPicture::Open(const QString& p) { m_Image = QImage(p); return !m_Image.isNull(); }
QImage JpegPicture::Decode(QSize) { return m_Image; }
int JpegPicture::ScaleDenominator(QSize, QSize) { return 1; }
