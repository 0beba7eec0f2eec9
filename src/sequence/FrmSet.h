#pragma once
#include <QDialog>
class FrmSet : public QDialog {
  Q_OBJECT
 public:
  static qint16 ShowEx(QWidget* o_Owner, qint16 o_Time);
};
