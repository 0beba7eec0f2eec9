// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/PictureHolder.h"

PictureHolder::PictureHolder(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("picOrg"));
  // The holder is a working element only; it never paints.
  setAttribute(Qt::WA_DontShowOnScreen);
  hide();
}

void PictureHolder::SetPicture(const QImage& image, QSize ownSize) {
  m_Image = image;
  m_OwnSize = image.isNull() ? QSize(0, 0) : ownSize;
}

void PictureHolder::ClearPicture() {
  m_Image = QImage();
  m_OwnSize = QSize(0, 0);
}

void PictureHolder::AutoSize() { resize(m_OwnSize); }
