// SPDX-License-Identifier: GPL-3.0-or-later
#include "folders/FolderCommands.h"

#include <QApplication>
#include <QMenu>

#include "components/DirectoryEnum.h"
#include "components/DriveTool.h"
#include "components/FolderDialog.h"
#include "components/HostNames.h"
#include "components/PathTool.h"
#include "components/StatusBar.h"
#include "folders/FolderPane.h"

namespace {

const QString kDriveList = PathTool::DriveList();
const QString kParentText = QStringLiteral("..");

// Keeps the busy pointer on for as long as it lives.
class BusyPointer {
 public:
  BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyPointer() { QApplication::restoreOverrideCursor(); }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;
};

}  // namespace

FolderCommands::FolderCommands(Viewer& viewer, DriveTool& drives, QWidget* parent)
    : m_Viewer(viewer), m_Drives(drives) {
  m_Pane = new FolderPane(parent);
}

QString FolderCommands::DriveIconKey(int kind) {
  switch (kind) {
    case 2:
      return QStringLiteral("Remove");
    case 3:
      return QStringLiteral("Drive");
    case 4:
      return QStringLiteral("Remote");
    case 5:
      return QStringLiteral("Cdrom");
    default:
      return {};
  }
}

bool FolderCommands::HasSubFolder(const QString& path) const {
  const QString host = m_Drives.Map().ToHost(path);
  return !host.isEmpty() && ::HasSubFolder(host);
}

void FolderCommands::ListFolder(const QString& pathIn, const QString& selectKeyIn) {
  // Paths that reach here from the settings or the picker may be written in
  // another form than the keys (a trailing or doubled separator, a small
  // drive letter); listed in one form, the parent item's key, m_Path and
  // the folder selected after going up all agree.
  QString path = PathTool::Canonical(pathIn);
  const QString selectKey = PathTool::Canonical(selectKeyIn);
  QString host;
  // Probe: a folder that cannot be opened lists the drives instead. The
  // mount table is read again first: a medium taken out since the drive
  // list was built has no letter any more, and its leftover mount folder
  // must not be listed as the drive.
  if (path != kDriveList) {
    m_Drives.Refresh();
    host = m_Drives.Map().ToHost(path);
    if (host.isEmpty() || !OpenableDirectory(host)) path = kDriveList;
  }
  FolderPane* pane = m_Pane;
  pane->setUpdatesEnabled(false);
  if (path == kDriveList) {
    ListDrives();
  } else {
    ListSubFolders(path, host);
  }
  pane->setUpdatesEnabled(true);

  // Selection: every step runs even when an earlier one found nothing. A key
  // that names no item of the new listing (a folder removed meanwhile, a
  // folder whose name begins with "." left by going up) selects the first.
  QListWidgetItem* item = selectKey.isEmpty() ? pane->FirstItem() : pane->FindKey(selectKey);
  if (!item) item = pane->FirstItem();
  if (item) {
    pane->SelectItem(item);
    pane->scrollToItem(item);
  }
  m_Path = path;
  if (item) lsvFolder_ItemClick(item);
  m_Viewer.BuildListMenu();
}

void FolderCommands::ListDrives() {
  FolderPane* pane = m_Pane;
  // DriveKind reads the mount table again when asked for A:, so the list
  // shows the media mounted now.
  pane->ClearItems();
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const QString drive = PathTool::DriveName(QLatin1Char(letter));
    const QString icon = DriveIconKey(m_Drives.DriveKind(drive));
    if (!icon.isEmpty()) pane->AddItem(drive, drive, icon);
  }
}

void FolderCommands::ListSubFolders(const QString& path, const QString& host) {
  FolderPane* pane = m_Pane;
  pane->ClearItems();
  pane->AddItem(path, kParentText, QStringLiteral("Parent"));
  std::vector<DirEntry> entries;
  if (!ReadDirectory(host, entries)) return;
  // The host folder of each sub-folder is joined here rather than mapped
  // from its key again: the same folder, without a look-up per item.
  const QString hostPrefix = host.endsWith(QLatin1Char('/')) ? host : host + QLatin1Char('/');
  for (const DirEntry& entry : entries) {
    if (!entry.isFolder || entry.name.startsWith(QLatin1Char('.'))) continue;
    // The item is complete before the pane shows it: icon and tag by
    // whether the folder can be entered.
    const bool enterable = ::HasSubFolder(hostPrefix + entry.name);
    // The key leads back to the name's bytes; the text is what the user reads.
    pane->AddItem(PathTool::JoinKey(path, HostNames::KeyPart(entry.name)), entry.shown,
                  enterable ? QStringLiteral("Folder2") : QStringLiteral("Folder1"),
                  enterable ? QStringLiteral("") : QStringLiteral("*"));
  }
}

void FolderCommands::OpenFolderItem(QListWidgetItem* item) {
  if (!item || !FolderPane::Tag(item).isEmpty()) return;
  const BusyPointer busy;
  const QString key = FolderPane::Key(item);
  if (FolderPane::Text(item) == kParentText) {
    const QString parent = PathTool::ParentPath(key);
    ListFolder(parent.isEmpty() ? kDriveList : parent, key);
  } else {
    ListFolder(key, QString());
  }
}

void FolderCommands::lsvFolder_ItemClick(QListWidgetItem* item) {
  if (!item) return;
  const QString key = FolderPane::Key(item);
  if (FolderPane::Text(item) != kParentText) {
    m_Viewer.SelectFolder(key);
  } else {
    m_Viewer.DeselectFolder();
  }
  m_PathPanel->setText(HostNames::ReadableKey(key));
  m_Viewer.ShowPicture();
  m_Viewer.BuildListMenu();
  m_Viewer.RefreshCommands();
}

void FolderCommands::SetLocked(bool locked) {
  FolderPane* pane = m_Pane;
  if (locked && pane->window()->focusWidget() == pane) {
    // A disabled pane cannot keep the focus. The picture side takes it where
    // it can, not whichever element would come next (a toolbar button, the
    // slider).
    m_Viewer.FocusPictureSide();
  }
  pane->setEnabled(!locked);
}

bool FolderCommands::FocusPane() {
  if (!m_Pane->isEnabled()) return false;
  m_Pane->setFocus();
  return true;
}

bool FolderCommands::PaneFocused() const { return m_Pane->window()->focusWidget() == m_Pane; }

bool FolderCommands::ParentListed() const {
  const QListWidgetItem* first = m_Pane->FirstItem();
  return first && FolderPane::Text(first) == kParentText;
}

void FolderCommands::lsvFolder_DblClick() {
  FolderPane* pane = m_Pane;
  QListWidgetItem* selected = pane->SelectedItem();
  QListWidgetItem* hit = pane->HitTest(m_DownX, m_DownY);
  if (selected && hit && FolderPane::Key(selected) == FolderPane::Key(hit)) {
    OpenFolderItem(selected);
  }
  m_Viewer.RefreshCommands();
}

void FolderCommands::lsvFolder_KeyDown(int key, bool& consumed) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    consumed = true;
    if (QListWidgetItem* selected = m_Pane->SelectedItem()) OpenFolderItem(selected);
  }
}

void FolderCommands::lsvFolder_MouseDown(Qt::MouseButton button, float x, float y) {
  m_DownX = -1;
  m_DownY = -1;
  if (button == Qt::LeftButton) {
    m_DownX = x;
    m_DownY = y;
  } else if (button == Qt::RightButton) {
    FolderPane* pane = m_Pane;
    QListWidgetItem* hit = pane->HitTest(x, y);
    QListWidgetItem* selected = pane->SelectedItem();
    if (hit && selected && FolderPane::Key(hit) == FolderPane::Key(selected)) {
      m_Viewer.PopUpListMenu();
    }
  }
}

void FolderCommands::mnuF_Click(int index) {
  const std::optional<Command> command = CommandAt(MenuId::Folder, index);
  if (!command || !m_Viewer.ItemEnabled(MenuId::Folder, index)) {
    m_Viewer.RefreshCommands();
    return;
  }
  switch (*command) {
    case Command::Open: {
      const QString answer =
          FolderDialog::BrowseFolder(m_Pane->window(), QString(), m_Drives.Map(), m_Chooser);
      if (!answer.isEmpty()) {
        {
          // Reading the chosen folder takes as long as entering one.
          const BusyPointer busy;
          ListFolder(answer, QString());
        }
        m_Pane->setFocus();
      }
      break;
    }
    case Command::Up:
      OpenFolderItem(m_Pane->FirstItem());
      break;
    case Command::Quit:
      // Closing runs the shut-down; nothing follows it.
      m_Pane->window()->close();
      return;
    default:
      break;
  }
  m_Viewer.RefreshCommands();
}
