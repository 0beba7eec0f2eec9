// SPDX-License-Identifier: GPL-3.0-or-later
// The sequence with only its own widgets (the file list, the List menu, the
// slide timer and button, made under a parent widget, and a slide panel)
// behind a fake viewer, over a drive in a temporary folder: the moves as
// index assignments, the List menu's items, marks and scrolling, and the
// slide show's period, ticks, pause and running hook. The window tests check
// the same subsystem wired into the real window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include "components/DriveTool.h"
#include "components/StatusBar.h"
#include "sequence/FileList.h"
#include "sequence/Navigation.h"
#include "sequence/SlideShow.h"
#include "viewer/FakeViewer.h"

namespace {

// The fake viewer, with the sequence's own part of the command refresh (the
// List menu's enabled state and marks), as the window's refresh runs it.
class SequenceViewer : public FakeViewer {
 public:
  Navigation* navigation = nullptr;
  void RefreshCommands() override {
    FakeViewer::RefreshCommands();
    if (navigation) navigation->RefreshListMenu(true);
  }
};

// The captions of the List menu's visible items, in order.
QStringList VisibleCaptions(const QMenu* menu) {
  QStringList out;
  for (const QAction* action : menu->actions()) {
    if (action->isVisible()) out << action->text();
  }
  return out;
}

// Indexes of the checked List items.
std::vector<int> Checked(const std::vector<QAction*>& items) {
  std::vector<int> out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i]->isChecked()) out.push_back(static_cast<int>(i));
  }
  return out;
}

int MoveItem(Command command) { return DefOf(command).item; }

class SequenceAloneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_Root.isValid());
    m_Drives.SetDriveMap(DriveMap(m_Root.path(), {}));
    m_Navigation = std::make_unique<Navigation>(m_Viewer, m_Drives, &m_Parent);
    m_Viewer.navigation = m_Navigation.get();
    m_Show = std::make_unique<SlideShow>(m_Viewer, Files(), &m_Parent);
    m_Show->SetSlidePanel(m_Bar.AddPanel(QStringLiteral("Slide"), Qt::AlignHCenter, true, 67, 67));
    // As the window wires them: the timer ticks the show, and the List
    // menu's head brings the menu up to date as it opens.
    QObject::connect(m_Show->Timer(), &QTimer::timeout, [this] { m_Show->timSlide_Timer(); });
    QObject::connect(m_Navigation->ListMenu(), &QMenu::aboutToShow,
                     [this] { m_Navigation->mnuList_Click(); });
    // As at start-up: the menu built from the empty list, its placeholder marked.
    m_Navigation->BuildListMenu();
    m_Viewer.RefreshCommands();
    ASSERT_EQ(Checked(Items()), std::vector<int>{0});
  }
  void TearDown() override { m_Show->Timer()->stop(); }

  static QString PictureName(int i) {
    return QStringLiteral("pic%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0'));
  }
  // An empty file below the drive's root: the list goes by the names alone.
  void MakeFile(const QString& relative) {
    QDir().mkpath(QFileInfo(m_Root.filePath(relative)).absolutePath());
    QFile f(m_Root.filePath(relative));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << relative.toStdString();
  }
  void MakeDir(const QString& relative) { ASSERT_TRUE(QDir().mkpath(m_Root.filePath(relative))); }
  static QString Key(const QString& folder) { return QStringLiteral("C:\\") + folder; }

  // Selects a folder as a click on its pane item does: the list holds its
  // pictures, the first current, and the List menu names them.
  void Select(const QString& folder) {
    m_Navigation->SelectFolder(Key(folder));
    m_Navigation->BuildListMenu();
    m_Viewer.RefreshCommands();
  }
  // A folder "p" of `count` pictures, selected.
  void OpenPictures(int count) {
    MakeDir("p");
    for (int i = 0; i < count; ++i) MakeFile("p/" + PictureName(i));
    Select("p");
  }

  FileList& Files() { return *m_Navigation->Files(); }
  int Index() { return Files().ListIndex(); }
  const std::vector<QAction*>& Items() { return m_Navigation->ListItems(); }
  QMenu* ListMenu() { return m_Navigation->ListMenu(); }
  void Tick() { m_Show->timSlide_Timer(); }

  QTemporaryDir m_Root;
  DriveTool m_Drives{DriveMap(QStringLiteral("/"), {})};
  QWidget m_Parent;
  StatusBar m_Bar;
  SequenceViewer m_Viewer;
  std::unique_ptr<Navigation> m_Navigation;
  std::unique_ptr<SlideShow> m_Show;
};

// ---------------------------------------------------------------------------
// Moves and the List menu

TEST_F(SequenceAloneTest, EachMoveIsOneIndexAssignment) {
  OpenPictures(10);
  QSignalSpy shown(&Files(), &FileList::Click);
  struct Case {
    int from;
    int item;      // the Move menu's index, separator and unknown ones included
    bool enabled;  // what the item's guard answers
    int to;
    int assignments;
  };
  const Case cases[] = {
      {0, 1, true, 1, 1},  {4, 0, true, 3, 1},  {4, 3, true, 0, 1},  {4, 4, true, 9, 1},
      {0, 0, false, 0, 0}, {0, 3, false, 0, 0}, {9, 1, false, 9, 0}, {9, 4, false, 9, 0},
      {4, 1, false, 4, 0}, {4, 2, true, 4, 0},  {4, 7, true, 4, 0},  {4, -1, true, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "item " << c.item << " from " << c.from);
    Files().SetListIndex(c.from);
    shown.clear();
    m_Viewer.itemsEnabled = c.enabled;
    m_Navigation->mnuM_Click(c.item);
    EXPECT_EQ(Index(), c.to);
    EXPECT_EQ(shown.count(), c.assignments);
    EXPECT_EQ(Files().FileName(), PictureName(c.to));
    // The commands were brought up to date: the List menu marks the picture.
    EXPECT_EQ(Checked(Items()), std::vector<int>{c.to + 1});
  }
}

TEST_F(SequenceAloneTest, ListMenuNamesThePicturesInNameOrder) {
  MakeFile("p/b.jpeg");
  MakeFile("p/C.JPG");
  MakeFile("p/a.jpg");
  MakeFile("p/d.png");
  MakeFile("p/notes.txt");
  Select("p");
  EXPECT_EQ(VisibleCaptions(ListMenu()), QStringList({"a.jpg", "b.jpeg", "C.JPG"}));
  ASSERT_EQ(Items().size(), 4u);
  EXPECT_FALSE(Items()[0]->isVisible());
  EXPECT_EQ(Checked(Items()), std::vector<int>{1});

  Items()[2]->trigger();
  EXPECT_EQ(Index(), 1);
  EXPECT_EQ(Files().FileName(), "b.jpeg");
  EXPECT_EQ(Checked(Items()), std::vector<int>{2});
  // Choosing the item that is already current keeps the mark where it is.
  Items()[2]->trigger();
  EXPECT_EQ(Checked(Items()), std::vector<int>{2});
}

TEST_F(SequenceAloneTest, EmptyFolderHasOnlyThePlaceholder) {
  MakeFile("p/readme.txt");
  Select("p");
  EXPECT_EQ(VisibleCaptions(ListMenu()), QStringList({"(なし)"}));
  EXPECT_EQ(Checked(Items()), std::vector<int>{0});
  Items()[0]->trigger();
  EXPECT_EQ(Index(), -1);
  EXPECT_EQ(Checked(Items()), std::vector<int>{0});
}

TEST_F(SequenceAloneTest, RebuildReplacesTheFileItems) {
  for (int i = 0; i < 20; ++i)
    MakeFile(QStringLiteral("p/big%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
  MakeFile("q/x.jpg");
  MakeFile("q/y.jpg");
  MakeDir("r");
  Select("p");
  ASSERT_EQ(Items().size(), 21u);
  const QPointer<QAction> old = Items()[5];

  Select("q");
  EXPECT_EQ(VisibleCaptions(ListMenu()), QStringList({"x.jpg", "y.jpg"}));
  EXPECT_EQ(Items().size(), 3u);  // the hidden placeholder and two files
  // Items of the old folder beyond the new count are hidden and unmarked.
  ASSERT_FALSE(old.isNull());
  EXPECT_FALSE(old->isVisible());
  EXPECT_FALSE(old->isChecked());
  // Each item stands for its own index after the rebuild.
  Items()[2]->trigger();
  EXPECT_EQ(Files().FileName(), "y.jpg");

  Select("r");
  EXPECT_EQ(VisibleCaptions(ListMenu()), QStringList({"(なし)"}));
  EXPECT_EQ(Items().size(), 1u);
}

TEST_F(SequenceAloneTest, FileNamesAreShownAsTheyAre) {
  MakeFile("p/R&D.jpg");
  MakeFile("p/tab\there.jpg");
  Select("p");
  ASSERT_EQ(Items().size(), 3u);
  // An ampersand is doubled so that it shows and marks no access key; a tab
  // shows as its symbol and so starts no shortcut column.
  EXPECT_EQ(Items()[1]->text(), "R&&D.jpg");
  EXPECT_EQ(Items()[2]->text(), QString::fromUtf8("tab␉here.jpg"));
  EXPECT_EQ(Files().FileName(), "R&D.jpg");
}

TEST_F(SequenceAloneTest, ExactlyTheCurrentPicturesListItemIsChecked) {
  OpenPictures(5);
  MakeDir("empty");
  EXPECT_EQ(Checked(Items()), std::vector<int>({1}));
  m_Navigation->mnuM_Click(MoveItem(Command::Forward));
  m_Navigation->mnuM_Click(MoveItem(Command::Forward));
  EXPECT_EQ(Checked(Items()), std::vector<int>({3}));
  m_Navigation->mnuM_Click(MoveItem(Command::Forward));
  EXPECT_EQ(Checked(Items()), std::vector<int>({4}));
  m_Navigation->mnuM_Click(MoveItem(Command::Last));
  EXPECT_EQ(Checked(Items()), std::vector<int>({5}));
  // No current picture: the mark goes to the placeholder alone.
  Files().SetListIndex(-1);
  m_Navigation->RefreshListMenu(true);
  EXPECT_EQ(Checked(Items()), std::vector<int>({0}));
  // A folder without pictures: the placeholder, shown and checked.
  Select("empty");
  ASSERT_EQ(Items().size(), 1u);
  EXPECT_TRUE(Items()[0]->isVisible());
  EXPECT_EQ(Checked(Items()), std::vector<int>({0}));
}

TEST_F(SequenceAloneTest, AListMenuShorterThanTheFileListMarksNothingBeyondIt) {
  for (int i = 1; i <= 3; ++i) MakeFile(QStringLiteral("few/%1.jpg").arg(i));
  for (int i = 1; i <= 6; ++i) MakeFile(QStringLiteral("many/%1.jpg").arg(i));
  Select("few");
  // The file list moves on before the List menu is rebuilt.
  ASSERT_TRUE(Files().SetPath(Key("many")));
  Files().SetListIndex(5);
  m_Navigation->RefreshListMenu(true);
  EXPECT_EQ(Checked(Items()), std::vector<int>());
  m_Navigation->BuildListMenu();
  m_Navigation->RefreshListMenu(true);
  EXPECT_EQ(Checked(Items()), std::vector<int>({6}));
}

// The folder pane's selection, as the folder side asks for it: a folder
// lists its pictures from the first; none selected leaves the entries where
// they are but shows none; a folder that cannot be read (or a drive whose
// medium is gone) leaves the list on the folder it held, at its first picture.
TEST_F(SequenceAloneTest, SelectingAndDeselectingAFolder) {
  OpenPictures(3);
  MakeFile("q/x.jpg");
  EXPECT_EQ(Index(), 0);
  EXPECT_TRUE(Files().FolderSelected());
  Files().SetListIndex(2);
  m_Navigation->DeselectFolder();
  EXPECT_FALSE(Files().FolderSelected());
  EXPECT_FALSE(Files().isEnabled());
  EXPECT_EQ(Files().Path(), Key("p"));
  EXPECT_EQ(Files().ListCount(), 3);
  EXPECT_EQ(Index(), 2);
  m_Navigation->SelectFolder(Key("gone"));
  EXPECT_TRUE(Files().FolderSelected());
  EXPECT_TRUE(Files().isEnabled());
  EXPECT_EQ(Files().Path(), Key("p"));
  EXPECT_EQ(Index(), 0);
  m_Navigation->SelectFolder(Key("q"));
  EXPECT_EQ(Files().Path(), Key("q"));
  EXPECT_EQ(Files().FileName(), "x.jpg");
}

// A List menu far taller than the screen is one column that scrolls: every
// entry can be brought into view with the keys and the mouse, and the current
// picture's entry is in view as the menu opens.
TEST_F(SequenceAloneTest, LongListMenuScrollsInOneColumn) {
  const int count = 400;
  OpenPictures(count);
  Files().SetListIndex(299);
  QMenu* menu = ListMenu();
  const auto& items = Items();
  ASSERT_EQ(static_cast<int>(items.size()), count + 1);
  const auto inView = [menu](QAction* item) {
    return menu->rect().contains(menu->actionGeometry(item));
  };

  const QRect screen = menu->screen()->availableGeometry();
  menu->popup(screen.topLeft());
  QTRY_VERIFY(menu->isVisible());
  QTRY_COMPARE(menu->activeAction(), items[300]);
  EXPECT_LE(menu->height(), screen.height());
  // One column: every entry has the same left edge.
  for (int i = 1; i <= count; ++i) {
    ASSERT_EQ(menu->actionGeometry(items[i]).left(), menu->actionGeometry(items[1]).left()) << i;
  }
  EXPECT_TRUE(inView(items[300]));
  EXPECT_FALSE(inView(items[1]));
  EXPECT_FALSE(inView(items[count]));

  // Keys: Down steps on in view; End and Home reach both ends.
  for (int i = 0; i < 5; ++i) QTest::keyClick(menu, Qt::Key_Down);
  EXPECT_EQ(menu->activeAction(), items[305]);
  EXPECT_TRUE(inView(items[305]));
  QTest::keyClick(menu, Qt::Key_End);
  EXPECT_TRUE(inView(items[count]));
  QTest::keyClick(menu, Qt::Key_Home);
  EXPECT_TRUE(inView(items[1]));

  // Mouse: the wheel scrolls the far end into view, and a click there picks it.
  for (int i = 0; i < 2 * count && !inView(items[count]); ++i) {
    const QPoint at = menu->rect().center();
    QWheelEvent wheel(at, menu->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(menu, &wheel);
  }
  ASSERT_TRUE(inView(items[count]));
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(items[count]).center());
  EXPECT_EQ(Index(), count - 1);
  EXPECT_FALSE(menu->isVisible());
}

// ---------------------------------------------------------------------------
// The slide show

TEST_F(SequenceAloneTest, PeriodFollowsTheInterval) {
  OpenPictures(2);
  const struct {
    qint16 seconds;
    int period;
  } cases[] = {{0, 300}, {1, 1000}, {7, 7000}, {60, 60000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    m_Show->SetInterval(c.seconds);
    m_Show->SetSlideMode(false);
    m_Show->SetSlideMode(true);
    EXPECT_EQ(m_Show->Timer()->interval(), c.period);
    EXPECT_EQ(m_Show->SlidePanel()->text(), QString::number(c.seconds) + QStringLiteral("秒"));
  }
  // The period set at the start holds through a pause, also when the
  // interval changed meanwhile.
  m_Show->SetInterval(5);
  m_Show->SetSlideMode(false);
  m_Show->SetSlideMode(true);
  m_Show->SetInterval(9);
  m_Show->SetSlideMode(true);
  m_Show->SetSlideMode(true);
  EXPECT_EQ(m_Show->ShowState(), SlideShowState::Running);
  EXPECT_EQ(m_Show->Timer()->interval(), 5000);
  EXPECT_EQ(SlidePeriodMs(-4), 300);
  EXPECT_EQ(SlidePeriodMs(600), 60000);
}

TEST_F(SequenceAloneTest, TicksStepAndEndByTheRepeatFlag) {
  OpenPictures(3);
  struct Case {
    bool loop;
    int from;
    int to;
    SlideShowState after;
  };
  const Case cases[] = {
      {false, 0, 1, SlideShowState::Running}, {false, 1, 2, SlideShowState::Running},
      {false, 2, 2, SlideShowState::Stopped},  // stops on the last picture
      {true, 2, 0, SlideShowState::Running},   // goes on from the first
      {true, 1, 2, SlideShowState::Running},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "loop " << c.loop << " from " << c.from);
    m_Show->SetLoop(c.loop);
    Files().SetListIndex(c.from);
    m_Show->SetSlideMode(false);
    m_Show->SetSlideMode(true);
    Tick();
    EXPECT_EQ(Index(), c.to);
    EXPECT_EQ(Files().FileName(), PictureName(c.to));
    EXPECT_EQ(m_Show->ShowState(), c.after);
    // The folder pane is unlocked when the show ends, and only then.
    EXPECT_EQ(m_Viewer.paneLocked, c.after != SlideShowState::Stopped);
    EXPECT_EQ(m_Show->SlidePanel()->text(), QStringLiteral("1秒"));
    EXPECT_FALSE(m_Show->Busy());
  }
}

TEST_F(SequenceAloneTest, BusyGuardSkipsATickThatArrivesDuringOne) {
  OpenPictures(5);
  m_Show->SetSlideMode(true);
  QSignalSpy shown(&Files(), &FileList::Click);
  // A tick that comes while the previous one is still showing its picture
  // returns at once.
  int nested = 0;
  const QMetaObject::Connection reenter = QObject::connect(&Files(), &FileList::Click, [&] {
    EXPECT_TRUE(m_Show->Busy());
    if (nested++ == 0) Tick();
  });
  Tick();
  QObject::disconnect(reenter);
  EXPECT_EQ(Index(), 1);
  EXPECT_EQ(shown.count(), 1);
  EXPECT_FALSE(m_Show->Busy());
  Tick();
  EXPECT_EQ(Index(), 2);
}

TEST_F(SequenceAloneTest, PausedShowResumesFromTheHandChosenPicture) {
  OpenPictures(6);
  m_Show->SetSlideMode(true);
  Tick();
  m_Show->SetSlideMode(true);  // pause
  EXPECT_EQ(Index(), 1);
  m_Navigation->mnuM_Click(MoveItem(Command::Last));
  EXPECT_EQ(Index(), 5);
  m_Navigation->mnuM_Click(MoveItem(Command::Back));
  EXPECT_EQ(Index(), 4);
  m_Show->SetSlideMode(true);  // resume
  Tick();
  EXPECT_EQ(Index(), 5);
}

// The hook (the screen saver's hold) follows the timer: start, pause,
// resume, stop, and the end of a show without repeat.
TEST_F(SequenceAloneTest, RunningHookFollowsTheTimer) {
  OpenPictures(2);
  QList<bool> seen;
  m_Show->SetRunningHook([&seen](bool running) { seen << running; });
  const int start = DefOf(Command::Start).item;
  m_Show->mnuS_Click(start);                      // start
  m_Show->mnuS_Click(start);                      // pause
  m_Show->mnuS_Click(start);                      // resume
  m_Show->mnuS_Click(DefOf(Command::Stop).item);  // stop
  EXPECT_EQ(seen, QList<bool>({true, false, true, false}));
  seen.clear();
  m_Show->SetLoop(false);
  m_Show->mnuS_Click(start);
  Tick();  // to the last picture
  Tick();  // past it: the show ends
  EXPECT_EQ(seen, QList<bool>({true, false}));
}

}  // namespace
