#include "components/AboutBox.h"
#include <QCoreApplication>
#include <QMessageBox>
void AboutBox::ShowAbout(QWidget* owner, const QVariant&, const QVariant&) {
  QMessageBox::about(owner, QCoreApplication::applicationName(), QStringLiteral(ORVEX_VERSION));
}
