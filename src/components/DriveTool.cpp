// SPDX-License-Identifier: GPL-3.0-or-later
#include "DriveTool.h"

// Holds one drive map snapshot and replaces it whole on each refresh, so pointers to its drives do
// not outlast a refresh.
DriveTool::DriveTool() : m_Map(DriveMap::FromSystem()) {}

// m_Map is declared before m_Source, so it copies `fixed` before the lambda moves from it;
// swapping the members would leave m_Map copying a moved-from map.
DriveTool::DriveTool(DriveMap fixed)
    : m_Map(fixed), m_Source([map = std::move(fixed)] { return map; }) {}

void DriveTool::SetDriveMap(DriveMap map) {
  SetDriveSource([map = std::move(map)] { return map; });
}

void DriveTool::SetDriveSource(std::function<DriveMap()> source) {
  m_Source = std::move(source);
  Refresh();
}

void DriveTool::Refresh() { m_Map = m_Source ? m_Source() : DriveMap::FromSystem(); }

int DriveTool::DriveKind(const QString& drive) {
  if (drive.compare(QLatin1String("A:"), Qt::CaseInsensitive) == 0) Refresh();
  return m_Map.DriveKind(drive);
}
