// SPDX-License-Identifier: GPL-3.0-or-later
// A status bar with keyed panels: each panel has a text, an alignment, a
// sunken or raised edge and a fixed or stretching width; a disabled panel
// shows its text greyed. The bar lays its panels out itself.
#pragma once

#include <QFrame>
#include <QLabel>
#include <vector>

class StatusPanel : public QLabel {
  Q_OBJECT
 public:
  StatusPanel(const QString& key, QWidget* parent);
  const QString& Key() const { return m_Key; }
  void SetRaised(bool raised);
  // A panel that elides its text in the middle when the text is longer than
  // the panel is wide (a path keeps its drive and its last folder), with the
  // whole text in its tool tip. text() stays the whole text.
  void SetElideMiddle(bool elide);
  // The text as the panel draws it.
  QString ShownText() const;

  int m_Width = 0;  // fixed width in pixels, or 0 to take what is left
  int m_MinWidth = 0;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect TextRect() const;

  QString m_Key;
  bool m_ElideMiddle = false;
};

class StatusBar : public QWidget {
  Q_OBJECT
 public:
  explicit StatusBar(QWidget* parent = nullptr);
  StatusPanel* AddPanel(const QString& key, Qt::Alignment align, bool raised, int width,
                        int minWidth);
  StatusPanel* Panel(const QString& key) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayoutPanels();
  std::vector<StatusPanel*> m_Panels;
};
