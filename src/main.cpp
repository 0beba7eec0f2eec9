// Program entry: creates the application and the main window, nothing else.
#include <QApplication>

#include "app/FrmOrvex.h"
#include "components/DriveTool.h"
#include "components/Icons.h"
#include "components/QtTexts.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  SetUpIconTheme();
  InstallJapaneseQtTexts(app);
  DriveTool drives;
  FrmOrvex window(drives);
  window.Load();
  return QApplication::exec();
}
