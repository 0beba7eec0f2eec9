#pragma once
#include <QImage>
#include <QWidget>
class ImageView : public QWidget {
  Q_OBJECT
 public:
  explicit ImageView(QWidget* parent = nullptr) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }
  void SetPicture(const QImage& image) { m_Image = image; update(); }
  void ClearPicture() { m_Image = QImage(); update(); }
  bool HasPicture() const { return !m_Image.isNull(); }
  const QImage& Picture() const { return m_Image; }
 Q_SIGNALS:
  void clicked();
  void doubleClicked();
  void mousePressed(Qt::MouseButton button);
 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
 private:
  QImage m_Image;
};
