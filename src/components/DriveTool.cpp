#include "DriveTool.h"

DriveTool::DriveTool() : m_Map(DriveMap::FromSystem()) {}

DriveTool::DriveTool(DriveMap fixed) : m_Map(std::move(fixed)), m_Fixed(true) {}

void DriveTool::SetDriveMap(DriveMap map) {
  m_Map = std::move(map);
  m_Fixed = true;
}

void DriveTool::Refresh() {
  if (!m_Fixed) m_Map = DriveMap::FromSystem();
}

int DriveTool::DriveKind(const QString& drive) {
  if (drive.compare(QLatin1String("A:"), Qt::CaseInsensitive) == 0) Refresh();
  return m_Map.DriveKind(drive);
}
