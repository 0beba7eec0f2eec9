#pragma once
#include <QObject>
class QWidget;
class ScrollView : public QObject {
  Q_OBJECT
 public:
  void SetFrame(QWidget* f) { m_Frame = f; }
  void SetView(QWidget* v) { m_View = v; }
  void UpdateView() {}
 private:
  QWidget* m_Frame = nullptr;
  QWidget* m_View = nullptr;
};
