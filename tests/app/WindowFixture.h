// SPDX-License-Identifier: GPL-3.0-or-later
// A test fixture that starts the real main window offscreen over a private
// folder tree: drive C: is a temporary folder, the settings live in a
// temporary XDG_CONFIG_HOME, and the current directory is the drive's root.
#pragma once

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

#include "app/FrmOrvex.h"
#include "commands/CommandMenus.h"
#include "components/BandBar.h"
#include "components/DriveMap.h"
#include "components/DriveTool.h"
#include "components/PictureBox.h"
#include "components/StatusBar.h"
#include "folders/FolderCommands.h"
#include "folders/FolderPane.h"
#include "folders/PaneActions.h"
#include "picture/ImageView.h"
#include "picture/PictureDisplay.h"
#include "picture/PictureHolder.h"
#include "sequence/FileList.h"
#include "sequence/Navigation.h"
#include "sequence/SlideShow.h"
#include "support/TestSupport.h"

class WindowFixture : public ::testing::Test {
 public:
  // What the folder picker answers from now on: a host folder, "" for cancel.
  void SetChooser(std::function<QString(QWidget*)> chooser) { m_Chooser = std::move(chooser); }

 protected:
  WindowFixture() = default;
  // The drive root is made from the template (QTemporaryDir's form), e.g. MemoryTemplate().
  explicit WindowFixture(const QString& rootTemplate) : m_Root(rootTemplate) {}

  static QString MemoryTemplate() { return support::MemoryTemplate(); }

  void SetUp() override {
    ASSERT_TRUE(m_Root.isValid());
    ASSERT_TRUE(m_Config.isValid());
    m_OldCwd = QDir::currentPath();
    qputenv("XDG_CONFIG_HOME", m_Config.path().toLocal8Bit());
    m_Drives.SetDriveMap(DriveMap(m_Root.path(), {}));
    QDir::setCurrent(m_Root.path());
  }

  void TearDown() override {
    CloseWindow();
    QDir::setCurrent(m_OldCwd);
  }

  // Starts a window (start-up included) and lets it settle.
  FrmOrvex& StartWindow() {
    CloseWindow();
    m_Window = std::make_unique<FrmOrvex>(m_Drives);
    // The folder picker is the test's: it answers what SetChooser gave it,
    // and cancels when nothing was given.
    m_Window->Folders().SetChooser([this](QWidget* owner, const QString&) {
      return m_Chooser ? m_Chooser(owner) : QString();
    });
    m_Window->Load();
    QApplication::processEvents();
    return *m_Window;
  }

  // Closes the window by its close box, which saves the settings.
  void CloseWindow() {
    if (!m_Window) return;
    m_Window->close();
    m_Window.reset();
    QApplication::processEvents();
  }

  FrmOrvex& Window() { return *m_Window; }

  // Host path of a folder or file below the drive root.
  QString Host(const QString& relative) const { return m_Root.filePath(relative); }
  // Key of a folder below the drive root in the system's form, "C:\a\b".
  static QString Key(const QString& relative) {
    QString key = QStringLiteral("C:");
    if (!relative.isEmpty()) key += QLatin1Char('\\') + QString(relative).replace('/', '\\');
    return key;
  }

  void MakeDir(const QString& relative) { ASSERT_TRUE(QDir().mkpath(Host(relative))); }

  // Writes a small real JPEG of one colour.
  void MakeJpeg(const QString& relative, int width = 64, int height = 48,
                QColor color = QColor(40, 120, 200)) {
    support::WriteJpeg(Host(relative), width, height, color);
  }

  void MakeFile(const QString& relative, const QByteArray& bytes) {
    support::WriteFile(Host(relative), bytes);
  }

  // Writes a settings file before the window starts.
  void WriteSettings(const QString& text) {
    QDir().mkpath(m_Config.filePath(QStringLiteral("orvex")));
    QFile f(SettingsFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
  }
  QString SettingsFile() const { return m_Config.filePath(QStringLiteral("orvex/orvex.conf")); }
  QString ReadSettings() const {
    QFile f(SettingsFile());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  // Drags addresses over the picture frame and drops them, as a file manager
  // does: whether the window took the drag, and then the drop.
  struct DropAnswer {
    bool entered = false;
    bool dropped = false;
  };
  DropAnswer DropUrls(const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = Window().Display().Frame()->geometry().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Window(), &enter);
    if (!enter.isAccepted()) return {};
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Window(), &drop);
    return {true, drop.isAccepted()};
  }

  // The folder pane's items as "text" strings in order.
  QStringList PaneTexts() { return pane::Texts(Window().Folders().Pane()); }
  QListWidgetItem* PaneItem(const QString& text) {
    return pane::Item(Window().Folders().Pane(), text);
  }
  // Selects an item and handles it as the user's click does.
  void ClickItem(const QString& text) {
    QListWidgetItem* item = PaneItem(text);
    ASSERT_NE(item, nullptr) << text.toStdString();
    Window().Folders().Pane()->SelectItem(item);
    Window().lsvFolder_ItemClick(item);
  }

  QTemporaryDir m_Root;
  QTemporaryDir m_Config;
  DriveTool m_Drives{DriveMap(QStringLiteral("/"), {})};
  std::function<QString(QWidget*)> m_Chooser;
  QString m_OldCwd;
  std::unique_ptr<FrmOrvex> m_Window;
};
