// SPDX-License-Identifier: GPL-3.0-or-later
// A bar along the top edge made of bands; each band holds one child and an
// optional caption. It tells when its own height changes, so the window can
// lay itself out again.
#pragma once

#include <QWidget>
#include <vector>

class QLabel;

class BandBar : public QWidget {
  Q_OBJECT
 public:
  explicit BandBar(QWidget* parent = nullptr);
  // Adds a band with an optional caption; width and height in pixels.
  void AddBand(QWidget* child, const QString& caption, int width, int minHeight);
  int BarHeight() const { return m_Height; }

 Q_SIGNALS:
  void heightChanged(int height);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Band {
    QWidget* child;
    QLabel* caption;
    int width;
    int minHeight;
  };
  void LayoutBands();

  std::vector<Band> m_Bands;
  int m_Height = 0;
};
