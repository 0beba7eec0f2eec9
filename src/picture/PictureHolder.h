// SPDX-License-Identifier: GPL-3.0-or-later
// The holder of the decoded picture for the rest of one showing. It takes
// the picture's own size (in pixels, as the picture is meant to be seen)
// whatever resolution was actually decoded, and is never seen by the user.
#pragma once

#include <QImage>
#include <QWidget>

class PictureHolder : public QWidget {
  Q_OBJECT
 public:
  explicit PictureHolder(QWidget* parent = nullptr);

  // Sets the picture and its own size; a null image empties the holder.
  void SetPicture(const QImage& image, QSize ownSize);
  void ClearPicture();
  bool HasPicture() const { return !m_Image.isNull(); }
  const QImage& Picture() const { return m_Image; }
  // The picture's own size, 0 x 0 without a picture.
  QSize OwnSize() const { return m_OwnSize; }
  // Takes the size of the picture it holds, 0 x 0 when empty.
  void AutoSize();

 private:
  QImage m_Image;
  QSize m_OwnSize{0, 0};
};
