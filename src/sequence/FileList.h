// SPDX-License-Identifier: GPL-3.0-or-later
// The file list: the model of the picture sequence. It lists the names of a
// folder's files that match its patterns, keeps a current index (-1 for none)
// and raises Click on every index assignment. It is a focusable widget that
// the picture frame covers, so it can hold the keyboard focus for the whole
// picture side while the user never sees it.
#pragma once

#include <QStringList>
#include <QWidget>

#include "viewer/Commands.h"

class DriveTool;

class FileList : public QWidget {
  Q_OBJECT
 public:
  // The list maps its folder through `drives`, which must outlive it.
  explicit FileList(const DriveTool& drives, QWidget* parent = nullptr);

  // The folder as a drive path in canonical form ("C:\Pics", "D:").
  QString Path() const { return m_Path; }
  // Points the list at a folder: the entries become its matching files in
  // ascending name order ignoring case, and the index -1. A folder that
  // cannot be read leaves folder and entries as they were and gives false.
  bool SetPath(const QString& path);
  QString Pattern() const { return m_Pattern; }
  void SetPattern(const QString& pattern) { m_Pattern = pattern; }

  int ListCount() const { return static_cast<int>(m_Entries.size()); }
  int ListIndex() const { return m_Index; }
  // Assigns the current index (-1 to count - 1) and raises Click, also when
  // the index does not change. An index out of range is refused.
  bool SetListIndex(int index);
  // The name of entry i in the text form of HostNames (its bytes kept);
  // HostNames::Readable gives what the user reads.
  QString List(int i) const;
  // Name of the current entry, empty when there is none.
  QString FileName() const { return List(m_Index); }
  // Full path of the current entry in the system's form, empty when none.
  QString FullPath() const;

  // Whether the folder pane has a folder or drive selected (false for the
  // ".." item): only then are the entries the pictures the viewer shows. The
  // list is disabled, and so refuses the focus, while none is.
  bool FolderSelected() const { return m_FolderSelected; }
  void SetFolderSelected(bool selected);

 Q_SIGNALS:
  void Click();
  // A key the list turns into a command (Home and End: first and last picture).
  void KeyCommand(Command command);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  const DriveTool& m_Drives;
  QString m_Path;
  QString m_Pattern = QStringLiteral("*.jpg;*.jpeg");
  QStringList m_Entries;
  int m_Index = -1;
  bool m_FolderSelected = true;
};
