// SPDX-License-Identifier: GPL-3.0-or-later
// DriveTool: the drives the viewer works with. Made once by the program (the
// system's drives, read again whenever a new drive list is built or a folder
// is listed, since removable media come and go) or by a test (a map over
// temporary folders), and handed to whoever maps drive paths to host paths.
#pragma once

#include "DriveMap.h"

#include <QString>
#include <functional>

class DriveTool {
 public:
  // The drives of this machine, from its mount table.
  DriveTool();
  // A fixed map that Refresh keeps (tests).
  explicit DriveTool(DriveMap fixed);

  // Replaces the map by a fixed one (tests). Refresh then keeps it.
  void SetDriveMap(DriveMap map);
  // Replaces the system as the place the map is read from: each Refresh builds the map from
  // `source` (tests give a mount table that changes under the viewer). Empty: the system.
  void SetDriveSource(std::function<DriveMap()> source);

  // Reads the mount table again (the system's, or the source set).
  void Refresh();

  const DriveMap& Map() const { return m_Map; }

  // Win32 drive type of "A:" to "Z:". A drive list is asked from "A:" on, so "A:" re-reads
  // the mount table first: the list then shows the media mounted now.
  int DriveKind(const QString& drive);

 private:
  DriveMap m_Map;
  std::function<DriveMap()> m_Source;
};
