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

  int m_Width = 0;  // fixed width in pixels, or 0 to take what is left
  int m_MinWidth = 0;

 private:
  QString m_Key;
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
