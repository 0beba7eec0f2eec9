// SPDX-License-Identifier: GPL-3.0-or-later
// The window opening what the user hands it: the argument at start-up and a
// folder or picture dropped onto the window. Both must leave the pane, the
// file list, the List menu and the page bar exactly as a click would.
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "WindowFixture.h"
#include "components/OpenPath.h"
#include "components/PictureBox.h"
#include "folders/FolderCommands.h"

namespace {

class OpenPathWindowTest : public WindowFixture {
 protected:
  // An empty name gives the root directory itself, which the tests see as drive C:. A name with
  // nothing on the disk behind it still goes through the probe, so missing files can be tried too.
  OpenTarget Resolve(const QString& relative) {
    const QString host = relative.isEmpty() ? m_Root.path() : Host(relative);
    return ResolveOpenPath(m_Drives.Map(), host, ProbeHostPath(host));
  }

  // The old window is closed first, since make_unique would otherwise build the new one while the
  // old still exists. Settings a test needs must be written before this call.
  FrmOrvex& StartWith(const QString& relative) {
    CloseWindow();
    m_Window = std::make_unique<FrmOrvex>(m_Drives);
    m_Window->SetStartTarget(Resolve(relative));
    m_Window->Load();
    QApplication::processEvents();
    return *m_Window;
  }

  // Sends a drop of one local path; true when the window took it.
  bool Drop(const QString& host) { return DropUrls({QUrl::fromLocalFile(host)}).dropped; }

  // A failed ASSERT leaves only this helper; the calling test runs on.
  void ExpectShowing(const QString& listed, const QString& selected, const QString& file,
                     int index) {
    EXPECT_EQ(Window().Folders().ListedPath(), listed);
    ASSERT_NE(Window().Folders().Pane()->SelectedItem(), nullptr);
    EXPECT_EQ(FolderPane::Key(Window().Folders().Pane()->SelectedItem()), selected);
    EXPECT_EQ(Window().Folders().PathPanel()->text(), selected);
    EXPECT_EQ(Window().Sequence().Files()->FileName(), file);
    EXPECT_EQ(Window().Sequence().Files()->ListIndex(), index);
    EXPECT_EQ(Window().windowTitle(), file);
    // The List menu marks the current picture (item 0 is the placeholder).
    ASSERT_GT(static_cast<int>(Window().Sequence().ListItems().size()), index + 1);
    // For index 1 this is item 2, so the array needs at least three entries.
    EXPECT_TRUE(Window().Sequence().ListItems()[index + 1]->isChecked());
  }
};

TEST_F(OpenPathWindowTest, PictureArgumentOpensItsFolderAtThatPicture) {
  MakeDir("other");
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) MakeJpeg(QString("trip/day/") + name);
  // The saved folder differs from the argument's, which proves that the argument wins. Four
  // backslashes here reach the file as two, the INI escape for one.
  WriteSettings("[General]\nPath=C:\\\\other\n");
  StartWith("trip/day/b.jpg");
  ExpectShowing(Key("trip"), Key("trip/day"), "b.jpg", 1);
  // What is saved is the listed folder, not the one on screen.
  CloseWindow();
  EXPECT_TRUE(ReadSettings().contains("Path=C:\\\\trip\n")) << ReadSettings().toStdString();
}

TEST_F(OpenPathWindowTest, FolderArgumentShowsItsFirstPicture) {
  MakeJpeg("trip/day/a.jpg");
  MakeJpeg("trip/day/b.jpg");
  StartWith("trip/day");
  ExpectShowing(Key("trip"), Key("trip/day"), "a.jpg", 0);
}

TEST_F(OpenPathWindowTest, DriveRootArgumentShowsTheDriveList) {
  MakeJpeg("a.jpg");
  StartWith("");
  // A drive root has no parent folder to list, so the pane lists the drives under "@".
  EXPECT_EQ(Window().Folders().ListedPath(), "@");
  EXPECT_EQ(FolderPane::Key(Window().Folders().Pane()->SelectedItem()), "C:");
  EXPECT_EQ(Window().Sequence().Files()->FileName(), "a.jpg");
}

TEST_F(OpenPathWindowTest, ArgumentThatCannotOpenStartsAsWithout) {
  MakeDir("saved/sub");
  WriteSettings("[General]\nPath=C:\\\\saved\n");
  StartWith("missing.jpg");
  EXPECT_EQ(Window().Folders().ListedPath(), Key("saved"));
  // The pane also has "sub" to offer, so this shows that no folder was selected.
  EXPECT_EQ(Window().Folders().Pane()->SelectedItem()->text(), "..");
}

TEST_F(OpenPathWindowTest, DropOpensFoldersAndPicturesButNotDuringASlideShow) {
  MakeDir("start");
  MakeJpeg("trip/day/a.jpg");
  MakeJpeg("trip/day/b.jpg");
  MakeFile("trip/day/notes.txt", "text");
  WriteSettings("[General]\nPath=C:\\\\start\n");
  StartWindow();

  EXPECT_TRUE(Drop(Host("trip/day/b.jpg")));
  ExpectShowing(Key("trip"), Key("trip/day"), "b.jpg", 1);
  EXPECT_TRUE(Drop(Host("trip")));
  EXPECT_EQ(Window().Folders().ListedPath(), "C:");
  EXPECT_EQ(FolderPane::Key(Window().Folders().Pane()->SelectedItem()), Key("trip"));
  EXPECT_TRUE(Drop(Host("trip/day/notes.txt")));
  ExpectShowing(Key("trip"), Key("trip/day"), "a.jpg", 0);
  EXPECT_FALSE(Drop(Host("trip/none.jpg")));

  Window().Slides().SetSlideMode(true);
  EXPECT_FALSE(Drop(Host("start")));
  EXPECT_EQ(Window().Folders().ListedPath(), Key("trip"));
  Window().Slides().SetSlideMode(false);
  EXPECT_TRUE(Drop(Host("start")));
  EXPECT_EQ(Window().Folders().ListedPath(), "C:");
}

}  // namespace
