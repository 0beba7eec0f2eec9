#include "DriveTool.h"

DriveTool::DriveTool() : map_(DriveMap::FromSystem()) {}

DriveTool& DriveTool::Instance() {
  static DriveTool tool;
  return tool;
}

void DriveTool::SetDriveMap(DriveMap map) {
  SetDriveSource([map = std::move(map)] { return map; });
}

void DriveTool::SetDriveSource(std::function<DriveMap()> source) {
  source_ = std::move(source);
  Refresh();
}

void DriveTool::Refresh() { map_ = source_ ? source_() : DriveMap::FromSystem(); }

int DriveTool::DriveKind(const QString& drive) {
  if (drive.compare(QLatin1String("A:"), Qt::CaseInsensitive) == 0) Refresh();
  return map_->DriveKind(drive);
}
