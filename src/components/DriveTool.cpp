#include "DriveTool.h"

DriveTool::DriveTool() : map_(DriveMap::FromSystem()) {}

DriveTool& DriveTool::Instance() {
  static DriveTool tool;
  return tool;
}

void DriveTool::SetDriveMap(DriveMap map) {
  map_ = std::move(map);
  fixed_ = true;
}

void DriveTool::Refresh() {
  if (!fixed_) map_ = DriveMap::FromSystem();
}

int DriveTool::DriveKind(const QString& drive) {
  if (drive.compare(QLatin1String("A:"), Qt::CaseInsensitive) == 0) Refresh();
  return map_->DriveKind(drive);
}
