// SPDX-License-Identifier: GPL-3.0-or-later
// Settings: the typed model of the viewer's seven persisted settings, the one table behind it
// (key, type, default, valid range), the rules that bring stored values back into range, and
// the one function each that loads and saves them.
#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <array>

#include "components/ViewMode.h"

class SettingStore;

// The slide interval is a whole number of seconds in this range.
inline constexpr qint16 kIntervalMinSeconds = 0;
inline constexpr qint16 kIntervalMaxSeconds = 60;
// The highest number a view mode is saved as.
inline constexpr int kViewModeMax = ViewNumber(kLastViewMode);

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
// "Path": "@" or a drive path such as "C:" or "C:\a", as written or spelled out with a leading
// "%" (HostNames::SavedPathText); a path holding a NUL or a malformed spelled-out one is "@",
// the drive list; anything else is `def`. SaveSettings writes the path in the same spelling.
QString NormalisePath(const QVariant& stored, const QString& def);

// The seven settings, each a valid value of its type.
struct ViewerSettings {
  QString path;  // the listed folder, "@" for the drive list
  ViewMode view = ViewMode::Original;
  bool loop = false;
  qint16 time = 1;  // slide interval in seconds
  bool toolBar = true;
  bool pageBar = true;
  bool statusBar = true;
};

// Reads the seven settings from the store, each normalised; `startPath` is the default of
// "Path" (the current folder at start-up).
ViewerSettings LoadSettings(SettingStore& store, const QString& startPath);
// Writes the seven settings to the store and syncs it; false when the file could not be written.
bool SaveSettings(SettingStore& store, const ViewerSettings& settings);
