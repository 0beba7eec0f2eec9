// Program entry: creates the application and the main window, nothing else.
#include <QApplication>

#include "app/FrmOrvex.h"
#include "components/Icons.h"
#include "components/QtTexts.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  SetUpIconTheme();
  InstallJapaneseQtTexts(app);
  FrmOrvex window;
  window.Load();
  return QApplication::exec();
}
