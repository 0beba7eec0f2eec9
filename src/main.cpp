// SPDX-License-Identifier: GPL-3.0-or-later
// Program entry: parses the arguments, creates the application and the main
// window, nothing else.
#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>
#include <cstring>

#include "app/FrmOrvex.h"
#include "components/DesktopEntry.h"
#include "components/DriveTool.h"
#include "components/HostNames.h"
#include "components/Icons.h"
#include "components/OpenPath.h"
#include "components/QtTexts.h"
#include "components/TerminationSignals.h"

namespace {

void SetUpParser(QCommandLineParser& parser) {
  parser.setApplicationDescription(QStringLiteral(
      "Picture viewer for folders of JPEG pictures.\n"
      "PATH may be a picture (its folder is opened and the picture shown), a folder\n"
      "(its first picture is shown) or the root of a drive (the drive list is shown);\n"
      "a file:// address names the same. After --, the argument is a path even where\n"
      "it begins with -."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("PATH"),
                               QStringLiteral("A picture or a folder to open."),
                               QStringLiteral("[PATH]"));
}

// --help and --version print and exit without opening a display, so they
// also work where there is none.
bool AsksForTextOnly(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strcmp(a, "--") == 0) return false;
    for (const char* text : {"-h", "--help", "-?", "--help-all", "-v", "--version"}) {
      if (std::strcmp(a, text) == 0) return true;
    }
  }
  return false;
}

void Warn(const QString& text) {
  std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
               text.toLocal8Bit().constData());
}

// The bytes of each positional argument as the system gave them: the parser
// holds the arguments as text, in which a name that is not UTF-8 is lost.
// They are matched in order against the arguments Qt left in argv.
QList<QByteArray> PositionalBytes(int argc, char** argv, const QStringList& positional) {
  QList<QByteArray> out;
  int i = 1;
  for (const QString& text : positional) {
    while (i < argc && QString::fromLocal8Bit(argv[i]) != text) ++i;
    out << (i < argc ? QByteArray(argv[i]) : text.toUtf8());
    ++i;
  }
  return out;
}

// What the first argument asks to open; a second one is ignored.
OpenTarget StartTarget(const DriveMap& drives, const QList<QByteArray>& arguments) {
  if (arguments.isEmpty()) return {};
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    Warn(QStringLiteral("only one path is opened; ignoring ") +
         HostNames::ReadableHostPath(HostNames::FromBytes(arguments[i])));
  }
  QString why;
  const QString host = HostPathOfArgument(arguments.first(), CurrentHostFolder(), &why);
  if (host.isEmpty()) {
    Warn(HostNames::ReadableHostPath(HostNames::FromBytes(arguments.first())) +
         QStringLiteral(": ") + why + QStringLiteral("; starting with the folder of last time"));
    return {};
  }
  OpenTarget target = ResolveOpenPath(drives, host, ProbeHostPath(host));
  if (!target.message.isEmpty()) {
    Warn(target.ok ? target.message
                   : target.message + QStringLiteral("; starting with the folder of last time"));
  }
  return target;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setApplicationVersion(QStringLiteral(ORVEX_VERSION));
  QCommandLineParser parser;
  SetUpParser(parser);
  if (AsksForTextOnly(argc, argv)) {
    const QCoreApplication app(argc, argv);
    parser.process(app);  // prints and exits
    return 0;
  }
  QApplication app(argc, argv);
  // Lets the desktop match the window to its menu entry (icon, name).
  SetUpDesktopEntry();
  parser.process(app);
  DriveTool drives;
  const OpenTarget start =
      StartTarget(drives.Map(), PositionalBytes(argc, argv, parser.positionalArguments()));
  SetUpIconTheme();
  InstallJapaneseQtTexts(app);
  FrmOrvex window(drives);
  // A termination signal closes the window as its close box does, settings saved.
  const TerminationSignals signals([&window](int) { window.close(); });
  window.SetStartTarget(start);
  window.Load();
  return QApplication::exec();
}
