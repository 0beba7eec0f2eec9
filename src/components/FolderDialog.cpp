#include "components/FolderDialog.h"
#include <QFileDialog>
#include "components/DriveTool.h"
namespace { std::function<QString(QWidget*)> g_Chooser; }
QString FolderDialog::BrowseFolder(QWidget* owner, const QString&) {
  const QString host = g_Chooser ? g_Chooser(owner) : QFileDialog::getExistingDirectory(owner);
  return host.isEmpty() ? QString() : DriveTool::Instance().Map().ToKey(host);
}
void FolderDialog::SetChooserForTest(std::function<QString(QWidget*)> c) { g_Chooser = std::move(c); }
