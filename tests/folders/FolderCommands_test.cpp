// SPDX-License-Identifier: GPL-3.0-or-later
// The folder pane and the Folder menu in the real window: the routes the
// window adds (the toolbar's and Backspace's Up, the List menu popped up from
// the pane), the pictures shown as the pane's keys move, the Folder menu's
// states, Quit. The folder side's own behaviour is tested without the window
// in FolderCommandsAlone_test.cpp and FolderListing_test.cpp.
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
  QPoint Centre(const QString& text) { return pane::Centre(Pane(), text); }
  void Click(const QString& text, Qt::MouseButton button = Qt::LeftButton) {
    pane::Click(Pane(), text, button);
  }
  void DoubleClick(const QString& text) { pane::DoubleClick(Pane(), text); }
  void Key(Qt::Key key) { pane::Key(Pane(), key); }
  QPoint EmptySpace() { return pane::EmptySpace(Pane()); }
  QString SelectedText() { return pane::SelectedText(Pane()); }

  using WindowFixture::Key;
};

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

TEST_F(FolderCommandsTest, UpByTheToolbarOrBackspaceAndTheListMenuFromThePane) {
  const std::function<void()> routes[] = {
      [&] { Window().Menus().Button(Command::Up)->trigger(); },
      [&] { Key(Qt::Key_Backspace); },
  };
  for (const auto& up : routes) {
    StartInPics();
    Window().ListFolder(QStringLiteral("C:\\Pics\\2000"), QString());
    up();
    EXPECT_EQ(Window().Folders().ListedPath(), Key("Pics"));
    EXPECT_EQ(SelectedText(), "2000");
    EXPECT_EQ(Window().Sequence().Files()->Path(), Key("Pics/2000"));
    EXPECT_EQ(Window().windowTitle(), "a.jpg");
  }
  // A right press on the selected folder pops up the List menu of its pictures.
  PopupWatch watch;
  Click("2000", Qt::RightButton);
  EXPECT_EQ(watch.Seen(), QStringList({"mnuList"}));
  EXPECT_EQ(watch.Captions(), QStringList({"a.jpg", "b.jpg"}));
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
