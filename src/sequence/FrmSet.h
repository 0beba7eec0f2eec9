// SPDX-License-Identifier: GPL-3.0-or-later
// FrmSet owns the modal interval dialog "設定": a slider that picks the slide interval in whole
// seconds from 0 to 60, its "N秒" label, and OK and cancel buttons. It exists only while ShowEx
// runs. It uses sequence/IntervalRules and components/Rounding.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QtGlobal>

class QGroupBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QSlider;

class FrmSet : public QDialog {
  Q_OBJECT

 public:
  // Centres the dialog on o_Owner's whole window, shows o_Time brought into 0 to 60, waits
  // until the dialog closes and returns the slider's value after OK, the brought-in o_Time
  // after Cancel, Esc or the close box. o_Owner may be null; the dialog is then centred on the
  // primary screen.
  static qint16 ShowEx(QWidget* o_Owner, qint16 o_Time);

  // Client size of the dialog in pixels (6090 x 1860 twips at 15 twips per pixel).
  static constexpr int kClientWidth = 406;
  static constexpr int kClientHeight = 124;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  explicit FrmSet(QWidget* parent);

  // Places the dialog's outer frame centred on the owner's outer frame.
  void CentreOn(const QWidget* owner);
  // Once the window manager has framed the shown dialog, centres it again by the frames as
  // drawn; gives up after a while when no frame comes (no window manager).
  void CentreWhenFramed(int triesLeft);

  void cmdOK_Click();
  void cmdCancel_Click();
  void sldTime_Change();
  void sldTime_Scroll();

  QGroupBox* frmTime = nullptr;
  QSlider* sldTime = nullptr;
  QLabel* lblTime = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;

  // The interval that ShowEx returns.
  qint16 m_Value = 0;
  // The window the dialog is centred on; null centres it on the screen.
  QPointer<QWidget> m_Owner;
};
