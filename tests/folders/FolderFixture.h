// SPDX-License-Identifier: GPL-3.0-or-later
// A fixture for the folder side alone: its pane (made under a plain window,
// placed and wired as the main window does) and the path panel, behind a
// fake viewer, over a drive C: in a temporary folder. The fake keeps what
// was asked of the file list (SelectFolder, DeselectFolder) and for which
// selection the picture was last shown and the List menu last built.
#pragma once

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

#include "components/DriveMap.h"
#include "components/DriveTool.h"
#include "components/StatusBar.h"
#include "folders/FolderCommands.h"
#include "folders/FolderPane.h"
#include "folders/PaneActions.h"
#include "support/TestSupport.h"
#include "viewer/FakeViewer.h"

class FolderViewer : public FakeViewer {
 public:
  // The last request to the file list: "SelectFolder <key>" or "DeselectFolder".
  QString selection;
  // Whether the busy pointer was on at each request to the file list.
  QList<bool> busyAtSelection;
  // The selection the picture was last shown for and the List menu last
  // built from: what the user sees.
  QString shownFor;
  QString listedFor;

  void ShowPicture() override {
    FakeViewer::ShowPicture();
    shownFor = selection;
  }
  void BuildListMenu() override {
    FakeViewer::BuildListMenu();
    listedFor = selection;
  }
  void SelectFolder(const QString& key) override {
    FakeViewer::SelectFolder(key);
    selection = calls.last();
    busyAtSelection << (QApplication::overrideCursor() != nullptr);
  }
  void DeselectFolder() override {
    FakeViewer::DeselectFolder();
    selection = calls.last();
    busyAtSelection << (QApplication::overrideCursor() != nullptr);
  }
};

class FolderFixture : public ::testing::Test {
 public:
  // What the folder picker answers from now on: a host folder, "" for cancel.
  void SetChooser(std::function<QString(QWidget*)> chooser) { m_Chooser = std::move(chooser); }

 protected:
  FolderFixture() = default;
  // The drive root is made from the template (QTemporaryDir's form), e.g. MemoryTemplate().
  explicit FolderFixture(const QString& rootTemplate) : m_Root(rootTemplate) {}

  static QString MemoryTemplate() { return support::MemoryTemplate(); }

  void SetUp() override {
    ASSERT_TRUE(m_Root.isValid());
    m_Drives.SetDriveMap(DriveMap(m_Root.path(), {}));
    m_Window.resize(481, 396);
    m_Folders = std::make_unique<FolderCommands>(m_Viewer, m_Drives, &m_Window);
    // Placed and wired as in the main window.
    Pane()->setGeometry(0, 27, 111, 319);  // where the window's layout puts it
    m_Folders->SetPathPanel(m_Bar.AddPanel(QStringLiteral("Path"), Qt::AlignLeft, true, 200, 200));
    m_Folders->SetChooser([this](QWidget* owner, const QString&) {
      return m_Chooser ? m_Chooser(owner) : QString();
    });
    FolderCommands* folders = m_Folders.get();
    QObject::connect(Pane(), &FolderPane::ItemClick,
                     [folders](QListWidgetItem* item) { folders->lsvFolder_ItemClick(item); });
    QObject::connect(Pane(), &FolderPane::DblClick, [folders] { folders->lsvFolder_DblClick(); });
    QObject::connect(Pane(), &FolderPane::KeyDown, [folders](int key, bool& consumed) {
      folders->lsvFolder_KeyDown(key, consumed);
    });
    QObject::connect(Pane(), &FolderPane::MouseDown,
                     [folders](Qt::MouseButton button, float x, float y) {
                       folders->lsvFolder_MouseDown(button, x, y);
                     });
    m_Window.show();
    m_Window.activateWindow();
    QApplication::setActiveWindow(&m_Window);
    QApplication::processEvents();
  }

  FolderCommands& Folders() { return *m_Folders; }
  FolderPane* Pane() { return m_Folders->Pane(); }
  QString PathPanelText() { return m_Folders->PathPanel()->text(); }
  // A Folder menu command, as its item runs it.
  void Run(Command command) { m_Folders->mnuF_Click(DefOf(command).item); }

  // Host path of a folder or file below the drive root.
  QString Host(const QString& relative) const { return m_Root.filePath(relative); }
  // Key of a folder below the drive root in the system's form, "C:\a\b".
  static QString Key(const QString& relative) {
    QString key = QStringLiteral("C:");
    if (!relative.isEmpty()) key += QLatin1Char('\\') + QString(relative).replace('/', '\\');
    return key;
  }
  static QString Selected(const QString& key) { return QStringLiteral("SelectFolder ") + key; }
  static QString Deselected() { return QStringLiteral("DeselectFolder"); }

  void MakeDir(const QString& relative) { ASSERT_TRUE(QDir().mkpath(Host(relative))); }
  // Files are listed by their names alone: an empty one will do.
  void MakeFile(const QString& relative, const QByteArray& bytes = QByteArray()) {
    support::WriteFile(Host(relative), bytes);
  }

  // The pane's items as "text" strings in order.
  QStringList PaneTexts() { return pane::Texts(Pane()); }
  QListWidgetItem* PaneItem(const QString& text) { return pane::Item(Pane(), text); }
  QString SelectedText() { return pane::SelectedText(Pane()); }
  // Selects an item and handles it as the user's click does.
  void ClickItem(const QString& text) {
    QListWidgetItem* item = PaneItem(text);
    ASSERT_NE(item, nullptr) << text.toStdString();
    Pane()->SelectItem(item);
    m_Folders->lsvFolder_ItemClick(item);
  }
  // What the user sees follows the last request to the file list: the
  // picture shown and the List menu built are those of the selection.
  void ExpectShownAndListed() {
    ASSERT_FALSE(m_Viewer.selection.isEmpty());
    EXPECT_EQ(m_Viewer.shownFor, m_Viewer.selection) << m_Viewer.calls.join(" | ").toStdString();
    EXPECT_EQ(m_Viewer.listedFor, m_Viewer.selection) << m_Viewer.calls.join(" | ").toStdString();
  }

  QTemporaryDir m_Root;
  DriveTool m_Drives{DriveMap(QStringLiteral("/"), {})};
  std::function<QString(QWidget*)> m_Chooser;
  QWidget m_Window;
  StatusBar m_Bar;
  FolderViewer m_Viewer;
  std::unique_ptr<FolderCommands> m_Folders;
};
