// Settings: the one table of the viewer's seven persisted settings (key, type, default, valid
// range) and the rules that bring stored values back into range at start-up.
#pragma once

#include <QString>
#include <QVariant>
#include <array>

enum class SettingType { Text, Int32, Bool, Int16 };

struct SettingDef {
  const char* key;
  SettingType type;
  int defaultValue;  // numbers and Booleans (true -1, false 0); "Path" gets its own at start-up
  int minValue;      // valid range of a number
  int maxValue;
  bool clampToRange;  // true: a number outside the range is clamped; false: it gives the default
};

// Positions in SettingTable(), which is also the order of reading and of writing.
enum SettingId {
  kSettingPath,
  kSettingView,
  kSettingLoop,
  kSettingTime,
  kSettingToolBar,
  kSettingPageBar,
  kSettingStatusBar,
};

const std::array<SettingDef, 7>& SettingTable();

// The default as a value of the setting's type (QString, qint32, bool or qint16); `startPath`
// is the default of the text setting "Path" (the current folder at start-up).
QVariant SettingDefault(const SettingDef& def, const QString& startPath);

// A stored value brought to a valid value of the setting's type, by the rules below.
QVariant NormaliseSetting(const SettingDef& def, const QVariant& stored, const QString& startPath);

// "View": a whole number 0 to 2, anything else 0.
int NormaliseView(const QVariant& stored);
// "Time": a whole number clamped to 0..60; no number at all gives 1.
qint16 NormaliseTime(const QVariant& stored);
// Booleans: -1, 1, "true" are true; 0, "false" are false (any case); anything else is `def`.
bool NormaliseBool(const QVariant& stored, bool def);
// "Path": "@" or a drive path such as "C:" or "C:\a"; text holding a control character (NUL
// included) is "@", the drive list; anything else is `def`.
QString NormalisePath(const QVariant& stored, const QString& def);
