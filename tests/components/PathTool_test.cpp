// SPDX-License-Identifier: GPL-3.0-or-later
#include "components/PathTool.h"

#include <gtest/gtest.h>

// Neither a trailing nor a doubled backslash counts as a level: "C:\\a\\b\\" has the parent
// "C:\\a", just as "C:\\a\\b" does. A drive has an empty parent with or without its backslash, and
// so does text without a separator such as "C:abc".
TEST(PathTool, ParentPath) {
  const struct {
    const char* path;
    const char* parent;
  } cases[] = {{"C:\\a\\b", "C:\\a"},
               {"C:\\a", "C:"},
               {"C:", ""},
               {"D:\\x", "D:"},
               {"C:\\a\\b\\", "C:\\a"},
               {"C:\\", ""},
               {"C:\\\\a", "C:"},
               {"C:\\a\\\\b", "C:\\a"},
               {"@", ""},
               {"", ""},
               {"abc", ""},
               {"C:abc", ""}};
  for (const auto& c : cases) EXPECT_EQ(PathTool::ParentPath(c.path), c.parent) << c.path;
}

// One separator stands between folder and name whether or not the folder ends in one. An empty
// name adds nothing, so the key of "C:\\x" stays without a trailing backslash.
TEST(PathTool, JoinKey) {
  const struct {
    const char* folder;
    const char* name;
    const char* key;
  } cases[] = {{"C:", "a", "C:\\a"},
               {"C:\\", "a", "C:\\a"},
               {"C:\\x", "a", "C:\\x\\a"},
               {"C:\\x\\", "a", "C:\\x\\a"},
               {"C:\\x", "", "C:\\x"}};
  for (const auto& c : cases) EXPECT_EQ(PathTool::JoinKey(c.folder, c.name), c.key);
}

// The drive letter goes to upper case, runs of backslashes shrink to one and trailing ones go:
// "d:\\a\\\\b\\\\" becomes "D:\\a\\b". Text that does not start with an ASCII drive comes back as
// it was.
TEST(PathTool, CanonicalIsTheFormOfTheKeys) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"C:", "C:"},
      {"c:", "C:"},
      {"C:\\", "C:"},
      {"C:\\a\\b", "C:\\a\\b"},
      {"d:\\a\\\\b\\\\", "D:\\a\\b"},
      {"C:\\\\\\", "C:"},
      {"@", "@"},
      {"", ""},
      {"C:a", "C:a"},
      {"Ä:\\a", "Ä:\\a"},
      {"1:\\a", "1:\\a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PathTool::Canonical(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
  }
}

// A drive path is an ASCII letter and a colon, followed by nothing or a backslash. A drive name
// allows at most one backslash after the colon, so "C:\\\\" is a path but not a name.
TEST(PathTool, DrivePathsAndDriveNames) {
  const struct {
    const char* text;
    bool drivePath;
    bool driveName;
  } cases[] = {{"C:", true, true},      {"c:\\", true, true},         {"C:\\a", true, false},
               {"C:a", false, false},   {"@", false, false},          {"", false, false},
               {"1:\\a", false, false}, {"\u00c4:\\a", false, false}, {"C:\\\\", true, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(PathTool::IsDrivePath(QString::fromUtf8(c.text)), c.drivePath) << c.text;
    EXPECT_EQ(PathTool::IsDriveName(QString::fromUtf8(c.text)), c.driveName) << c.text;
  }
  EXPECT_EQ(PathTool::DriveName(QLatin1Char('D')), "D:");
}
