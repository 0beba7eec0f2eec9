#include "components/PathTool.h"

#include <gtest/gtest.h>
#include <QListWidget>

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

TEST(PathTool, ListKeyHookLeavesThePaneAlone) {
  QListWidget list;
  list.addItems({"..", "a", "b"});
  list.setCurrentRow(1);
  PathTool::ListKeyHook(&list, 0);
  PathTool::ListKeyHook(nullptr, 0);
  EXPECT_EQ(list.currentRow(), 1);
  EXPECT_EQ(list.count(), 3);
}
