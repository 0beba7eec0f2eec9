// SPDX-License-Identifier: GPL-3.0-or-later
// Listing one level of the folder tree in the pane: order, icons and tags,
// what is left out, the drive list by drive kind, which item a listing
// selects, paths written in other forms, and folders that cannot be read.
// The folder side alone, with its own pane behind a fake viewer: what it asks
// of the file list is the request it makes (SelectFolder, DeselectFolder).
#include <QTest>

#include "folders/FolderCommands.h"
#include "folders/FolderFixture.h"
#include "folders/FolderTestTools.h"

class FolderListingTest : public FolderFixture {
 protected:
  // Some listings here hold 10,000 folders: made in memory, they cost no disk time.
  FolderListingTest() : FolderFixture(MemoryTemplate()) {}

  // What the pane holds, one "text|key|icon|tag" line per item; a tag that
  // was never set reads "-".
  QStringList PaneItems() {
    QStringList out;
    for (int i = 0; i < Pane()->count(); ++i) {
      const QListWidgetItem* item = Pane()->item(i);
      const QVariant tag = item->data(FolderPane::kTagRole);
      out << QStringLiteral("%1|%2|%3|%4")
                 .arg(FolderPane::Text(item), FolderPane::Key(item), FolderPane::IconKey(item),
                      tag.isValid() ? tag.toString() : QStringLiteral("-"));
    }
    return out;
  }
  QString SelectedText() { return FolderPane::Text(Pane()->SelectedItem()); }
};

TEST_F(FolderListingTest, SubFoldersInNameOrderWithIconsAndTags) {
  MakeDir("Pics/b/x");           // holds a folder: can be entered
  MakeFile("Pics/A/a.jpg");      // files only: cannot be entered
  MakeDir("Pics/c/.hidden");     // only a dot-folder inside
  MakeDir("Pics/.git/objects");  // a dot-folder is never listed
  MakeFile("Pics/z.jpg");        // files are never listed
  MakeDir("Pics/d");
  ASSERT_TRUE(MakeRawDir(Host("Pics/d"), "x\xff"));         // a folder whatever its name
  ASSERT_TRUE(MakeLink(Host("Pics/b"), Host("Pics/ln")));   // a link to a folder is one
  ASSERT_TRUE(MakeLink("self", Host("Pics/self")));         // a link loop is not
  ASSERT_TRUE(MakeLink("nowhere", Host("Pics/dangling")));  // nor a dangling link
  ASSERT_TRUE(MakeRawDir(Host("Pics"), "bad\xc3("));        // invalid UTF-8, reads as CP932
  ASSERT_TRUE(MakeRawDir(Host("Pics"), "back\\slash"));     // one name: its "\" is escaped
  Folders().ListFolder(Key("Pics"), QString());

  // Keys keep the names' bytes; the texts are what the user reads, and sort the items.
  EXPECT_EQ(PaneItems(),
            QStringList({
                "..|C:\\Pics|Parent|-",
                "A|C:\\Pics\\A|Folder1|*",
                "b|C:\\Pics\\b|Folder2|",
                "back\\slash|C:\\Pics\\back" + QString(QChar(0xDC5C)) + "slash|Folder1|*",
                "bad" + QString(QChar(0xFF83)) + "(|C:\\Pics\\bad" + QString(QChar(0xDCC3)) +
                    "(|Folder1|*",
                "c|C:\\Pics\\c|Folder1|*",
                "d|C:\\Pics\\d|Folder2|",
                "ln|C:\\Pics\\ln|Folder2|",
            }));
  for (int i = 0; i < Pane()->count(); ++i) {
    EXPECT_FALSE(Pane()->item(i)->icon().isNull()) << i;
    EXPECT_EQ(Pane()->FindKey(FolderPane::Key(Pane()->item(i))), Pane()->item(i));
  }
  EXPECT_EQ(Folders().ListedPath(), Key("Pics"));
  EXPECT_EQ(SelectedText(), "..");
  // The ".." item is handled as clicked: no folder for the file list, the
  // path of the folder.
  EXPECT_EQ(m_Viewer.selection, Deselected());
  EXPECT_EQ(PathPanelText(), Key("Pics"));
  ExpectShownAndListed();
  RemoveRaw(Host("Pics/d"), "bad\xff");
  RemoveRaw(Host("Pics"), "bad\xc3(");
}

// The view sizes every item like the first, the narrow "..": each item must
// still get a whole grid cell, or longer names are cut short.
TEST_F(FolderListingTest, EveryItemTakesAWholeGridCell) {
  MakeDir("Pics/photographs");
  MakeDir("Pics/holidays");
  Folders().ListFolder(Key("Pics"), QString());
  FolderPane* pane = Pane();
  for (const char* name : {"..", "photographs", "holidays"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(pane->visualItemRect(PaneItem(name)).size(), pane->gridSize());
    EXPECT_LT(pane->fontMetrics().horizontalAdvance(name), pane->gridSize().width() - 8);
  }
}

TEST_F(FolderListingTest, FolderWithOnlyDotFoldersListsTheParentAlone) {
  MakeDir("Pics/.git/objects");
  MakeFile("Pics/a.jpg");
  Folders().ListFolder(Key("Pics"), QString());
  EXPECT_EQ(PaneItems(), QStringList({"..|C:\\Pics|Parent|-"}));
  EXPECT_EQ(SelectedText(), "..");
  EXPECT_EQ(m_Viewer.selection, Deselected());
  ExpectShownAndListed();
}

TEST_F(FolderListingTest, PathsInOtherFormsAreListedInTheFormOfTheKeys) {
  MakeDir("Pics/b");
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
    Folders().ListFolder(QString::fromUtf8(c.path), QString());
    EXPECT_EQ(Folders().ListedPath(), c.listed);
    EXPECT_EQ(FolderPane::Key(Pane()->FirstItem()), c.listed);
    EXPECT_NE(Pane()->FindKey(c.childKey), nullptr);
    EXPECT_EQ(PathPanelText(), c.listed);
  }
  // Going up from a folder listed in another form still selects it.
  Folders().ListFolder(QStringLiteral("c:\\Pics\\b\\"), QString());
  Run(Command::Up);
  EXPECT_EQ(Folders().ListedPath(), "C:\\Pics");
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
    MakeFile("root.jpg");
    MakeFile("mnt/data/d1.jpg");
    MakeFile("mnt/data/d2.jpg");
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
  Folders().ListFolder(QStringLiteral("@"), QString());
  EXPECT_EQ(PaneItems(), QStringList({
                             "C:|C:|Drive|-",
                             "D:|D:|Cdrom|-",
                             "E:|E:|Remove|-",
                             "F:|F:|Drive|-",
                             "G:|G:|Remote|-",
                         }));
  EXPECT_EQ(Folders().ListedPath(), "@");
  // The first drive is handled as clicked: its root folder's pictures.
  EXPECT_EQ(SelectedText(), "C:");
  EXPECT_EQ(m_Viewer.selection, Selected("C:"));
  EXPECT_EQ(PathPanelText(), "C:");
  ExpectShownAndListed();
  // Up is off in the drive list, since its first item is no "..".
  EXPECT_FALSE(Folders().ParentListed());
}

TEST_F(DriveListTest, TheSelectedItemIsTheOneKeyedOrTheFirst) {
  MakeDir("Pics/b/x");
  MakeDir("Pics/.dot");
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
    Folders().ListFolder(QString::fromUtf8(c.path), QString::fromUtf8(c.selectKey));
    EXPECT_EQ(Folders().ListedPath(), c.listed);
    EXPECT_EQ(SelectedText(), c.selected);
    EXPECT_EQ(Pane()->currentItem(), Pane()->SelectedItem());
    EXPECT_EQ(PathPanelText(), FolderPane::Key(Pane()->SelectedItem()));
    ExpectShownAndListed();
  }
}

TEST_F(DriveListTest, ADriveWhoseMountPointIsGoneListsTheDrivesAgain) {
  MakeFile("media/usb/u.jpg");
  ASSERT_TRUE(QDir(Host("media/usb")).removeRecursively());
  // Still lettered in the map, so still listed; clicking it selects it for
  // the file list (which keeps the folder it held: SequenceAlone_test).
  Folders().ListFolder(QStringLiteral("@"), QString());
  ASSERT_NE(Pane()->FindKey("E:"), nullptr);
  ClickItem("F:");
  ClickItem("E:");
  EXPECT_EQ(PathPanelText(), "E:");
  EXPECT_EQ(m_Viewer.selection, Selected("E:"));
  // Entering it finds nothing to open: the drive list, its first drive.
  Folders().OpenFolderItem(Pane()->FindKey("E:"));
  EXPECT_EQ(Folders().ListedPath(), "@");
  EXPECT_EQ(SelectedText(), "C:");
  EXPECT_EQ(m_Viewer.selection, Selected("C:"));
  EXPECT_EQ(PathPanelText(), "C:");
}

TEST_F(FolderListingTest, LinksLeadWhereTheyPointAndUpGoesBackTheWayIn) {
  MakeDir("Pics/b/x");
  MakeFile("top.jpg");
  // A link back to the drive's root: entering it again and again never
  // ends in a loop of the program's own, and going up retraces the keys.
  ASSERT_TRUE(MakeLink("..", Host("Pics/up")));
  Folders().ListFolder(Key("Pics"), QString());
  QListWidgetItem* up = PaneItem("up");
  ASSERT_NE(up, nullptr);
  EXPECT_EQ(FolderPane::IconKey(up), "Folder2");
  Folders().OpenFolderItem(up);
  EXPECT_EQ(Folders().ListedPath(), "C:\\Pics\\up");
  EXPECT_EQ(PaneTexts(), QStringList({"..", "Pics"}));
  ClickItem("Pics");
  EXPECT_EQ(m_Viewer.selection, Selected("C:\\Pics\\up\\Pics"));
  Run(Command::Up);
  EXPECT_EQ(Folders().ListedPath(), "C:\\Pics");
  EXPECT_EQ(SelectedText(), "up");
  EXPECT_EQ(m_Viewer.selection, Selected("C:\\Pics\\up"));
}

TEST_F(FolderListingTest, UnreadableFoldersCannotBeEnteredOrShown) {
  MakeDir("Pics/locked/inner");
  MakeDir("Pics/open/inner");
  MakeFile("Pics/open/o.jpg");
  MakeFile("Pics/later/l.jpg");
  MakeDir("Pics/later/inner");
  ASSERT_TRUE(SetMode(Host("Pics/locked"), 0));
  PermissionsApply permissions;  // root would read them anyway
  if (!permissions.Ok()) {
    SetMode(Host("Pics/locked"), 0755);
    GTEST_SKIP() << "cannot give up the capability to read any folder";
  }
  Folders().ListFolder(Key("Pics"), QString());
  // A folder that cannot be read counts as one without sub-folders.
  EXPECT_EQ(FolderPane::IconKey(PaneItem("locked")), "Folder1");
  EXPECT_EQ(FolderPane::Tag(PaneItem("locked")), "*");
  EXPECT_EQ(FolderPane::IconKey(PaneItem("later")), "Folder2");

  ClickItem("open");
  ASSERT_EQ(m_Viewer.selection, Selected("C:\\Pics\\open"));
  // One that became unreadable after the listing: a click selects it (the
  // file list keeps where it was: SequenceAlone_test), entering it gives the
  // drive list.
  ASSERT_TRUE(SetMode(Host("Pics/later"), 0));
  ClickItem("later");
  EXPECT_EQ(m_Viewer.selection, Selected("C:\\Pics\\later"));
  EXPECT_EQ(PathPanelText(), "C:\\Pics\\later");
  Folders().OpenFolderItem(PaneItem("later"));
  EXPECT_EQ(Folders().ListedPath(), "@");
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
  Folders().ListFolder(Key("Big/f09999"), QString());
  // Up from the last folder: it is selected in the long listing and shown.
  Run(Command::Up);
  ASSERT_EQ(Pane()->count(), 10001);
  QListWidgetItem* last = Pane()->SelectedItem();
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->text(), "f09999");
  EXPECT_EQ(FolderPane::IconKey(last), "Folder2");
  EXPECT_EQ(FolderPane::IconKey(Pane()->item(1)), "Folder1");
  const QRect shown = Pane()->viewport()->rect();
  EXPECT_TRUE(shown.intersects(Pane()->visualItemRect(last)));
  // The pane still answers the keyboard.
  Pane()->setFocus();
  QTest::keyClick(Pane(), Qt::Key_Up);
  EXPECT_EQ(FolderPane::Text(Pane()->SelectedItem()), "f09998");
  EXPECT_EQ(PathPanelText(), "C:\\Big\\f09998");
}

TEST_F(FolderListingTest, HasSubFolderCountsOnlyFoldersNotBeginningWithADot) {
  MakeDir("t/with/sub");
  MakeDir("t/dotonly/.git");
  MakeFile("t/files/a.jpg");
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
  for (const auto& c : cases) {
    EXPECT_EQ(Folders().HasSubFolder(QString::fromUtf8(c.key)), c.expected) << c.key;
  }
}
