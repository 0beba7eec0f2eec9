#include "components/Settings.h"
const std::array<SettingDef, 7>& SettingTable() {
  static const std::array<SettingDef, 7> t{{{"Path", SettingType::Text}, {"View", SettingType::Int32},
    {"Loop", SettingType::Bool}, {"Time", SettingType::Int16}, {"ToolBar", SettingType::Bool},
    {"PageBar", SettingType::Bool}, {"StatusBar", SettingType::Bool}}};
  return t;
}
int NormaliseView(const QVariant& v) { bool ok; int x = v.toInt(&ok); return ok && x >= 0 && x <= 2 ? x : 0; }
qint16 NormaliseTime(const QVariant& v) { bool ok; int x = v.toInt(&ok); if (!ok) return 1; return qint16(qBound(0, x, 60)); }
bool NormaliseBool(const QVariant& v, bool def) {
  const QString s = v.toString().toLower();
  if (s == "-1" || s == "1" || s == "true") return true;
  if (s == "0" || s == "false") return false;
  return def;
}
QString NormalisePath(const QVariant& v, const QString& def) { return v.toString().isEmpty() ? def : v.toString(); }
