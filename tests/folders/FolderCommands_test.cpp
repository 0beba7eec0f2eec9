// What the user does with the folder pane and the Folder menu, with real
// clicks and keys: selecting, entering, going up by every route, the picker,
// the List menu on a right press, and what each command leaves on screen.
#include <QCursor>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <functional>

#include "app/WindowFixture.h"
#include "components/FolderDialog.h"
#include "folders/FolderCommands.h"
#include "sequence/SlideShow.h"

// A tree of pictures, and a removable drive D: below media:
//   C:\root.jpg  C:\Pics\2000\{a.jpg,b.jpg,sub\}  C:\Pics\2001\c.jpg
//   C:\Pics\2002\ (a folder without sub-folders, holding d.jpg)
//   D:\u.jpg
class FolderCommandsTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    MakeJpeg("root.jpg");
    MakeJpeg("Pics/2000/a.jpg");
    MakeJpeg("Pics/2000/b.jpg");
    MakeDir("Pics/2000/sub");
    MakeJpeg("Pics/2001/c.jpg");
    MakeDir("Pics/2001/sub");
    MakeJpeg("Pics/2002/d.jpg");
    MakeJpeg("media/usb/u.jpg");
    m_Drives.SetDriveMap(DriveMap(m_Root.path(), {{"/dev/sdb1", Host("media/usb"), "vfat"}}));
  }

  // Starts the window on C:\Pics with 2000 clicked, so the file list holds
  // the pictures of C:\Pics\2000.
  void StartInPics() {
    StartWindow();
    Window().ListFolder(Key("Pics"), QString());
    ClickItem("2000");
    ASSERT_EQ(Window().Sequence().Files()->FileName(), "a.jpg");
  }

  // The table's commands reach these from outside the fixture.
 public:
  using WindowFixture::Host;
  using WindowFixture::MakeFile;
  using WindowFixture::Window;

  FolderPane* Pane() { return Window().Folders().Pane(); }
  QWidget* Viewport() { return Window().Folders().Pane()->viewport(); }
  QPoint Centre(const QString& text) {
    QListWidgetItem* item = PaneItem(text);
    EXPECT_NE(item, nullptr) << text.toStdString();
    if (!item) return {};
    Pane()->scrollToItem(item);
    return Pane()->visualItemRect(item).center();
  }
  void Click(const QString& text, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(Viewport(), button, {}, Centre(text));
  }
  // A double click as the window system delivers it: a click, then the
  // second press as a double click.
  void DoubleClick(const QString& text) {
    const QPoint at = Centre(text);
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, at);
  }
  void Key(Qt::Key key) {
    Pane()->setFocus();
    QTest::keyClick(Pane(), key);
  }
  QString SelectedText() { return FolderPane::Text(Pane()->SelectedItem()); }
  // Below the last item: empty space of the pane.
  QPoint EmptySpace() {
    const QRect last = Pane()->visualItemRect(Pane()->item(Pane()->count() - 1));
    const QPoint at(last.center().x(), last.bottom() + 8);
    EXPECT_TRUE(Viewport()->rect().contains(at));
    EXPECT_EQ(Pane()->HitTest(at.x(), at.y()), nullptr);
    return at;
  }

  using WindowFixture::Key;
};

// One command and what the user sees afterwards.
struct PaneCommandCase {
  const char* name;
  std::function<void(FolderCommandsTest&)> prepare;  // after StartInPics
  std::function<void(FolderCommandsTest&)> command;
  const char* listed;    // m_Path: the pane's listing
  const char* selected;  // text of the selected item
  bool listEnabled;
  const char* listPath;  // the file list's folder
  const char* fileName;  // its current entry ("" for none)
  const char* panel;     // pnlPath
};

inline void PrintTo(const PaneCommandCase& c, std::ostream* os) { *os << c.name; }

class PaneCommandTest : public FolderCommandsTest,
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
  EXPECT_EQ(Window().Folders().ListedPath().toStdString(), c.listed);
  EXPECT_EQ(SelectedText().toStdString(), c.selected);
  EXPECT_EQ(Window().Sequence().Files()->isEnabled(), c.listEnabled);
  EXPECT_EQ(Window().Sequence().Files()->FolderSelected(), c.listEnabled);
  EXPECT_EQ(Window().Sequence().Files()->Path().toStdString(), c.listPath);
  EXPECT_EQ(Window().Sequence().Files()->FileName().toStdString(), c.fileName);
  EXPECT_EQ(Window().Folders().PathPanel()->text().toStdString(), c.panel);
  // Only an enabled file list shows its picture.
  EXPECT_EQ(Window().windowTitle().toStdString(),
            c.listEnabled && *c.fileName ? c.fileName : "(表示なし)");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // the busy pointer is off again
}

static void ListPics2000(FolderCommandsTest& t) {
  t.Window().ListFolder(QStringLiteral("C:\\Pics\\2000"), QString());
}

static const PaneCommandCase kPaneCommands[] = {
    {"ClickFolder", nullptr, [](auto& t) { t.Click("2001"); }, "C:\\Pics", "2001", true,
     "C:\\Pics\\2001", "c.jpg", "C:\\Pics\\2001"},
    {"ClickFolderWithoutSubFolders", nullptr, [](auto& t) { t.Click("2002"); }, "C:\\Pics", "2002",
     true, "C:\\Pics\\2002", "d.jpg", "C:\\Pics\\2002"},
    {"ClickParent", nullptr, [](auto& t) { t.Click(".."); }, "C:\\Pics", "..", false,
     "C:\\Pics\\2000", "a.jpg", "C:\\Pics"},
    {"EnterByDoubleClick", nullptr, [](auto& t) { t.DoubleClick("2000"); }, "C:\\Pics\\2000", "..",
     false, "C:\\Pics\\2000", "a.jpg", "C:\\Pics\\2000"},
    {"EnterByEnter", nullptr,
     [](auto& t) {
       t.Click("2001");
       t.Key(Qt::Key_Return);
     },
     "C:\\Pics\\2001", "..", false, "C:\\Pics\\2001", "c.jpg", "C:\\Pics\\2001"},
    {"UpByParentDoubleClick", ListPics2000, [](auto& t) { t.DoubleClick(".."); }, "C:\\Pics",
     "2000", true, "C:\\Pics\\2000", "a.jpg", "C:\\Pics\\2000"},
    {"UpByEnterOnParent", ListPics2000, [](auto& t) { t.Key(Qt::Key_Enter); }, "C:\\Pics", "2000",
     true, "C:\\Pics\\2000", "a.jpg", "C:\\Pics\\2000"},
    {"UpByMenu", ListPics2000, [](auto& t) { t.Window().RunCommand(Command::Up); }, "C:\\Pics",
     "2000", true, "C:\\Pics\\2000", "a.jpg", "C:\\Pics\\2000"},
    {"UpByToolbar", ListPics2000,
     [](auto& t) { t.Window().Menus().Button(Command::Up)->trigger(); }, "C:\\Pics", "2000", true,
     "C:\\Pics\\2000", "a.jpg", "C:\\Pics\\2000"},
    {"UpByBackspace", ListPics2000, [](auto& t) { t.Key(Qt::Key_Backspace); }, "C:\\Pics", "2000",
     true, "C:\\Pics\\2000", "a.jpg", "C:\\Pics\\2000"},
    {"UpFromTheDrive", [](auto& t) { t.Window().ListFolder(QStringLiteral("C:"), QString()); },
     [](auto& t) { t.Window().RunCommand(Command::Up); }, "@", "C:", true, "C:", "root.jpg", "C:"},
    {"EnterADrive", [](auto& t) { t.Window().ListFolder(QStringLiteral("@"), QString()); },
     [](auto& t) { t.DoubleClick("D:"); }, "D:", "..", false, "D:", "u.jpg", "D:"},
    {"UpFromADrive", [](auto& t) { t.Window().ListFolder(QStringLiteral("D:"), QString()); },
     [](auto& t) { t.Key(Qt::Key_Backspace); }, "@", "D:", true, "D:", "u.jpg", "D:"},
    {"OpenFromThePicker",
     [](auto& t) {
       const QString chosen = t.Host("Pics/2001");
       t.SetChooser([chosen](QWidget*) { return chosen; });
     },
     [](auto& t) { t.Window().RunCommand(Command::Open); }, "C:\\Pics\\2001", "..", false,
     "C:\\Pics\\2000", "a.jpg", "C:\\Pics\\2001"},
    {"EnterAVanishedFolder",
     [](auto& t) { ASSERT_TRUE(QDir(t.Host("Pics/2001")).removeRecursively()); },
     [](auto& t) { t.DoubleClick("2001"); }, "@", "C:", true, "C:", "root.jpg", "C:"},
    {"EnterAFolderReplacedByAFile",
     [](auto& t) {
       ASSERT_TRUE(QDir(t.Host("Pics/2001")).removeRecursively());
       t.MakeFile("Pics/2001", "not a folder");
     },
     [](auto& t) { t.DoubleClick("2001"); }, "@", "C:", true, "C:", "root.jpg", "C:"},
    {"EnterADriveWithoutMedium",
     [](auto& t) {
       t.Window().ListFolder(QStringLiteral("@"), QString());
       ASSERT_TRUE(QDir(t.Host("media/usb")).removeRecursively());
     },
     [](auto& t) { t.DoubleClick("D:"); }, "@", "C:", true, "C:", "root.jpg", "C:"},
};

INSTANTIATE_TEST_SUITE_P(Commands, PaneCommandTest, ::testing::ValuesIn(kPaneCommands),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FolderCommandsTest, FolderWithoutSubFoldersIsNeverEntered) {
  StartInPics();
  Click("2002");
  ASSERT_EQ(Window().windowTitle(), "d.jpg");
  int busy = 0;
  QObject::connect(Window().Sequence().Files(), &FileList::Click,
                   [&] { busy += !!QApplication::overrideCursor(); });
  DoubleClick("2002");
  Key(Qt::Key_Return);
  EXPECT_EQ(Window().Folders().ListedPath(), Key("Pics"));
  EXPECT_EQ(SelectedText(), "2002");
  EXPECT_EQ(Window().Sequence().Files()->Path(), "C:\\Pics\\2002");
  EXPECT_EQ(Window().windowTitle(), "d.jpg");
  EXPECT_EQ(busy, 0);
}

TEST_F(FolderCommandsTest, DoubleClickOnEmptySpaceOpensNothing) {
  StartInPics();
  QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, EmptySpace());
  EXPECT_EQ(Window().Folders().ListedPath(), Key("Pics"));
  EXPECT_EQ(SelectedText(), "2000");  // the selection stays
  EXPECT_EQ(Window().Sequence().Files()->FileName(), "a.jpg");
  // A left press on empty space, then a double click reported there after a
  // press on the selected item elsewhere, opens nothing either.
  Click("2000");
  Window().Folders().lsvFolder_MouseDown(Qt::LeftButton, static_cast<float>(EmptySpace().x()),
                                         static_cast<float>(EmptySpace().y()));
  Window().Folders().lsvFolder_DblClick();
  EXPECT_EQ(Window().Folders().ListedPath(), Key("Pics"));
}

TEST_F(FolderCommandsTest, PressesAreRecordedForTheLeftButtonOnly) {
  StartInPics();
  const QPoint at = Centre("2001");
  QTest::mousePress(Viewport(), Qt::LeftButton, {}, at);
  QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(Window().Folders().DownX(), at.x());
  EXPECT_EQ(Window().Folders().DownY(), at.y());
  QTest::mouseClick(Viewport(), Qt::MiddleButton, {}, at);
  EXPECT_EQ(Window().Folders().DownX(), -1);
  EXPECT_EQ(Window().Folders().DownY(), -1);
  EXPECT_EQ(SelectedText(), "2001");
}

TEST_F(FolderCommandsTest, DraggingNeverLeavesAnUnhandledSelection) {
  StartInPics();
  const QPoint from = Centre("2001");
  const QPoint to = Centre("2002");
  QTest::mousePress(Viewport(), Qt::LeftButton, {}, from);
  QMouseEvent move(QEvent::MouseMove, to, Viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                   {});
  QApplication::sendEvent(Viewport(), &move);
  QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, to);
  EXPECT_EQ(SelectedText(), "2001");
  EXPECT_EQ(Window().Folders().PathPanel()->text(), Key("Pics/2001"));
  EXPECT_EQ(Window().Sequence().Files()->Path(), Key("Pics/2001"));
}

// Watches for popup menus while a test acts and closes each one it sees.
class PopupWatch {
 public:
  PopupWatch() {
    m_Timer.setInterval(10);
    QObject::connect(&m_Timer, &QTimer::timeout, [this] {
      if (QWidget* popup = QApplication::activePopupWidget()) {
        m_Seen << popup->objectName();
        m_Captions.clear();
        for (QAction* a : popup->actions()) {
          if (a->isVisible()) m_Captions << a->text();
        }
        popup->close();
      }
    });
    m_Timer.start();
  }
  QStringList Seen() const { return m_Seen; }
  QStringList Captions() const { return m_Captions; }

 private:
  QTimer m_Timer;
  QStringList m_Seen;
  QStringList m_Captions;
};

TEST_F(FolderCommandsTest, RightPressOnTheSelectedFolderPopsUpTheListMenu) {
  StartInPics();
  {
    PopupWatch watch;
    Click("2000", Qt::RightButton);
    EXPECT_EQ(watch.Seen(), QStringList({"mnuList"}));
    EXPECT_EQ(watch.Captions(), QStringList({"a.jpg", "b.jpg"}));
  }
  // On another item or on empty space: no popup, no change of selection.
  {
    PopupWatch watch;
    Click("2001", Qt::RightButton);
    QTest::mouseClick(Viewport(), Qt::RightButton, {}, EmptySpace());
    EXPECT_TRUE(watch.Seen().isEmpty());
    EXPECT_EQ(SelectedText(), "2000");
    EXPECT_EQ(Window().Folders().DownX(), -1);
  }
}

TEST_F(FolderCommandsTest, CancelledPickerChangesNothing) {
  StartInPics();
  bool asked = false;
  SetChooser([&](QWidget*) {
    asked = true;
    return QString();
  });
  const QStringList before = PaneTexts();
  Window().RunCommand(Command::Open);
  EXPECT_TRUE(asked);
  EXPECT_EQ(PaneTexts(), before);
  EXPECT_EQ(Window().Folders().ListedPath(), Key("Pics"));
  EXPECT_EQ(SelectedText(), "2000");
  EXPECT_EQ(Window().Sequence().Files()->Path(), Key("Pics/2000"));
  EXPECT_EQ(Window().Folders().PathPanel()->text(), Key("Pics/2000"));
}

TEST_F(FolderCommandsTest, PickerPutsTheFocusInThePane) {
  StartInPics();
  Window().Sequence().Files()->setFocus();
  const QString chosen = Host("Pics/2000");
  SetChooser([chosen](QWidget*) { return chosen; });
  Window().RunCommand(Command::Open);
  EXPECT_EQ(Window().Folders().ListedPath(), Key("Pics/2000"));
  EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(Pane()));
}

TEST_F(FolderCommandsTest, ArrowKeysInThePaneShowThePicturesOfEachFolder) {
  StartWindow();
  Window().ListFolder(Key("Pics"), QString());
  ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(Pane()));
  QTest::keyClick(Pane(), Qt::Key_Down);
  EXPECT_EQ(SelectedText(), "2000");
  EXPECT_EQ(Window().windowTitle(), "a.jpg");
  EXPECT_EQ(Window().Folders().PathPanel()->text(), Key("Pics/2000"));
  QTest::keyClick(Pane(), Qt::Key_Down);
  EXPECT_EQ(Window().windowTitle(), "c.jpg");
  QTest::keyClick(Pane(), Qt::Key_End);
  EXPECT_EQ(SelectedText(), "2002");
  EXPECT_EQ(Window().windowTitle(), "d.jpg");
  // Back to "..": the file list is disabled and no picture is shown.
  QTest::keyClick(Pane(), Qt::Key_Home);
  EXPECT_EQ(SelectedText(), "..");
  EXPECT_FALSE(Window().Sequence().Files()->isEnabled());
  EXPECT_EQ(Window().windowTitle(), QStringLiteral("(表示なし)"));
  // A key that moves nothing handles nothing.
  int clicks = 0;
  QObject::connect(Pane(), &FolderPane::ItemClick, [&] { ++clicks; });
  QTest::keyClick(Pane(), Qt::Key_Up);
  EXPECT_EQ(clicks, 0);
}

TEST_F(FolderCommandsTest, BusyPointerWhileAFolderIsRead) {
  StartWindow();
  Window().ListFolder(Key("Pics/2000"), QString());
  QList<int> shapes;
  auto connection = QObject::connect(Window().Sequence().Files(), &FileList::Click, [&] {
    const QCursor* cursor = QApplication::overrideCursor();
    shapes << (cursor ? int(cursor->shape()) : -1);
  });
  Window().RunCommand(Command::Up);  // up: the folder that was left is clicked meanwhile
  const QString chosen = Host("Pics/2001");
  SetChooser([chosen](QWidget*) { return chosen; });
  Window().RunCommand(Command::Open);
  Window().RunCommand(Command::Up);
  QObject::disconnect(connection);
  EXPECT_EQ(shapes, QList<int>({Qt::WaitCursor, Qt::WaitCursor}));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(FolderCommandsTest, FolderMenuFollowsTheSlideShowAndTheListing) {
  StartInPics();
  Window().Menus().Menu(MenuId::Folder)->aboutToShow();
  EXPECT_TRUE(Window().Menus().Item(Command::Open)->isEnabled());
  EXPECT_TRUE(Window().Menus().Item(Command::Up)->isEnabled());
  EXPECT_TRUE(Window().Menus().Item(Command::Quit)->isEnabled());
  // While a slide show runs, open and up are off and do nothing.
  Window().RunCommand(Command::Start);
  ASSERT_TRUE(Window().Slides().SlidePanel()->isEnabled());
  Window().RunCommand(Command::Up);
  EXPECT_EQ(Window().Folders().ListedPath(), Key("Pics"));
  EXPECT_FALSE(Window().Menus().Item(Command::Open)->isEnabled());
  EXPECT_FALSE(Window().Menus().Item(Command::Up)->isEnabled());
  EXPECT_TRUE(Window().Menus().Item(Command::Quit)->isEnabled());
  Window().RunCommand(Command::Stop);
  EXPECT_TRUE(Window().Menus().Item(Command::Up)->isEnabled());
  // In the drive list up is off: the menu item and Backspace list nothing.
  Window().ListFolder(QStringLiteral("@"), QString());
  EXPECT_FALSE(Window().Menus().Item(Command::Up)->isEnabled());
  Key(Qt::Key_Backspace);
  EXPECT_EQ(Window().Folders().ListedPath(), "@");
  EXPECT_EQ(SelectedText(), "C:");
}

TEST_F(FolderCommandsTest, QuitSavesTheListedFolderAndCloses) {
  StartInPics();
  Window().RunCommand(Command::Quit);
  EXPECT_FALSE(Window().isVisible());
  EXPECT_TRUE(ReadSettings().contains("Path=C:\\\\Pics")) << ReadSettings().toStdString();
}

TEST_F(FolderCommandsTest, LeftPressOnEmptySpaceKeepsTheSelection) {
  StartInPics();
  QTest::mouseClick(Viewport(), Qt::LeftButton, {}, EmptySpace());
  EXPECT_EQ(SelectedText(), "2000");
  EXPECT_EQ(Window().Sequence().Files()->FileName(), "a.jpg");
  // The right press on the selected folder and Enter go on working.
  {
    PopupWatch watch;
    Click("2000", Qt::RightButton);
    EXPECT_EQ(watch.Seen(), QStringList({"mnuList"}));
  }
  QTest::mouseClick(Viewport(), Qt::LeftButton, {}, EmptySpace());
  Key(Qt::Key_Return);
  EXPECT_EQ(Window().Folders().ListedPath(), Key("Pics/2000"));
}

// The pane is narrower than a grid cell plus a vertical scroll bar; the items
// are made to fit its width, so no horizontal bar ever hides the bottom row.
TEST_F(FolderCommandsTest, ItemsFitThePaneWidthAndTheSelectedItemIsWhollyShown) {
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
  Window().ListFolder(Key("Many/f1999"), QString());
  ClickItem("..");
  Window().Folders().OpenFolderItem(Pane()->SelectedItem());
  check("f1999", true);
  Window().ListFolder(Key("Many"), Key("Many/f0200"));
  check("f0200", true);
}

// A long name shows on two lines at most, cut once at its end; the tool tip
// holds all of it.
TEST_F(FolderCommandsTest, LongNamesTakeTwoLinesAndOneEllipsis) {
  const QString names[] = {
      QStringLiteral("a very long folder name that goes on and on"),
      QStringLiteral("averylongnamewithoutanyspacesatallreally"),
      QStringLiteral("日本語のとても長いフォルダ名ですよ本当に"),
      QStringLiteral("short"),
      QStringLiteral("two words"),
  };
  for (const QString& name : names) MakeDir("Long/" + name);
  StartWindow();
  Window().ListFolder(Key("Long"), QString());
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
TEST_F(FolderCommandsTest, ADriveWhoseMediumIsGoneListsTheDrives) {
  // Shared with the source, which outlives this test until the next SetUp.
  auto mounted = std::make_shared<bool>(true);
  const QString root = m_Root.path();
  const QString usb = Host("media/usb");
  m_Drives.SetDriveSource([mounted, root, usb] {
    std::vector<MountEntry> mounts;
    if (*mounted) mounts.push_back({"/dev/sdb1", usb, "vfat"});
    return DriveMap(root, mounts);
  });
  StartWindow();
  Window().ListFolder("@", QString());
  ASSERT_EQ(PaneTexts(), QStringList({"C:", "D:"}));
  ClickItem("D:");
  *mounted = false;  // the stick is pulled; its mount folder stays
  Window().Folders().OpenFolderItem(Pane()->SelectedItem());
  EXPECT_EQ(Window().Folders().ListedPath(), "@");
  EXPECT_EQ(PaneTexts(), QStringList({"C:"}));
  EXPECT_EQ(SelectedText(), "C:");
  // The same for a folder of that drive given by path (the picker, the
  // saved folder): probed against the mounts of now.
  *mounted = true;
  Window().ListFolder("D:", QString());
  ASSERT_EQ(Window().Folders().ListedPath(), "D:");
  *mounted = false;
  Window().ListFolder("D:", QString());
  EXPECT_EQ(Window().Folders().ListedPath(), "@");
  EXPECT_EQ(SelectedText(), "C:");
}
