// SPDX-License-Identifier: GPL-3.0-or-later
// Stepping through the pictures in the real window: the Move commands'
// enabled states on the menu, toolbar and popup, a menu item's move shown
// and marked, the ".." item, and the slide show's lock on the moves. The
// moves and the List menu themselves are tested without the window in
// SequenceAlone_test.cpp.
#include "sequence/Navigation.h"

#include <QMenu>
#include <QTest>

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
    const std::array<bool, 4> buttons = {Window().Menus().Button(Command::Back)->isEnabled(),
                                         Window().Menus().Button(Command::Forward)->isEnabled(),
                                         Window().Menus().Button(Command::First)->isEnabled(),
                                         Window().Menus().Button(Command::Last)->isEnabled()};
    EXPECT_EQ(buttons, c.enabled);
    const std::array<bool, 4> popup = {Window().Menus().PopupItem(Command::Back)->isEnabled(),
                                       Window().Menus().PopupItem(Command::Forward)->isEnabled(),
                                       Window().Menus().PopupItem(Command::First)->isEnabled(),
                                       Window().Menus().PopupItem(Command::Last)->isEnabled()};
    EXPECT_EQ(popup, c.enabled);
    // Start needs two pictures.
    EXPECT_EQ(Window().Menus().Button(Command::Start)->isEnabled(), c.count >= 2);
  }
}

TEST_F(NavigationTest, ForwardFromTheFirstOfTenShowsTheSecond) {
  OpenPictures(10);
  ASSERT_EQ(Title(), "pic01.jpg");
  Window().Menus().Item(Command::Forward)->trigger();  // the menu item as the user chooses it
  EXPECT_EQ(Index(), 1);
  EXPECT_EQ(Title(), "pic02.jpg");
  EXPECT_EQ(MoveStates(), (std::array<bool, 4>{true, true, true, true}));
  EXPECT_EQ(Checked(Window().Sequence().ListItems()), std::vector<int>{2});
}

TEST_F(NavigationTest, ParentItemLeavesTheListNamedButShowsNothing) {
  OpenPictures(3);
  ClickItem("..");
  EXPECT_FALSE(Window().Sequence().Files()->isEnabled());
  EXPECT_EQ(VisibleCaptions(Window().Sequence().ListMenu()),
            QStringList({"pic01.jpg", "pic02.jpg", "pic03.jpg"}));
  EXPECT_EQ(MoveStates(), (std::array<bool, 4>{false, false, false, false}));
  EXPECT_FALSE(Window().Menus().Button(Command::Start)->isEnabled());

  Window().Sequence().ListItems()[3]->trigger();
  EXPECT_EQ(Index(), 2);
  EXPECT_EQ(Checked(Window().Sequence().ListItems()), std::vector<int>{3});
  EXPECT_EQ(Title(), QStringLiteral("(表示なし)"));
  EXPECT_FALSE(Window().Display().Image()->HasPicture());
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
