#pragma once
#include <QVariant>
class QWidget;
class AboutBox {
 public:
  static void ShowAbout(QWidget* owner, const QVariant& application, const QVariant& extra);
};
