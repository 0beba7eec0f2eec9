// SPDX-License-Identifier: GPL-3.0-or-later
// The stretching image element: shows one decoded picture stretched to the
// widget's own size, painting only the part that is exposed. A shrink of more
// than kAreaShrinkLimit is taken from a copy of the shown size made with an
// area filter; no copy is ever made for showing a picture larger.
#pragma once

#include <QImage>
#include <QWidget>

class ImageView : public QWidget {
  Q_OBJECT

 public:
  explicit ImageView(QWidget* parent = nullptr);

  // The picture to show, at whatever resolution it was decoded; the widget's
  // size (set by the caller) is the size it is shown at.
  void SetPicture(const QImage& image);
  void ClearPicture();
  bool HasPicture() const { return !m_Image.isNull(); }
  const QImage& Picture() const { return m_Image; }

  // Device pixels per picture pixel, below which a stretch is drawn with
  // nearest-neighbour sampling: from 3x up the pixels are meant to be seen.
  static constexpr double kSmoothEnlargeLimit = 3.0;
  // Picture pixels per device pixel above which the picture is shrunk into a
  // copy of the shown size by an area filter before painting: bilinear
  // sampling reads only the four pixels nearest to each device pixel, so
  // beyond 2x it skips picture pixels and fine patterns show moire.
  static constexpr double kAreaShrinkLimit = 2.0;

  // Size of the shrunk copy kept from the last paint, in device pixels;
  // empty when the last paint drew from the picture itself.
  QSize ShrunkCopySize() const { return m_Shrunk.size(); }

 Q_SIGNALS:
  // A left-button press and release over the picture.
  void clicked();
  void doubleClicked();
  // Any mouse button that goes down over the picture.
  void mousePressed(Qt::MouseButton button);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  const QImage& PaintSource(double devicePerUnit);

  QImage m_Image;
  // The picture shrunk to the widget's size in device pixels, made on the
  // first paint that needs it and kept while picture and size stay the same.
  QImage m_Shrunk;
  bool m_LeftPressed = false;
};
