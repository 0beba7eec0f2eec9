// SPDX-License-Identifier: GPL-3.0-or-later
// What the user does with the folder pane and the Folder menu, with real
// clicks and keys on the folder side's own pane behind a fake viewer:
// selecting, entering, going up, the picker, the List menu on a right press,
// and what each command leaves in the pane and asks of the file list. The
// window tests (FolderCommands_test.cpp) check the routes the window adds
// (toolbar, Backspace, the menus' states) and what the window shows.
#include <QCursor>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <functional>

#include "components/FolderDialog.h"
#include "folders/FolderCommands.h"
#include "folders/FolderFixture.h"

// A tree of pictures, and a removable drive D: below media:
//   C:\root.jpg  C:\Pics\2000\{a.jpg,b.jpg,sub\}  C:\Pics\2001\c.jpg
//   C:\Pics\2002\ (a folder without sub-folders, holding d.jpg)
//   D:\u.jpg
class FolderCommandsAloneTest : public FolderFixture {
 protected:
  void SetUp() override {
    FolderFixture::SetUp();
    MakeFile("root.jpg");
    MakeFile("Pics/2000/a.jpg");
    MakeFile("Pics/2000/b.jpg");
    MakeDir("Pics/2000/sub");
    MakeFile("Pics/2001/c.jpg");
    MakeDir("Pics/2001/sub");
    MakeFile("Pics/2002/d.jpg");
    MakeFile("media/usb/u.jpg");
    m_Drives.SetDriveMap(DriveMap(m_Root.path(), {{"/dev/sdb1", Host("media/usb"), "vfat"}}));
  }

  // Starts the window on C:\Pics with 2000 clicked, so the file list holds
  // the pictures of C:\Pics\2000.
  void StartInPics() {
    Folders().ListFolder(Key("Pics"), QString());
    ClickItem("2000");
    ASSERT_EQ(m_Viewer.selection, Selected(Key("Pics/2000")));
  }

  // The table's commands reach these from outside the fixture.
 public:
  using FolderFixture::Folders;
  using FolderFixture::Host;
  using FolderFixture::MakeFile;
  using FolderFixture::Run;

  QWidget* Viewport() { return Pane()->viewport(); }
  QPoint Centre(const QString& text) { return pane::Centre(Pane(), text); }
  void Click(const QString& text, Qt::MouseButton button = Qt::LeftButton) {
    pane::Click(Pane(), text, button);
  }
  void DoubleClick(const QString& text) { pane::DoubleClick(Pane(), text); }
  void Key(Qt::Key key) { pane::Key(Pane(), key); }
  QString SelectedText() { return pane::SelectedText(Pane()); }
  QPoint EmptySpace() { return pane::EmptySpace(Pane()); }

  using FolderFixture::Key;
};

// One command and what it leaves: the pane's listing and selection, the
// request to the file list, the path panel.
struct PaneCommandCase {
  const char* name;
  std::function<void(FolderCommandsAloneTest&)> prepare;  // after StartInPics
  std::function<void(FolderCommandsAloneTest&)> command;
  const char* listed;     // m_Path: the pane's listing
  const char* selected;   // text of the selected item
  const char* selection;  // the folder selected for the file list, null for none
  const char* panel;      // pnlPath
};

inline void PrintTo(const PaneCommandCase& c, std::ostream* os) { *os << c.name; }

class PaneCommandTest : public FolderCommandsAloneTest,
                        public ::testing::WithParamInterface<PaneCommandCase> {
 protected:
  void Prepare() {
    if (GetParam().prepare) GetParam().prepare(*this);
  }
};

TEST_P(PaneCommandTest, LeavesWhatTheUserShouldSee) {
  const PaneCommandCase& c = GetParam();
  StartInPics();
  Prepare();
  c.command(*this);
  EXPECT_EQ(Folders().ListedPath().toStdString(), c.listed);
  EXPECT_EQ(SelectedText().toStdString(), c.selected);
  EXPECT_EQ(m_Viewer.selection,
            c.selection ? Selected(QString::fromUtf8(c.selection)) : Deselected());
  EXPECT_EQ(PathPanelText().toStdString(), c.panel);
  // The picture is shown for the new selection.
  ExpectShownAndListed();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // the busy pointer is off again
}

static void ListPics2000(FolderCommandsAloneTest& t) {
  t.Folders().ListFolder(QStringLiteral("C:\\Pics\\2000"), QString());
}

static const PaneCommandCase kPaneCommands[] = {
    {"ClickFolder", nullptr, [](auto& t) { t.Click("2001"); }, "C:\\Pics", "2001", "C:\\Pics\\2001",
     "C:\\Pics\\2001"},
    {"ClickFolderWithoutSubFolders", nullptr, [](auto& t) { t.Click("2002"); }, "C:\\Pics", "2002",
     "C:\\Pics\\2002", "C:\\Pics\\2002"},
    {"ClickParent", nullptr, [](auto& t) { t.Click(".."); }, "C:\\Pics", "..", nullptr, "C:\\Pics"},
    {"EnterByDoubleClick", nullptr, [](auto& t) { t.DoubleClick("2000"); }, "C:\\Pics\\2000", "..",
     nullptr, "C:\\Pics\\2000"},
    {"EnterByEnter", nullptr,
     [](auto& t) {
       t.Click("2001");
       t.Key(Qt::Key_Return);
     },
     "C:\\Pics\\2001", "..", nullptr, "C:\\Pics\\2001"},
    {"UpByParentDoubleClick", ListPics2000, [](auto& t) { t.DoubleClick(".."); }, "C:\\Pics",
     "2000", "C:\\Pics\\2000", "C:\\Pics\\2000"},
    {"UpByEnterOnParent", ListPics2000, [](auto& t) { t.Key(Qt::Key_Enter); }, "C:\\Pics", "2000",
     "C:\\Pics\\2000", "C:\\Pics\\2000"},
    {"UpByMenu", ListPics2000, [](auto& t) { t.Run(Command::Up); }, "C:\\Pics", "2000",
     "C:\\Pics\\2000", "C:\\Pics\\2000"},
    {"UpFromTheDrive", [](auto& t) { t.Folders().ListFolder(QStringLiteral("C:"), QString()); },
     [](auto& t) { t.Run(Command::Up); }, "@", "C:", "C:", "C:"},
    {"EnterADrive", [](auto& t) { t.Folders().ListFolder(QStringLiteral("@"), QString()); },
     [](auto& t) { t.DoubleClick("D:"); }, "D:", "..", nullptr, "D:"},
    {"UpFromADrive", [](auto& t) { t.Folders().ListFolder(QStringLiteral("D:"), QString()); },
     [](auto& t) { t.Run(Command::Up); }, "@", "D:", "D:", "D:"},
    {"OpenFromThePicker",
     [](auto& t) {
       const QString chosen = t.Host("Pics/2001");
       t.SetChooser([chosen](QWidget*) { return chosen; });
     },
     [](auto& t) { t.Run(Command::Open); }, "C:\\Pics\\2001", "..", nullptr, "C:\\Pics\\2001"},
    {"EnterAVanishedFolder",
     [](auto& t) { ASSERT_TRUE(QDir(t.Host("Pics/2001")).removeRecursively()); },
     [](auto& t) { t.DoubleClick("2001"); }, "@", "C:", "C:", "C:"},
    {"EnterAFolderReplacedByAFile",
     [](auto& t) {
       ASSERT_TRUE(QDir(t.Host("Pics/2001")).removeRecursively());
       t.MakeFile("Pics/2001", "not a folder");
     },
     [](auto& t) { t.DoubleClick("2001"); }, "@", "C:", "C:", "C:"},
    {"EnterADriveWithoutMedium",
     [](auto& t) {
       t.Folders().ListFolder(QStringLiteral("@"), QString());
       ASSERT_TRUE(QDir(t.Host("media/usb")).removeRecursively());
     },
     [](auto& t) { t.DoubleClick("D:"); }, "@", "C:", "C:", "C:"},
};

INSTANTIATE_TEST_SUITE_P(Commands, PaneCommandTest, ::testing::ValuesIn(kPaneCommands),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FolderCommandsAloneTest, FolderWithoutSubFoldersIsNeverEntered) {
  StartInPics();
  Click("2002");
  ASSERT_EQ(m_Viewer.selection, Selected(Key("Pics/2002")));
  m_Viewer.busyAtSelection.clear();
  const QListWidgetItem* before = PaneItem("2002");
  DoubleClick("2002");
  Key(Qt::Key_Return);
  EXPECT_EQ(Folders().ListedPath(), Key("Pics"));
  EXPECT_EQ(SelectedText(), "2002");
  EXPECT_EQ(m_Viewer.selection, Selected(Key("Pics/2002")));
  // Nothing was listed (a listing makes new items), and no request came
  // under the busy pointer.
  EXPECT_EQ(PaneItem("2002"), before);
  EXPECT_FALSE(m_Viewer.busyAtSelection.contains(true));
}

TEST_F(FolderCommandsAloneTest, DoubleClickOnEmptySpaceOpensNothing) {
  StartInPics();
  QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, EmptySpace());
  EXPECT_EQ(Folders().ListedPath(), Key("Pics"));
  EXPECT_EQ(SelectedText(), "2000");  // the selection stays
  EXPECT_EQ(m_Viewer.selection, Selected(Key("Pics/2000")));
  // A left press on empty space, then a double click reported there after a
  // press on the selected item elsewhere, opens nothing either.
  Click("2000");
  Folders().lsvFolder_MouseDown(Qt::LeftButton, static_cast<float>(EmptySpace().x()),
                                static_cast<float>(EmptySpace().y()));
  Folders().lsvFolder_DblClick();
  EXPECT_EQ(Folders().ListedPath(), Key("Pics"));
}

TEST_F(FolderCommandsAloneTest, PressesAreRecordedForTheLeftButtonOnly) {
  StartInPics();
  const QPoint at = Centre("2001");
  QTest::mousePress(Viewport(), Qt::LeftButton, {}, at);
  QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(Folders().DownX(), at.x());
  EXPECT_EQ(Folders().DownY(), at.y());
  QTest::mouseClick(Viewport(), Qt::MiddleButton, {}, at);
  EXPECT_EQ(Folders().DownX(), -1);
  EXPECT_EQ(Folders().DownY(), -1);
  EXPECT_EQ(SelectedText(), "2001");
}

TEST_F(FolderCommandsAloneTest, DraggingNeverLeavesAnUnhandledSelection) {
  StartInPics();
  const QPoint from = Centre("2001");
  const QPoint to = Centre("2002");
  QTest::mousePress(Viewport(), Qt::LeftButton, {}, from);
  QMouseEvent move(QEvent::MouseMove, to, Viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                   {});
  QApplication::sendEvent(Viewport(), &move);
  QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, to);
  EXPECT_EQ(SelectedText(), "2001");
  EXPECT_EQ(PathPanelText(), Key("Pics/2001"));
  EXPECT_EQ(m_Viewer.selection, Selected(Key("Pics/2001")));
}

TEST_F(FolderCommandsAloneTest, RightPressOnTheSelectedFolderPopsUpTheListMenu) {
  StartInPics();
  m_Viewer.calls.clear();
  Click("2000", Qt::RightButton);
  EXPECT_EQ(m_Viewer.calls.filter("PopUpListMenu").size(), 1);
  // On another item or on empty space: no popup, no change of selection.
  m_Viewer.calls.clear();
  Click("2001", Qt::RightButton);
  QTest::mouseClick(Viewport(), Qt::RightButton, {}, EmptySpace());
  EXPECT_TRUE(m_Viewer.calls.filter("PopUpListMenu").isEmpty());
  EXPECT_EQ(SelectedText(), "2000");
  EXPECT_EQ(Folders().DownX(), -1);
}

TEST_F(FolderCommandsAloneTest, CancelledPickerChangesNothing) {
  StartInPics();
  bool asked = false;
  SetChooser([&](QWidget*) {
    asked = true;
    return QString();
  });
  const QStringList before = PaneTexts();
  Run(Command::Open);
  EXPECT_TRUE(asked);
  EXPECT_EQ(PaneTexts(), before);
  EXPECT_EQ(Folders().ListedPath(), Key("Pics"));
  EXPECT_EQ(SelectedText(), "2000");
  EXPECT_EQ(m_Viewer.selection, Selected(Key("Pics/2000")));
  EXPECT_EQ(PathPanelText(), Key("Pics/2000"));
}

TEST_F(FolderCommandsAloneTest, PickerPutsTheFocusInThePane) {
  StartInPics();
  // The focus elsewhere in the window, as on the picture side.
  auto* elsewhere = new QLineEdit(&m_Window);
  elsewhere->show();
  elsewhere->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), elsewhere);
  const QString chosen = Host("Pics/2000");
  SetChooser([chosen](QWidget*) { return chosen; });
  Run(Command::Open);
  EXPECT_EQ(Folders().ListedPath(), Key("Pics/2000"));
  EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(Pane()));
}

TEST_F(FolderCommandsAloneTest, BusyPointerWhileAFolderIsRead) {
  Folders().ListFolder(Key("Pics/2000"), QString());
  m_Viewer.busyAtSelection.clear();
  Run(Command::Up);  // up: the folder that was left is clicked meanwhile
  const QString chosen = Host("Pics/2001");
  SetChooser([chosen](QWidget*) { return chosen; });
  Run(Command::Open);
  Run(Command::Up);
  // Each listing's click asks the file list for its folder under the busy pointer.
  EXPECT_EQ(m_Viewer.busyAtSelection, QList<bool>({true, true, true}));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The pane is narrower than a grid cell plus a vertical scroll bar; the items
// are made to fit its width, so no horizontal bar ever hides the bottom row.
TEST_F(FolderCommandsAloneTest, ItemsFitThePaneWidthAndTheSelectedItemIsWhollyShown) {
  for (int i = 0; i < 2000; ++i)
    MakeDir(QStringLiteral("Many/f%1").arg(i, 4, 10, QLatin1Char('0')));
  StartInPics();
  ASSERT_EQ(Pane()->width(), 111);
  const auto check = [&](const QString& selected, bool vertical) {
    QApplication::processEvents();
    SCOPED_TRACE(selected.toStdString());
    EXPECT_EQ(SelectedText(), selected);
    EXPECT_EQ(Pane()->verticalScrollBar()->isVisible(), vertical);
    EXPECT_FALSE(Pane()->horizontalScrollBar()->isVisible());
    EXPECT_EQ(Pane()->horizontalScrollBar()->maximum(), 0);
    const QRect item = Pane()->visualItemRect(Pane()->SelectedItem());
    EXPECT_TRUE(Viewport()->rect().contains(item))
        << item.x() << "," << item.y() << " " << item.width() << "x" << item.height() << " in "
        << Viewport()->width() << "x" << Viewport()->height();
  };
  check("2000", false);
  Folders().ListFolder(Key("Many/f1999"), QString());
  ClickItem("..");
  Folders().OpenFolderItem(Pane()->SelectedItem());
  check("f1999", true);
  Folders().ListFolder(Key("Many"), Key("Many/f0200"));
  check("f0200", true);
}

// A long name shows on two lines at most, cut once at its end; the tool tip
// holds all of it.
TEST_F(FolderCommandsAloneTest, LongNamesTakeTwoLinesAndOneEllipsis) {
  const QString names[] = {
      QStringLiteral("a very long folder name that goes on and on"),
      QStringLiteral("averylongnamewithoutanyspacesatallreally"),
      QStringLiteral("日本語のとても長いフォルダ名ですよ本当に"),
      QStringLiteral("short"),
      QStringLiteral("two words"),
  };
  for (const QString& name : names) MakeDir("Long/" + name);
  Folders().ListFolder(Key("Long"), QString());
  const QFont font = Pane()->font();
  const QFontMetrics metrics(font);
  const int width = 80;
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    const QString shown = FolderPane::TwoLineText(name, font, width);
    const QStringList lines = shown.split('\n');
    ASSERT_LE(lines.size(), 2);
    for (const QString& line : lines) EXPECT_LE(metrics.horizontalAdvance(line), width);
    const bool fits = metrics.horizontalAdvance(name) <= width;
    EXPECT_EQ(shown.count(QChar(0x2026)), fits ? 0 : 1);
    if (fits) {
      EXPECT_EQ(shown, name);
    }
    EXPECT_TRUE(name.startsWith(lines[0].trimmed()));
    QTextDocument tip;
    tip.setHtml(PaneItem(name)->toolTip());
    EXPECT_EQ(tip.toPlainText(), name);
  }
  // The pane's cell holds the icon and two lines.
  EXPECT_GE(Pane()->gridSize().height(), 32 + 2 * metrics.lineSpacing());
}

// The mount table is read again when a drive is entered or a folder probed:
// a medium taken out after the drive list was built leaves a mount folder
// behind, which must not be listed as the drive.
TEST_F(FolderCommandsAloneTest, ADriveWhoseMediumIsGoneListsTheDrives) {
  // Shared with the source, which outlives this test until the next SetUp.
  auto mounted = std::make_shared<bool>(true);
  const QString root = m_Root.path();
  const QString usb = Host("media/usb");
  m_Drives.SetDriveSource([mounted, root, usb] {
    std::vector<MountEntry> mounts;
    if (*mounted) mounts.push_back({"/dev/sdb1", usb, "vfat"});
    return DriveMap(root, mounts);
  });
  Folders().ListFolder("@", QString());
  ASSERT_EQ(PaneTexts(), QStringList({"C:", "D:"}));
  ClickItem("D:");
  *mounted = false;  // the stick is pulled; its mount folder stays
  Folders().OpenFolderItem(Pane()->SelectedItem());
  EXPECT_EQ(Folders().ListedPath(), "@");
  EXPECT_EQ(PaneTexts(), QStringList({"C:"}));
  EXPECT_EQ(SelectedText(), "C:");
  // The same for a folder of that drive given by path (the picker, the
  // saved folder): probed against the mounts of now.
  *mounted = true;
  Folders().ListFolder("D:", QString());
  ASSERT_EQ(Folders().ListedPath(), "D:");
  *mounted = false;
  Folders().ListFolder("D:", QString());
  EXPECT_EQ(Folders().ListedPath(), "@");
  EXPECT_EQ(SelectedText(), "C:");
}
