#pragma once
#include "components/DriveMap.h"
class DriveTool {
 public:
  static DriveTool& Instance();
  void SetDriveMap(DriveMap map) { m_Map = std::move(map); m_Test = true; }
  const DriveMap& Map() const { return m_Map; }
  int DriveKind(const QString& drive) { return m_Map.DriveKind(drive); }
  void Refresh() {}
 private:
  DriveMap m_Map;
  bool m_Test = false;
};
