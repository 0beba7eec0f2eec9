// The stretching image element: shows one decoded picture stretched to the
// widget's own size, painting only the part that is exposed.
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
  bool HasPicture() const { return !image_.isNull(); }
  const QImage& Picture() const { return image_; }

  // Device pixels per picture pixel, below which a stretch is drawn with
  // nearest-neighbour sampling: from 3x up the pixels are meant to be seen.
  static constexpr double kSmoothEnlargeLimit = 3.0;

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
  QImage image_;
  bool leftPressed_ = false;
};
