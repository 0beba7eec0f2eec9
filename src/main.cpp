// Program entry: creates the application and the main window, nothing else.
#include <QApplication>

#include "app/FrmOrvex.h"
#include "components/Icons.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  SetUpIconTheme();
  FrmOrvex window;
  window.Load();
  return QApplication::exec();
}
