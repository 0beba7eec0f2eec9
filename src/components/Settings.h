#pragma once
#include <QString>
#include <QVariant>
#include <array>
enum class SettingType { Text, Int32, Bool, Int16 };
struct SettingDef { const char* key; SettingType type; };
const std::array<SettingDef, 7>& SettingTable();
int NormaliseView(const QVariant& v);
qint16 NormaliseTime(const QVariant& v);
bool NormaliseBool(const QVariant& v, bool def);
QString NormalisePath(const QVariant& v, const QString& def);
