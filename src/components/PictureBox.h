// SPDX-License-Identifier: GPL-3.0-or-later
// A drawing surface whose drawing persists: what is drawn goes into a backing
// image of the box's own and survives repaints, and shows again wherever a
// child later uncovers it. Used for the picture frame, the view surface and
// the page bar. Optionally framed (a sunken border), in which case drawing
// happens inside the border, in the inner area.
#pragma once

#include <QFrame>
#include <QImage>

class PictureBox : public QFrame {
  Q_OBJECT
 public:
  explicit PictureBox(QWidget* parent = nullptr);

  void SetBorder(bool on);
  void SetBackColor(const QColor& color);
  QColor BackColor() const { return m_Back; }
  void SetForeColor(const QColor& color) { m_Fore = color; }
  QColor ForeColor() const { return m_Fore; }

  // The inner drawing area in pixels.
  QSize InnerSize() const { return contentsRect().size(); }

  // Fills the whole drawing with the background colour and puts the text
  // position back to the top-left corner.
  void Cls();
  void FillRect(const QRect& rect, const QColor& color);
  QSize TextSize(const QString& text) const;
  void SetTextPos(const QPoint& pos) { m_TextPos = pos; }
  // Draws text at the text position (top-left of its box), without erasing
  // what lies under it.
  void Print(const QString& text);

  // The backing image, for tests and screenshots of the drawing alone.
  const QImage& Drawing() const { return m_Drawing; }

 Q_SIGNALS:
  void gotFocus();
  void mousePressed(Qt::MouseButton button);
  void doubleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void EnsureDrawing();

  QImage m_Drawing;
  QColor m_Back;
  QColor m_Fore;
  QPoint m_TextPos;
};
