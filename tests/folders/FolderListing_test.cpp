// Listing one level of the folder tree in the pane: order, icons and tags,
// what is left out, the drive list by drive kind, which item a listing
// selects, paths written in other forms, and folders that cannot be read.
#include <QTest>

#include "app/WindowFixture.h"
#include "folders/FolderCommands.h"
#include "folders/FolderTestTools.h"

class FolderListingTest : public WindowFixture {
 protected:
  // Some listings here hold 10,000 folders: made in memory, they cost no disk time.
  FolderListingTest() : WindowFixture(MemoryTemplate()) {}

  // What the pane holds, one "text|key|icon|tag" line per item; a tag that
  // was never set reads "-".
  QStringList PaneItems() {
    QStringList out;
    for (int i = 0; i < Window().Folders().Pane()->count(); ++i) {
      const QListWidgetItem* item = Window().Folders().Pane()->item(i);
      const QVariant tag = item->data(FolderPane::kTagRole);
      out << QStringLiteral("%1|%2|%3|%4")
                 .arg(FolderPane::Text(item), FolderPane::Key(item), FolderPane::IconKey(item),
                      tag.isValid() ? tag.toString() : QStringLiteral("-"));
    }
    return out;
  }
  QString SelectedText() { return FolderPane::Text(Window().Folders().Pane()->SelectedItem()); }
  // The List menu was built from the file list as it is now.
  void ExpectListMenuFollowsFileList() {
    const FileList* files = Window().Sequence().Files();
    ASSERT_EQ(static_cast<int>(Window().Sequence().ListItems().size()), files->ListCount() + 1);
    for (int i = 0; i < files->ListCount(); ++i) {
      EXPECT_EQ(Window().Sequence().ListItems()[i + 1]->text(), files->List(i));
    }
    EXPECT_EQ(Window().Sequence().ListItems()[0]->isVisible(), files->ListCount() == 0);
  }
};

TEST_F(FolderListingTest, SubFoldersInNameOrderWithIconsAndTags) {
  MakeDir("Pics/b/x");           // holds a folder: can be entered
  MakeJpeg("Pics/A/a.jpg");      // files only: cannot be entered
  MakeDir("Pics/c/.hidden");     // only a dot-folder inside
  MakeDir("Pics/.git/objects");  // a dot-folder is never listed
  MakeJpeg("Pics/z.jpg");        // files are never listed
  MakeDir("Pics/d");
  ASSERT_TRUE(MakeRawDir(Host("Pics/d"), "bad\xff"));       // only a name no path can carry
  ASSERT_TRUE(MakeLink(Host("Pics/b"), Host("Pics/ln")));   // a link to a folder is one
  ASSERT_TRUE(MakeLink("self", Host("Pics/self")));         // a link loop is not
  ASSERT_TRUE(MakeLink("nowhere", Host("Pics/dangling")));  // nor a dangling link
  ASSERT_TRUE(MakeRawDir(Host("Pics"), "bad\xc3("));        // invalid UTF-8
  ASSERT_TRUE(MakeRawDir(Host("Pics"), "back\\slash"));     // would name C:\Pics\back\slash
  StartWindow();
  Window().ListFolder(Key("Pics"), QString());

  EXPECT_EQ(PaneItems(), QStringList({
                             "..|C:\\Pics|Parent|-",
                             "A|C:\\Pics\\A|Folder1|*",
                             "b|C:\\Pics\\b|Folder2|",
                             "c|C:\\Pics\\c|Folder1|*",
                             "d|C:\\Pics\\d|Folder1|*",
                             "ln|C:\\Pics\\ln|Folder2|",
                         }));
  for (int i = 0; i < Window().Folders().Pane()->count(); ++i) {
    EXPECT_FALSE(Window().Folders().Pane()->item(i)->icon().isNull()) << i;
    EXPECT_EQ(
        Window().Folders().Pane()->FindKey(FolderPane::Key(Window().Folders().Pane()->item(i))),
        Window().Folders().Pane()->item(i));
  }
  EXPECT_EQ(Window().Folders().ListedPath(), Key("Pics"));
  EXPECT_EQ(SelectedText(), "..");
  // The ".." item is handled as clicked: no picture, the path of the folder.
  EXPECT_FALSE(Window().Sequence().Files()->isEnabled());
  EXPECT_EQ(Window().Folders().PathPanel()->text(), Key("Pics"));
  EXPECT_EQ(Window().windowTitle(), QStringLiteral("(表示なし)"));
  RemoveRaw(Host("Pics/d"), "bad\xff");
  RemoveRaw(Host("Pics"), "bad\xc3(");
}

// The view sizes every item like the first, the narrow "..": each item must
// still get a whole grid cell, or longer names are cut short.
TEST_F(FolderListingTest, EveryItemTakesAWholeGridCell) {
  MakeDir("Pics/photographs");
  MakeDir("Pics/holidays");
  StartWindow();
  Window().ListFolder(Key("Pics"), QString());
  FolderPane* pane = Window().Folders().Pane();
  for (const char* name : {"..", "photographs", "holidays"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(pane->visualItemRect(PaneItem(name)).size(), pane->gridSize());
    EXPECT_LT(pane->fontMetrics().horizontalAdvance(name), pane->gridSize().width() - 8);
  }
}

TEST_F(FolderListingTest, FolderWithOnlyDotFoldersListsTheParentAlone) {
  MakeDir("Pics/.git/objects");
  MakeJpeg("Pics/a.jpg");
  StartWindow();
  Window().ListFolder(Key("Pics"), QString());
  EXPECT_EQ(PaneItems(), QStringList({"..|C:\\Pics|Parent|-"}));
  EXPECT_EQ(SelectedText(), "..");
  EXPECT_FALSE(Window().Sequence().Files()->isEnabled());
  EXPECT_EQ(Window().windowTitle(), QStringLiteral("(表示なし)"));
  ExpectListMenuFollowsFileList();
}

TEST_F(FolderListingTest, PathsInOtherFormsAreListedInTheFormOfTheKeys) {
  MakeDir("Pics/b");
  StartWindow();
  const struct {
    const char* path;
    const char* listed;
    const char* childKey;
  } cases[] = {
      {"C:", "C:", "C:\\Pics"},
      {"C:\\", "C:", "C:\\Pics"},
      {"c:\\Pics", "C:\\Pics", "C:\\Pics\\b"},
      {"C:\\Pics\\", "C:\\Pics", "C:\\Pics\\b"},
      {"C:\\\\Pics\\\\\\", "C:\\Pics", "C:\\Pics\\b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Window().ListFolder(QString::fromUtf8(c.path), QString());
    EXPECT_EQ(Window().Folders().ListedPath(), c.listed);
    EXPECT_EQ(FolderPane::Key(Window().Folders().Pane()->FirstItem()), c.listed);
    EXPECT_NE(Window().Folders().Pane()->FindKey(c.childKey), nullptr);
    EXPECT_EQ(Window().Folders().PathPanel()->text(), c.listed);
  }
  // Going up from a folder listed in another form still selects it.
  Window().ListFolder(QStringLiteral("c:\\Pics\\b\\"), QString());
  Window().RunCommand(Command::Up);
  EXPECT_EQ(Window().Folders().ListedPath(), "C:\\Pics");
  EXPECT_EQ(SelectedText(), "b");
}

TEST(DriveIconKey, OnlyKindsTwoToFiveHaveAnIcon) {
  const char* const expected[] = {"", "", "Remove", "Drive", "Remote", "Cdrom", ""};
  for (int kind = 0; kind <= 6; ++kind) {
    EXPECT_EQ(FolderCommands::DriveIconKey(kind), expected[kind]) << kind;
  }
  EXPECT_EQ(FolderCommands::DriveIconKey(-1), "");
}

// Drives over folders of the temporary root: a CD, a stick below media, a
// disk below mnt and a network share.
class DriveListTest : public FolderListingTest {
 protected:
  void SetUp() override {
    FolderListingTest::SetUp();
    for (const char* dir : {"cd", "media/usb", "mnt/data", "net"}) MakeDir(dir);
    MakeJpeg("root.jpg");
    MakeJpeg("mnt/data/d1.jpg");
    MakeJpeg("mnt/data/d2.jpg");
    const QString r = m_Root.path();
    m_Drives.SetDriveMap(DriveMap(r, {
                                         {"/dev/sr0", r + "/cd", "iso9660"},
                                         {"/dev/sdb1", r + "/media/usb", "vfat"},
                                         {"/dev/sda2", r + "/mnt/data", "ext4"},
                                         {"srv:/x", r + "/net", "nfs"},
                                         {"proc", r + "/proc", "proc"},
                                     }));
  }
};

TEST_F(DriveListTest, DrivesFromAToZWithIconsByKind) {
  StartWindow();
  Window().ListFolder(QStringLiteral("@"), QString());
  EXPECT_EQ(PaneItems(), QStringList({
                             "C:|C:|Drive|-",
                             "D:|D:|Cdrom|-",
                             "E:|E:|Remove|-",
                             "F:|F:|Drive|-",
                             "G:|G:|Remote|-",
                         }));
  EXPECT_EQ(Window().Folders().ListedPath(), "@");
  // The first drive is handled as clicked: its root folder's pictures.
  EXPECT_EQ(SelectedText(), "C:");
  EXPECT_TRUE(Window().Sequence().Files()->isEnabled());
  EXPECT_EQ(Window().Sequence().Files()->Path(), "C:");
  EXPECT_EQ(Window().Sequence().Files()->FileName(), "root.jpg");
  EXPECT_EQ(Window().Folders().PathPanel()->text(), "C:");
  EXPECT_EQ(Window().windowTitle(), "root.jpg");
  ExpectListMenuFollowsFileList();
  // Up is off in the drive list, since its first item is no "..".
  EXPECT_FALSE(Window().Menus().Button(Command::Up)->isEnabled());
  EXPECT_FALSE(Window().Menus().Item(Command::Up)->isEnabled());
}

TEST_F(DriveListTest, TheSelectedItemIsTheOneKeyedOrTheFirst) {
  MakeDir("Pics/b/x");
  MakeDir("Pics/.dot");
  StartWindow();
  const struct {
    const char* path;
    const char* selectKey;
    const char* listed;
    const char* selected;
  } cases[] = {
      {"@", "", "@", "C:"},
      {"@", "F:", "@", "F:"},
      {"@", "f:", "@", "F:"},
      {"@", "Q:", "@", "C:"},  // no such drive
      {"C:\\Pics", "", "C:\\Pics", ".."},
      {"C:\\Pics", "C:\\Pics", "C:\\Pics", ".."},  // the parent item's own key
      {"C:\\Pics", "C:\\Pics\\b", "C:\\Pics", "b"},
      {"C:\\Pics", "C:\\Pics\\.dot", "C:\\Pics", ".."},  // a dot-folder left by going up
      {"C:\\Pics", "C:\\Pics\\gone", "C:\\Pics", ".."},  // removed meanwhile
      {"C:\\gone", "C:\\gone\\x", "@", "C:"},            // the folder itself is gone
      {"X:\\Pics", "", "@", "C:"},                       // a drive that does not exist
      {"no path", "", "@", "C:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " / " + c.selectKey);
    Window().ListFolder(QString::fromUtf8(c.path), QString::fromUtf8(c.selectKey));
    EXPECT_EQ(Window().Folders().ListedPath(), c.listed);
    EXPECT_EQ(SelectedText(), c.selected);
    EXPECT_EQ(Window().Folders().Pane()->currentItem(), Window().Folders().Pane()->SelectedItem());
    EXPECT_EQ(Window().Folders().PathPanel()->text(),
              FolderPane::Key(Window().Folders().Pane()->SelectedItem()));
    ExpectListMenuFollowsFileList();
  }
}

TEST_F(DriveListTest, ADriveWhoseMountPointIsGoneListsTheDrivesAgain) {
  MakeJpeg("media/usb/u.jpg");
  StartWindow();
  ASSERT_TRUE(QDir(Host("media/usb")).removeRecursively());
  // Still lettered in the map, so still listed; clicking it keeps the file
  // list on the folder it held, enabled, at its first picture.
  Window().ListFolder(QStringLiteral("@"), QString());
  ASSERT_NE(Window().Folders().Pane()->FindKey("E:"), nullptr);
  ClickItem("F:");
  Window().Sequence().Files()->SetListIndex(1);
  ClickItem("E:");
  EXPECT_EQ(Window().Folders().PathPanel()->text(), "E:");
  EXPECT_TRUE(Window().Sequence().Files()->isEnabled());
  EXPECT_EQ(Window().Sequence().Files()->Path(), "F:");
  EXPECT_EQ(Window().Sequence().Files()->ListIndex(), 0);
  // Entering it finds nothing to open: the drive list, its first drive.
  Window().Folders().OpenFolderItem(Window().Folders().Pane()->FindKey("E:"));
  EXPECT_EQ(Window().Folders().ListedPath(), "@");
  EXPECT_EQ(SelectedText(), "C:");
  EXPECT_EQ(Window().Sequence().Files()->Path(), "C:");
  EXPECT_EQ(Window().Folders().PathPanel()->text(), "C:");
}

TEST_F(FolderListingTest, LinksLeadWhereTheyPointAndUpGoesBackTheWayIn) {
  MakeDir("Pics/b/x");
  MakeJpeg("top.jpg");
  // A link back to the drive's root: entering it again and again never
  // ends in a loop of the program's own, and going up retraces the keys.
  ASSERT_TRUE(MakeLink("..", Host("Pics/up")));
  StartWindow();
  Window().ListFolder(Key("Pics"), QString());
  QListWidgetItem* up = PaneItem("up");
  ASSERT_NE(up, nullptr);
  EXPECT_EQ(FolderPane::IconKey(up), "Folder2");
  Window().Folders().OpenFolderItem(up);
  EXPECT_EQ(Window().Folders().ListedPath(), "C:\\Pics\\up");
  EXPECT_EQ(PaneTexts(), QStringList({"..", "Pics"}));
  ClickItem("Pics");
  EXPECT_EQ(Window().Sequence().Files()->Path(), "C:\\Pics\\up\\Pics");
  Window().RunCommand(Command::Up);
  EXPECT_EQ(Window().Folders().ListedPath(), "C:\\Pics");
  EXPECT_EQ(SelectedText(), "up");
  EXPECT_EQ(Window().Sequence().Files()->Path(), "C:\\Pics\\up");
  EXPECT_EQ(Window().Sequence().Files()->FileName(), "top.jpg");
}

TEST_F(FolderListingTest, UnreadableFoldersCannotBeEnteredOrShown) {
  MakeDir("Pics/locked/inner");
  MakeDir("Pics/open/inner");
  MakeJpeg("Pics/open/o.jpg");
  MakeJpeg("Pics/later/l.jpg");
  MakeDir("Pics/later/inner");
  ASSERT_TRUE(SetMode(Host("Pics/locked"), 0));
  StartWindow();
  PermissionsApply permissions;  // root would read them anyway
  if (!permissions.Ok()) {
    SetMode(Host("Pics/locked"), 0755);
    GTEST_SKIP() << "cannot give up the capability to read any folder";
  }
  Window().ListFolder(Key("Pics"), QString());
  // A folder that cannot be read counts as one without sub-folders.
  EXPECT_EQ(FolderPane::IconKey(PaneItem("locked")), "Folder1");
  EXPECT_EQ(FolderPane::Tag(PaneItem("locked")), "*");
  EXPECT_EQ(FolderPane::IconKey(PaneItem("later")), "Folder2");

  ClickItem("open");
  ASSERT_EQ(Window().Sequence().Files()->FileName(), "o.jpg");
  // One that became unreadable after the listing: a click keeps the file
  // list where it was, entering it gives the drive list.
  ASSERT_TRUE(SetMode(Host("Pics/later"), 0));
  ClickItem("later");
  EXPECT_EQ(Window().Sequence().Files()->Path(), "C:\\Pics\\open");
  EXPECT_EQ(Window().Sequence().Files()->FileName(), "o.jpg");
  EXPECT_EQ(Window().Folders().PathPanel()->text(), "C:\\Pics\\later");
  Window().Folders().OpenFolderItem(PaneItem("later"));
  EXPECT_EQ(Window().Folders().ListedPath(), "@");
  EXPECT_EQ(SelectedText(), "C:");
  SetMode(Host("Pics/locked"), 0755);
  SetMode(Host("Pics/later"), 0755);
}

TEST_F(FolderListingTest, TenThousandSubFoldersListAndTheLeftOneIsScrolledIntoView) {
  MakeDir("Big");
  for (int i = 0; i < 10000; ++i) {
    ASSERT_TRUE(QDir().mkdir(Host(QStringLiteral("Big/f%1").arg(i, 5, 10, QLatin1Char('0')))));
  }
  MakeDir("Big/f09999/inner");
  StartWindow();
  Window().ListFolder(Key("Big/f09999"), QString());
  // Up from the last folder: it is selected in the long listing and shown.
  Window().RunCommand(Command::Up);
  ASSERT_EQ(Window().Folders().Pane()->count(), 10001);
  QListWidgetItem* last = Window().Folders().Pane()->SelectedItem();
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->text(), "f09999");
  EXPECT_EQ(FolderPane::IconKey(last), "Folder2");
  EXPECT_EQ(FolderPane::IconKey(Window().Folders().Pane()->item(1)), "Folder1");
  const QRect shown = Window().Folders().Pane()->viewport()->rect();
  EXPECT_TRUE(shown.intersects(Window().Folders().Pane()->visualItemRect(last)));
  // The pane still answers the keyboard.
  Window().Folders().Pane()->setFocus();
  QTest::keyClick(Window().Folders().Pane(), Qt::Key_Up);
  EXPECT_EQ(FolderPane::Text(Window().Folders().Pane()->SelectedItem()), "f09998");
  EXPECT_EQ(Window().Folders().PathPanel()->text(), "C:\\Big\\f09998");
}

TEST_F(FolderListingTest, HasSubFolderCountsOnlyFoldersNotBeginningWithADot) {
  MakeDir("t/with/sub");
  MakeDir("t/dotonly/.git");
  MakeJpeg("t/files/a.jpg");
  MakeDir("t/linked");
  ASSERT_TRUE(MakeLink(Host("t/with"), Host("t/linked/to-with")));
  MakeFile("t/afile", "x");
  const struct {
    const char* key;
    bool expected;
  } cases[] = {
      {"C:\\t\\with", true},       {"C:\\t\\dotonly", false},
      {"C:\\t\\files", false},     {"C:\\t\\linked", true},
      {"C:\\t\\with\\sub", false}, {"C:\\t\\afile", false},
      {"C:\\t\\missing", false},   {"Q:\\t", false},
      {"no path", false},          {"C:\\t", true},
  };
  StartWindow();
  for (const auto& c : cases) {
    EXPECT_EQ(Window().Folders().HasSubFolder(QString::fromUtf8(c.key)), c.expected) << c.key;
  }
}
