// Stepping through the pictures of a folder: the Move commands with their
// enabled states, the one index assignment behind every move, and the List
// menu that names every picture.
#include "sequence/Navigation.h"

#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>

#include "SequenceFixture.h"
#include "components/PictureBox.h"
#include "picture/ImageView.h"

using NavigationTest = SequenceFixture;

namespace {

// The captions of the List menu's visible items, in order.
QStringList VisibleCaptions(const QMenu* menu) {
  QStringList out;
  for (const QAction* action : menu->actions()) {
    if (action->isVisible()) out << action->text();
  }
  return out;
}

// Indexes of the checked items of the List menu that are shown (the hidden
// placeholder may keep an old mark: nobody sees it).
std::vector<int> Checked(const std::vector<QAction*>& items) {
  std::vector<int> out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i]->isChecked() && items[i]->isVisible()) out.push_back(static_cast<int>(i));
  }
  return out;
}

}  // namespace

TEST_F(NavigationTest, MoveCommandsAreEnabledByPosition) {
  struct Case {
    int count;
    int index;
    std::array<bool, 4> enabled;  // back, forward, first, last
  };
  const Case cases[] = {
      {10, 0, {false, true, false, true}},   {10, 4, {true, true, true, true}},
      {10, 9, {true, false, true, false}},   {1, 0, {false, false, false, false}},
      {0, -1, {false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " pictures at " << c.index);
    CloseWindow();
    QDir(Host("p")).removeRecursively();
    OpenPictures(c.count);
    if (c.index > 0) Window().Sequence().Files()->SetListIndex(c.index);
    ASSERT_EQ(Index(), c.index);
    EXPECT_EQ(MoveStates(), c.enabled);
    // The toolbar buttons and the popup items say the same.
    const std::array<bool, 4> buttons = {
        Ui().Button(Command::Back)->isEnabled(), Ui().Button(Command::Forward)->isEnabled(),
        Ui().Button(Command::First)->isEnabled(), Ui().Button(Command::Last)->isEnabled()};
    EXPECT_EQ(buttons, c.enabled);
    const std::array<bool, 4> popup = {
        Ui().PopupItem(Command::Back)->isEnabled(), Ui().PopupItem(Command::Forward)->isEnabled(),
        Ui().PopupItem(Command::First)->isEnabled(), Ui().PopupItem(Command::Last)->isEnabled()};
    EXPECT_EQ(popup, c.enabled);
    // Start needs two pictures.
    EXPECT_EQ(Ui().Button(Command::Start)->isEnabled(), c.count >= 2);
  }
}

TEST_F(NavigationTest, EachMoveIsOneIndexAssignment) {
  OpenPictures(10);
  QSignalSpy shown(Window().Sequence().Files(), &FileList::Click);
  struct Case {
    int from;
    int item;
    int to;  // the index afterwards; shown when it differs or the command was enabled
    int assignments;
  };
  const Case cases[] = {
      {0, 1, 1, 1}, {4, 0, 3, 1}, {4, 3, 0, 1}, {4, 4, 9, 1}, {0, 0, 0, 0},  {0, 3, 0, 0},
      {9, 1, 9, 0}, {9, 4, 9, 0}, {4, 2, 4, 0}, {4, 7, 4, 0}, {4, -1, 4, 0},  // the separator and
                                                                              // unknown items
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "item " << c.item << " from " << c.from);
    Window().Sequence().Files()->SetListIndex(c.from);
    shown.clear();
    Window().mnuM_Click(c.item);
    EXPECT_EQ(Index(), c.to);
    EXPECT_EQ(shown.count(), c.assignments);
    EXPECT_EQ(Title(), PictureName(c.to));
  }
}

TEST_F(NavigationTest, ForwardFromTheFirstOfTenShowsTheSecond) {
  OpenPictures(10);
  ASSERT_EQ(Title(), "pic01.jpg");
  Ui().Item(Command::Forward)->trigger();  // the menu item as the user chooses it
  EXPECT_EQ(Index(), 1);
  EXPECT_EQ(Title(), "pic02.jpg");
  EXPECT_EQ(MoveStates(), (std::array<bool, 4>{true, true, true, true}));
  EXPECT_EQ(Checked(Window().Sequence().ListItems()), std::vector<int>{2});
}

TEST_F(NavigationTest, ListMenuNamesThePicturesInNameOrder) {
  MakeJpeg("p/b.jpeg");
  MakeJpeg("p/C.JPG");
  MakeJpeg("p/a.jpg");
  MakeFile("p/d.png", "png");
  MakeFile("p/notes.txt", "text");
  StartWindow();
  ClickItem("p");
  EXPECT_EQ(VisibleCaptions(Window().Sequence().ListMenu()),
            QStringList({"a.jpg", "b.jpeg", "C.JPG"}));
  ASSERT_EQ(Window().Sequence().ListItems().size(), 4u);
  EXPECT_FALSE(Window().Sequence().ListItems()[0]->isVisible());
  EXPECT_EQ(Checked(Window().Sequence().ListItems()), std::vector<int>{1});

  Window().Sequence().ListItems()[2]->trigger();
  EXPECT_EQ(Index(), 1);
  EXPECT_EQ(Title(), "b.jpeg");
  EXPECT_EQ(Checked(Window().Sequence().ListItems()), std::vector<int>{2});
  // Choosing the item that is already current keeps the mark where it is.
  Window().Sequence().ListItems()[2]->trigger();
  EXPECT_EQ(Checked(Window().Sequence().ListItems()), std::vector<int>{2});
}

TEST_F(NavigationTest, EmptyFolderHasOnlyThePlaceholder) {
  MakeDir("p");
  MakeFile("p/readme.txt", "no pictures here");
  StartWindow();
  ClickItem("p");
  EXPECT_EQ(VisibleCaptions(Window().Sequence().ListMenu()), QStringList({"(なし)"}));
  EXPECT_EQ(Checked(Window().Sequence().ListItems()), std::vector<int>{0});
  Window().Sequence().ListItems()[0]->trigger();
  EXPECT_EQ(Index(), -1);
  EXPECT_EQ(Checked(Window().Sequence().ListItems()), std::vector<int>{0});
  EXPECT_EQ(MoveStates(), (std::array<bool, 4>{false, false, false, false}));
  EXPECT_FALSE(Ui().Button(Command::Start)->isEnabled());
}

TEST_F(NavigationTest, RebuildReplacesTheFileItems) {
  MakeDir("p");
  for (int i = 0; i < 20; ++i)
    MakeJpeg(QStringLiteral("p/big%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
  MakeJpeg("q/x.jpg");
  MakeJpeg("q/y.jpg");
  MakeDir("r");
  StartWindow();
  ClickItem("p");
  ASSERT_EQ(Window().Sequence().ListItems().size(), 21u);
  const QPointer<QAction> old = Window().Sequence().ListItems()[5];

  ClickItem("q");
  EXPECT_EQ(VisibleCaptions(Window().Sequence().ListMenu()), QStringList({"x.jpg", "y.jpg"}));
  EXPECT_EQ(Window().Sequence().ListItems().size(), 3u);  // the hidden placeholder and two files
  // Items of the old folder beyond the new count are hidden and unmarked.
  ASSERT_FALSE(old.isNull());
  EXPECT_FALSE(old->isVisible());
  EXPECT_FALSE(old->isChecked());
  // Each item stands for its own index after the rebuild.
  Window().Sequence().ListItems()[2]->trigger();
  EXPECT_EQ(Title(), "y.jpg");

  ClickItem("r");
  EXPECT_EQ(VisibleCaptions(Window().Sequence().ListMenu()), QStringList({"(なし)"}));
  EXPECT_EQ(Window().Sequence().ListItems().size(), 1u);
}

TEST_F(NavigationTest, FileNamesAreShownAsTheyAre) {
  MakeJpeg("p/R&D.jpg");
  StartWindow();
  ClickItem("p");
  ASSERT_EQ(Window().Sequence().ListItems().size(), 2u);
  // An ampersand is doubled so that it shows and marks no access key.
  EXPECT_EQ(Window().Sequence().ListItems()[1]->text(), "R&&D.jpg");
  EXPECT_EQ(Title(), "R&D.jpg");
}

TEST_F(NavigationTest, ParentItemLeavesTheListNamedButShowsNothing) {
  OpenPictures(3);
  ClickItem("..");
  EXPECT_FALSE(Window().Sequence().Files()->isEnabled());
  EXPECT_EQ(VisibleCaptions(Window().Sequence().ListMenu()),
            QStringList({"pic01.jpg", "pic02.jpg", "pic03.jpg"}));
  EXPECT_EQ(MoveStates(), (std::array<bool, 4>{false, false, false, false}));
  EXPECT_FALSE(Ui().Button(Command::Start)->isEnabled());

  Window().Sequence().ListItems()[3]->trigger();
  EXPECT_EQ(Index(), 2);
  EXPECT_EQ(Checked(Window().Sequence().ListItems()), std::vector<int>{3});
  EXPECT_EQ(Title(), QStringLiteral("(表示なし)"));
  EXPECT_FALSE(Ui().imgView->HasPicture());
}

TEST_F(NavigationTest, SlideShowLocksTheMovesAndTheListUntilPaused) {
  OpenPictures(4);
  Window().Sequence().Files()->SetListIndex(1);
  Window().RunCommand(Command::Start);
  ASSERT_TRUE(Window().Slides().Timer()->isActive());
  EXPECT_EQ(MoveStates(), (std::array<bool, 4>{false, false, false, false}));
  EXPECT_FALSE(Window().Sequence().ListMenu()->menuAction()->isEnabled());
  Window().RunCommand(Command::Forward);
  EXPECT_EQ(Index(), 1);

  Window().RunCommand(Command::Start);  // pause
  ASSERT_FALSE(Window().Slides().Timer()->isActive());
  EXPECT_EQ(MoveStates(), (std::array<bool, 4>{true, true, true, true}));
  EXPECT_TRUE(Window().Sequence().ListMenu()->menuAction()->isEnabled());
  Window().RunCommand(Command::Forward);
  EXPECT_EQ(Index(), 2);
}

// A List menu far taller than the screen is one column that scrolls: every
// entry can be brought into view with the keys and the mouse, and the current
// picture's entry is in view as the menu opens.
TEST_F(NavigationTest, LongListMenuScrollsInOneColumn) {
  const int count = 400;
  MakeJpeg("p/" + PictureName(0), 32, 24);
  for (int i = 1; i < count; ++i) {
    ASSERT_TRUE(QFile::copy(Host("p/" + PictureName(0)), Host("p/" + PictureName(i))));
  }
  StartWindow();
  ClickItem("p");
  Activate();
  Window().Sequence().Files()->SetListIndex(299);
  QMenu* menu = Window().Sequence().ListMenu();
  const auto& items = Window().Sequence().ListItems();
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
