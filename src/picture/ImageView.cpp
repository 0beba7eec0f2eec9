#include "picture/ImageView.h"
#include <QMouseEvent>
#include <QPainter>
void ImageView::paintEvent(QPaintEvent*) { QPainter p(this); if (!m_Image.isNull()) p.drawImage(rect(), m_Image); }
void ImageView::mousePressEvent(QMouseEvent* e) { Q_EMIT mousePressed(e->button()); }
void ImageView::mouseReleaseEvent(QMouseEvent* e) { if (e->button() == Qt::LeftButton) Q_EMIT clicked(); }
void ImageView::mouseDoubleClickEvent(QMouseEvent*) { Q_EMIT doubleClicked(); }
