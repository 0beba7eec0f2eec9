// SPDX-License-Identifier: GPL-3.0-or-later
#include "sequence/FrmSet.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTimer>

#include "components/Rounding.h"
#include "sequence/IntervalRules.h"

// Small and large steps of the slider, in seconds.
static constexpr int kTimeSmallStep = 1;
static constexpr int kTimeLargeStep = 5;
// How long the shown dialog waits for the window manager's frame before it is centred again by
// it: milliseconds between two looks, and the number of looks (twenty seconds in all: on a busy
// machine the window manager may take seconds to frame a new window).
static constexpr int kFramePollMs = 10;
static constexpr int kFrameTries = 2000;

FrmSet::FrmSet(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("frmSet"));
  setWindowTitle(QStringLiteral("設定"));
  setFixedSize(kClientWidth, kClientHeight);

  // Places and sizes are the dialog's twips divided by 15, rounded.
  frmTime = new QGroupBox(QStringLiteral("スライド表示時間"), this);
  frmTime->setObjectName(QStringLiteral("frmTime"));
  frmTime->setGeometry(10, 10, 386, 76);

  sldTime = new QSlider(Qt::Horizontal, frmTime);
  sldTime->setObjectName(QStringLiteral("sldTime"));
  sldTime->setGeometry(15, 20, 356, 26);
  sldTime->setRange(kIntervalMinSeconds, kIntervalMaxSeconds);
  sldTime->setSingleStep(kTimeSmallStep);
  sldTime->setPageStep(kTimeLargeStep);
  sldTime->setTickPosition(QSlider::TicksBelow);
  sldTime->setTickInterval(1);

  lblTime = new QLabel(frmTime);
  lblTime->setObjectName(QStringLiteral("lblTime"));
  lblTime->setGeometry(290, 55, 76, 16);
  lblTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setGeometry(210, 95, 87, 21);
  cmdOK->setDefault(true);

  cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel->setGeometry(305, 95, 87, 21);

  // The slider comes first in the tab order and holds the focus when the dialog opens.
  setTabOrder(sldTime, cmdOK);
  setTabOrder(cmdOK, cmdCancel);
  sldTime->setFocus(Qt::OtherFocusReason);

  connect(cmdOK, &QPushButton::clicked, this, &FrmSet::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &FrmSet::cmdCancel_Click);
  connect(sldTime, &QSlider::valueChanged, this, &FrmSet::sldTime_Change);
  connect(sldTime, &QSlider::sliderMoved, this, &FrmSet::sldTime_Scroll);
}

qint16 FrmSet::ShowEx(QWidget* o_Owner, qint16 o_Time) {
  QWidget* owner = o_Owner != nullptr ? o_Owner->window() : nullptr;
  // Held by a guarded pointer: should the owner go away while the dialog is open, it takes the
  // dialog with it, and the brought-in interval is returned instead.
  QPointer<FrmSet> dialog = new FrmSet(owner);
  dialog->m_Owner = owner;
  dialog->CentreOn(owner);
  if (owner != nullptr) {
    dialog->setWindowIcon(owner->windowIcon());
  }
  dialog->m_Value = ClampInterval(o_Time);
  dialog->sldTime->setValue(dialog->m_Value);
  // Setting the slider to the value it already has raises no change, so the label is written
  // here in any case.
  dialog->sldTime_Change();
  dialog->exec();
  if (dialog.isNull()) {
    return ClampInterval(o_Time);
  }
  const qint16 value = dialog->m_Value;
  delete dialog.data();
  return value;
}

void FrmSet::CentreOn(const QWidget* owner) {
  QRect area;
  if (owner != nullptr) {
    area = owner->frameGeometry();
  } else if (const QScreen* screen = QGuiApplication::primaryScreen(); screen != nullptr) {
    area = screen->availableGeometry();
  } else {
    return;
  }
  // Creating the native window lets the platform report the frame where it can before the
  // window is shown. A window manager decorates the window only once it is mapped; until then
  // the owner's decoration, drawn by the same window manager, stands in for the dialog's own.
  winId();
  QSize outer = frameGeometry().size();
  if (outer == size() && owner != nullptr) {
    const QRect ownerFrame = owner->frameGeometry();
    const QRect ownerClient = owner->geometry();
    outer +=
        QSize(ownerFrame.width() - ownerClient.width(), ownerFrame.height() - ownerClient.height());
  }
  // move() places a top-level window by its outer frame.
  move(CentreOffset(area.left(), area.width(), outer.width()),
       CentreOffset(area.top(), area.height(), outer.height()));
}

void FrmSet::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CentreWhenFramed(kFrameTries);
}

void FrmSet::CentreWhenFramed(int triesLeft) {
  if (!isVisible()) return;
  // A frame is known once the window manager has put one round the dialog.
  if (frameGeometry().size() != size()) {
    CentreOn(m_Owner);
    return;
  }
  if (triesLeft > 0) {
    QTimer::singleShot(kFramePollMs, this, [this, triesLeft] { CentreWhenFramed(triesLeft - 1); });
  }
}

void FrmSet::keyPressEvent(QKeyEvent* event) {
  // Esc presses the cancel button, the same way as clicking it.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    cmdCancel->click();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void FrmSet::cmdOK_Click() {
  m_Value = static_cast<qint16>(sldTime->value());
  accept();
}

void FrmSet::cmdCancel_Click() {
  // m_Value keeps the interval the dialog opened with. The close box ends the same way: QDialog
  // turns closing into reject().
  reject();
}

void FrmSet::sldTime_Change() { lblTime->setText(IntervalText(sldTime->value())); }

void FrmSet::sldTime_Scroll() {
  // While the thumb is dragged the slider's position runs ahead of the value that a change
  // reports; the label follows the thumb.
  lblTime->setText(IntervalText(sldTime->sliderPosition()));
}
