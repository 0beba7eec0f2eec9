// SPDX-License-Identifier: GPL-3.0-or-later
#include "Settings.h"

#include "HostNames.h"
#include "PathTool.h"
#include "SettingStore.h"

#include <QRegularExpression>
#include <limits>

// Turns loosely typed values from the settings store into valid typed ones and writes them back,
// driven by one table of keys, types, defaults and ranges. On loading, Read finds a row by its
// SettingId, asks the store for the value and passes the answer through NormaliseSetting, which
// picks the rule for the row's type. On saving, values are matched to rows by position, so the row
// order has to agree with both SettingId and the array in SaveSettings.
const std::array<SettingDef, 7>& SettingTable() {
  static const std::array<SettingDef, 7> kTable = {{
      {"Path", SettingType::Text, 0, 0, 0, false},
      {"View", SettingType::Int32, ViewNumber(ViewMode::Original), ViewNumber(ViewMode::Original),
       kViewModeMax, false},
      {"Loop", SettingType::Bool, 0, 0, 0, false},
      {"Time", SettingType::Int16, 1, kIntervalMinSeconds, kIntervalMaxSeconds, true},
      {"ToolBar", SettingType::Bool, -1, 0, 0, false},
      {"PageBar", SettingType::Bool, -1, 0, 0, false},
      {"StatusBar", SettingType::Bool, -1, 0, 0, false},
  }};
  return kTable;
}

// The type inside the QVariant counts as much as the value: SettingStore::GetValue switches on it
// to choose its conversion, so the qint16 default of "Time" makes a stored text "5" come back as a
// qint16.
QVariant SettingDefault(const SettingDef& def, const QString& startPath) {
  switch (def.type) {
    case SettingType::Text:
      return QVariant(startPath);
    case SettingType::Int32:
      return QVariant::fromValue(qint32(def.defaultValue));
    case SettingType::Bool:
      return QVariant(def.defaultValue != 0);
    case SettingType::Int16:
      return QVariant::fromValue(qint16(def.defaultValue));
  }
  return QVariant();
}

// A whole number held by the value, as a number or as decimal text. A number too large for
// 64 bits comes back as the largest (or smallest) one, so that it still clamps the right way.
static bool WholeNumber(const QVariant& v, qint64* out) {
  switch (v.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
      *out = v.toLongLong();
      return true;
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
      // Compared while still unsigned; cast first, a value above the signed maximum would turn
      // negative and clamp to the wrong end.
      const quint64 u = v.toULongLong();
      *out = u > quint64(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                             : qint64(u);
      return true;
    }
    case QMetaType::QString:
    case QMetaType::QByteArray: {
      static const QRegularExpression kDecimal(QStringLiteral("^[+-]?[0-9]+$"));
      const QString text = v.toString().trimmed();
      if (!kDecimal.match(text).hasMatch()) return false;
      bool ok = false;
      *out = text.toLongLong(&ok);
      // The pattern has admitted only digits with an optional sign, so a failed conversion means
      // overflow. For "Time", a row of twenty nines becomes the 64-bit maximum and then clamps to
      // 60.
      if (!ok) {
        *out = text.startsWith(QLatin1Char('-')) ? std::numeric_limits<qint64>::min()
                                                 : std::numeric_limits<qint64>::max();
      }
      return true;
    }
    default:
      return false;  // Booleans, lists and the rest are no numbers
  }
}

static int NormaliseNumber(const SettingDef& def, const QVariant& stored) {
  qint64 n = 0;
  if (!WholeNumber(stored, &n)) return def.defaultValue;
  // The range is tested in 64 bits, before narrowing to int, so a huge number cannot wrap into it.
  // Out of range, "Time" 75 gives 60 and -5 gives 0, while "View" 7 falls back to its default 0.
  if (n >= def.minValue && n <= def.maxValue) return int(n);
  if (!def.clampToRange) return def.defaultValue;
  return n < def.minValue ? def.minValue : def.maxValue;
}

int NormaliseView(const QVariant& stored) {
  return NormaliseNumber(SettingTable()[kSettingView], stored);
}

qint16 NormaliseTime(const QVariant& stored) {
  return qint16(NormaliseNumber(SettingTable()[kSettingTime], stored));
}

bool NormaliseBool(const QVariant& stored, bool def) {
  if (stored.typeId() == QMetaType::Bool) return stored.toBool();
  qint64 n = 0;
  // Whole numbers are settled here and never reach the text comparison: "2" gives `def`, while
  // "true" is no whole number and goes on below.
  if (WholeNumber(stored, &n)) {
    if (n == -1 || n == 1) return true;
    if (n == 0) return false;
    return def;
  }
  if (stored.typeId() == QMetaType::QString || stored.typeId() == QMetaType::QByteArray) {
    const QString text = stored.toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
  }
  return def;
}

QString NormalisePath(const QVariant& stored, const QString& def) {
  // A list, which QSettings makes of unquoted commas, gives the default here instead of being
  // joined into some other path.
  if (stored.typeId() != QMetaType::QString && stored.typeId() != QMetaType::QByteArray) return def;
  // A value with a leading "%" spells out the bytes of names that are not UTF-8 or hold "\"
  // (see HostNames::SavedPathText); any other is the path as it is.
  const QString text = stored.toString();
  QString path = HostNames::PathOfSavedText(text);
  if (path == PathTool::DriveList()) return path;
  // A NUL names no folder (the folder functions would cut the text there and list another
  // one), nor does a malformed spelled-out value: like a folder that cannot be opened, they
  // start in the drive list. Other control characters are parts of names (a newline).
  if (path.isNull() || path.contains(QChar(0))) return PathTool::DriveList();
  // The "%" is looked for in the stored text, not in the decoded path: a spelled-out value that is
  // no drive path opens the drive list, a plain one such as "abc" gives `def`.
  if (!PathTool::IsDrivePath(path))
    return text.startsWith(QLatin1Char('%')) ? PathTool::DriveList() : def;
  return path;
}

QVariant NormaliseSetting(const SettingDef& def, const QVariant& stored, const QString& startPath) {
  switch (def.type) {
    case SettingType::Text:
      return QVariant(NormalisePath(stored, startPath));
    case SettingType::Int32:
      return QVariant::fromValue(qint32(NormaliseNumber(def, stored)));
    case SettingType::Bool:
      return QVariant(NormaliseBool(stored, def.defaultValue != 0));
    case SettingType::Int16:
      return QVariant::fromValue(qint16(NormaliseNumber(def, stored)));
  }
  return QVariant();
}

namespace {

// For a missing key the store hands back the default, which then passes through the same
// normalisation as a stored value. The id is used directly as a table index, so it must be one of
// the SettingId positions.
QVariant Read(SettingStore& store, SettingId id, const QString& startPath) {
  const SettingDef& def = SettingTable()[id];
  return NormaliseSetting(
      def, store.GetValue(QString::fromLatin1(def.key), SettingDefault(def, startPath)), startPath);
}

}  // namespace

ViewerSettings LoadSettings(SettingStore& store, const QString& startPath) {
  ViewerSettings s;
  s.path = Read(store, kSettingPath, startPath).toString();
  s.view = ViewModeOfNumber(Read(store, kSettingView, startPath).toInt());
  s.loop = Read(store, kSettingLoop, startPath).toBool();
  s.time = static_cast<qint16>(Read(store, kSettingTime, startPath).toInt());
  s.toolBar = Read(store, kSettingToolBar, startPath).toBool();
  s.pageBar = Read(store, kSettingPageBar, startPath).toBool();
  s.statusBar = Read(store, kSettingStatusBar, startPath).toBool();
  return s;
}

bool SaveSettings(SettingStore& store, const ViewerSettings& s) {
  const std::array<QVariant, 7> values = {QVariant(HostNames::SavedPathText(s.path)),
                                          QVariant::fromValue(qint32(ViewNumber(s.view))),
                                          QVariant(s.loop),
                                          QVariant::fromValue(qint16(s.time)),
                                          QVariant(s.toolBar),
                                          QVariant(s.pageBar),
                                          QVariant(s.statusBar)};
  for (const SettingDef& def : SettingTable()) {
    // The index comes from the element's address, so `def` has to stay a reference into the table;
    // with a copy the subtraction would mean nothing.
    const auto id = static_cast<std::size_t>(&def - SettingTable().data());
    store.SetValue(QString::fromLatin1(def.key), values[id]);
  }
  return store.Sync();
}
