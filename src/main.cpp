// Program entry: creates the application and the main window, nothing else.
#include <QApplication>

#include "app/FrmOrvex.h"
#include "components/Icons.h"
#include "components/QtTexts.h"
#include "components/TerminationSignals.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  SetUpIconTheme();
  InstallJapaneseQtTexts(app);
  FrmOrvex window;
  // A termination signal closes the window as its close box does, settings saved.
  const TerminationSignals signals([&window](int) { window.close(); });
  window.Load();
  return QApplication::exec();
}
