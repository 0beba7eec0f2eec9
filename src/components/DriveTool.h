// DriveTool: the process-wide drive map, read from the system on first use and again whenever
// a new drive list is built or a folder is listed, since removable media come and go.
#pragma once

#include "DriveMap.h"

#include <QString>
#include <functional>
#include <optional>

class DriveTool {
 public:
  // The single object; created on first use from the system's mount table.
  static DriveTool& Instance();

  // Replaces the system's map by a fixed one (tests). Refresh then keeps it.
  void SetDriveMap(DriveMap map);
  // Replaces the system as the place the map is read from: each Refresh builds the map from
  // `source` (tests give a mount table that changes under the viewer). Empty: the system.
  void SetDriveSource(std::function<DriveMap()> source);

  // Reads the mount table again (the system's, or the source set).
  void Refresh();

  const DriveMap& Map() const { return *map_; }

  // Win32 drive type of "A:" to "Z:". A drive list is asked from "A:" on, so "A:" re-reads
  // the mount table first: the list then shows the media mounted now.
  int DriveKind(const QString& drive);

  DriveTool(const DriveTool&) = delete;
  DriveTool& operator=(const DriveTool&) = delete;

 private:
  DriveTool();

  std::optional<DriveMap> map_;
  std::function<DriveMap()> source_;
};
