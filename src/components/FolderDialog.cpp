#include "FolderDialog.h"

#include "DriveTool.h"

#include <QFileDialog>

static std::function<QString(QWidget*)>& TestChooser() {
  static std::function<QString(QWidget*)> chooser;
  return chooser;
}

void FolderDialog::SetChooserForTest(std::function<QString(QWidget*)> chooser) {
  TestChooser() = std::move(chooser);
}

QString FolderDialog::BrowseFolder(QWidget* owner, const QString& start) {
  const DriveMap& map = DriveTool::Instance().Map();
  QString host;
  if (TestChooser()) {
    host = TestChooser()(owner);
  } else {
    const QString startHost = start.isEmpty() ? QString() : map.ToHost(start);
    host = QFileDialog::getExistingDirectory(owner, QStringLiteral("フォルダの選択"), startHost,
                                             QFileDialog::ShowDirsOnly);
  }
  if (host.isEmpty()) return QString();
  return map.ToKey(host);
}
