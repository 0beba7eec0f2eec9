// DriveTool: the process-wide drive map, read from the system on first use and again whenever
// a new drive list is built, since removable media come and go.
#pragma once

#include "DriveMap.h"

#include <QString>
#include <optional>

class DriveTool {
 public:
  // The single object; created on first use from the system's mount table.
  static DriveTool& Instance();

  // Replaces the system's map by a fixed one (tests). Refresh then keeps it.
  void SetDriveMap(DriveMap map);

  // Reads the system's mount table again, unless a fixed map was set.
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
  bool fixed_ = false;
};
