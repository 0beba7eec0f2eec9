// SPDX-License-Identifier: GPL-3.0-or-later
#include "components/Settings.h"

#include <gtest/gtest.h>

// Checks the settings table's order and defaults, then the functions that turn whatever a settings
// store hands back into a usable value. The table tests pair a stored QVariant (number, text,
// bool, list or unset) with the one result expected, so bad input has to end in a defined value.
// The last test goes through NormaliseSetting, which takes a table entry and applies the rule
// belonging to it. The tests share no state and can run in any order.
TEST(Settings, TableHoldsTheSevenSettingsInOrder) {
  const auto& t = SettingTable();
  const char* keys[] = {"Path", "View", "Loop", "Time", "ToolBar", "PageBar", "StatusBar"};
  for (size_t i = 0; i < t.size(); ++i) EXPECT_STREQ(t[i].key, keys[i]);

  // The kSetting ids index the table directly, so its order is part of the contract. Path returns
  // the fallback passed in; the entries below get an empty one and still yield their own defaults.
  const QVariant path = SettingDefault(t[kSettingPath], "C:\\start");
  EXPECT_EQ(path.typeId(), QMetaType::QString);
  EXPECT_EQ(path.toString(), "C:\\start");
  const QVariant view = SettingDefault(t[kSettingView], {});
  EXPECT_EQ(view.typeId(), QMetaType::Int);
  EXPECT_EQ(view.toInt(), 0);
  const QVariant loop = SettingDefault(t[kSettingLoop], {});
  EXPECT_EQ(loop.typeId(), QMetaType::Bool);
  EXPECT_FALSE(loop.toBool());
  // The type is checked apart from the value, since toInt() would give 1 for a wider integer as
  // well.
  const QVariant time = SettingDefault(t[kSettingTime], {});
  EXPECT_EQ(time.typeId(), QMetaType::Short);
  EXPECT_EQ(time.toInt(), 1);
  for (SettingId bar : {kSettingToolBar, kSettingPageBar, kSettingStatusBar}) {
    EXPECT_EQ(SettingDefault(t[bar], {}), QVariant(true)) << t[bar].key;
  }
}

// Only 0, 1 and 2 are kept, as numbers or as text with spaces around it. The rest becomes 0 and is
// not clamped: 3 gives 0, not 2. A stored true is not taken for 1.
TEST(Settings, NormaliseView) {
  const struct {
    QVariant stored;
    int view;
  } cases[] = {{0, 0},
               {1, 1},
               {2, 2},
               {3, 0},
               {-1, 0},
               {"1", 1},
               {" 2 ", 2},
               {"abc", 0},
               {"1.5", 0},
               {"", 0},
               {QVariant(true), 0},
               {QVariant(), 0},
               {"99999999999999999999", 0}};
  for (const auto& c : cases)
    EXPECT_EQ(NormaliseView(c.stored), c.view) << c.stored.toString().toStdString();
}

// Numbers are clamped to 0..60, even text too long for an integer, which goes to the end its sign
// points to. What is no number gives the default 1, not 0.
TEST(Settings, NormaliseTime) {
  const struct {
    QVariant stored;
    int time;
  } cases[] = {{0, 0},
               {60, 60},
               {61, 60},
               {-5, 0},
               {QVariant::fromValue(qint16(7)), 7},
               {"30", 30},
               {"70000", 60},
               {"99999999999999999999", 60},
               {"-99999999999999999999", 0},
               {"abc", 1},
               {"", 1},
               {QVariant(), 1},
               {QVariant(false), 1}};
  for (const auto& c : cases)
    EXPECT_EQ(NormaliseTime(c.stored), c.time) << c.stored.toString().toStdString();
}

TEST(Settings, NormaliseBool) {
  const struct {
    QVariant stored;
    // Each row runs with both defaults. Where the two columns differ, the stored value was not
    // understood and the default came back, as for 2 or "yes".
    bool whenDefaultFalse;
    bool whenDefaultTrue;
  } cases[] = {{-1, true, true},
               {1, true, true},
               {0, false, false},
               {2, false, true},
               {"-1", true, true},
               {"1", true, true},
               {"0", false, false},
               {"true", true, true},
               {"TRUE", true, true},
               {"False", false, false},
               {"yes", false, true},
               {"", false, true},
               {QVariant(true), true, true},
               {QVariant(false), false, false},
               {QVariant(), false, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(NormaliseBool(c.stored, false), c.whenDefaultFalse)
        << c.stored.toString().toStdString();
    EXPECT_EQ(NormaliseBool(c.stored, true), c.whenDefaultTrue)
        << c.stored.toString().toStdString();
  }
}

TEST(Settings, NormalisePath) {
  const QString def = "C:\\home";
  // Three outcomes: the path itself, the default, or "@". The explicit length 12 keeps the NUL and
  // the "zzz" after it in the string. In the "%" form a byte that is not UTF-8 becomes 0xDC00 plus
  // the byte, so %82 gives 0xDC82, and %5C gives 0xDC5C, distinct from a separator.
  const struct {
    QVariant stored;
    QString path;
  } cases[] = {{"@", "@"},
               {"C:", "C:"},
               {"C:\\a\\b", "C:\\a\\b"},
               {"d:\\x", "d:\\x"},
               {"", def},
               {"abc", def},
               {"C:abc", def},
               {"1:\\a", def},
               {"@@", def},
               {5, def},
               {QVariant(), def},
               {QStringList({"C:\\a", "b"}), def},
               // A NUL names no folder: the drive list. Other control characters are
               // parts of names.
               {QString::fromUtf16(u"C:\\tmp\\x\0zzz", 12), "@"},
               {"C:\\a\tb", "C:\\a\tb"},
               {"C:\\a\x7f", "C:\\a\x7f"},
               {QString("C:\\a") + QChar(0x85), QString("C:\\a") + QChar(0x85)},
               // Spelled out with a leading "%": bytes that are not UTF-8, a "\" inside a
               // name, "%" itself; a malformed one or one naming a NUL is the drive list.
               {"%C:\\%82%A0\\a%5Cb\\100%25", QString("C:\\") + QChar(0xDC82) + QChar(0xDCA0) +
                                                  "\\a" + QChar(0xDC5C) + "b\\100%"},
               {"%C:\\%E5%86%99", "C:\\写"},  // bytes that are UTF-8 read as text
               {"%@", "@"},
               {"%C:\\%8", "@"},
               {"%C:\\%zz", "@"},
               {"%C:\\a%00b", "@"},
               {"%abc", "@"},
               {"C:\\日本", "C:\\日本"}};
  for (const auto& c : cases) EXPECT_EQ(NormalisePath(c.stored, def), c.path);
}

TEST(Settings, NormaliseSettingGivesTheSettingsType) {
  const auto& t = SettingTable();
  EXPECT_EQ(NormaliseSetting(t[kSettingView], "9", {}), QVariant::fromValue(qint32(0)));
  EXPECT_EQ(NormaliseSetting(t[kSettingTime], "99", {}), QVariant::fromValue(qint16(60)));
  // The same junk gives true here and false for Loop, because each falls back to its own default.
  EXPECT_EQ(NormaliseSetting(t[kSettingToolBar], "junk", {}), QVariant(true));
  EXPECT_EQ(NormaliseSetting(t[kSettingLoop], "junk", {}), QVariant(false));
  EXPECT_EQ(NormaliseSetting(t[kSettingPath], "junk", "C:\\x"), QVariant("C:\\x"));
}
