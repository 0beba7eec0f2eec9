// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and shut-down of the real window: the first start, settings
// carried from one window lifetime to the next, and bad settings files.
#include <QScreen>
#include <QSettings>
#include <QSlider>
#include <QToolBar>

#include "WindowFixture.h"
#include "components/BandBar.h"
#include "components/PictureBox.h"
#include "folders/FolderCommands.h"
#include "picture/PictureDisplay.h"
#include "sequence/SlideShow.h"

using StartupTest = WindowFixture;

TEST_F(StartupTest, FirstStartWithEmptySettings) {
  MakeDir("pics");
  FrmOrvex& w = StartWindow();
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(Window().Folders().ListedPath(), "C:");  // the current directory is the drive root
  EXPECT_EQ(PaneTexts(), QStringList({"..", "pics"}));
  EXPECT_EQ(ViewNumber(Window().Display().Mode()), 0);
  EXPECT_TRUE(Window().Menus().Item(Command::Original)->isChecked());
  EXPECT_FALSE(Window().Menus().Item(Command::Fit)->isChecked());
  EXPECT_TRUE(Window().Menus().Button(Command::Original)->isChecked());
  EXPECT_FALSE(Window().Display().ScaleSlider()->isEnabled());
  EXPECT_FALSE(Window().Menus().Item(Command::Loop)->isChecked());
  EXPECT_FALSE(Window().Menus().Button(Command::Loop)->isChecked());
  EXPECT_EQ(Window().Slides().SlidePanel()->text(), QStringLiteral("1秒"));
  EXPECT_FALSE(Window().Slides().SlidePanel()->isEnabled());
  for (Command bar : {Command::ToolBar, Command::PageBar, Command::StatusBar}) {
    EXPECT_TRUE(Window().Menus().Item(bar)->isChecked()) << static_cast<int>(bar);
  }
  EXPECT_TRUE(Window().Band()->isVisible());
  EXPECT_TRUE(Window().Display().PageBar()->isVisible());
  EXPECT_TRUE(Window().Status()->isVisible());
  EXPECT_EQ(w.windowTitle(), QStringLiteral("(表示なし)"));
  EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(Window().Folders().Pane()));
}

TEST_F(StartupTest, SettingsOutliveTheWindow) {
  MakeDir("a/b");
  StartWindow();
  ASSERT_EQ(PaneTexts(), QStringList({"..", "a"}));
  // Enter a, click its sub-folder b, choose fit, repeat, hide the page bar.
  Window().ListFolder(Key("a"), QString());
  ClickItem("b");
  Window().RunCommand(Command::Fit);
  Window().RunCommand(Command::Loop);
  Window().RunCommand(Command::PageBar);
  CloseWindow();

  const QString text = ReadSettings();
  for (const char* key : {"Path", "View", "Loop", "Time", "ToolBar", "PageBar", "StatusBar"}) {
    EXPECT_TRUE(text.contains(QLatin1String(key) + QLatin1Char('='))) << key;
  }
  EXPECT_TRUE(text.contains("Loop=-1")) << text.toStdString();
  EXPECT_TRUE(text.contains("PageBar=0")) << text.toStdString();

  StartWindow();
  // The listed folder comes back, not the sub-folder on screen.
  EXPECT_EQ(Window().Folders().ListedPath(), Key("a"));
  EXPECT_EQ(Window().Folders().Pane()->SelectedItem()->text(), "..");
  EXPECT_EQ(ViewNumber(Window().Display().Mode()), 1);
  EXPECT_TRUE(Window().Menus().Item(Command::Fit)->isChecked());
  EXPECT_TRUE(Window().Menus().Button(Command::Fit)->isChecked());
  EXPECT_TRUE(Window().Slides().Loop());
  EXPECT_TRUE(Window().Menus().Item(Command::Loop)->isChecked());
  EXPECT_TRUE(Window().Menus().Button(Command::Loop)->isChecked());
  EXPECT_FALSE(Window().Menus().Item(Command::PageBar)->isChecked());
  EXPECT_TRUE(Window().Display().PageBar()->isHidden());
}

TEST_F(StartupTest, SavedScaleModeEnablesTheSlider) {
  // Time=0 is a valid interval and must not be taken for a missing value, which would give 1.
  WriteSettings("[General]\nView=2\nTime=0\n");
  StartWindow();
  EXPECT_TRUE(Window().Display().ScaleSlider()->isEnabled());
  EXPECT_TRUE(Window().Menus().Item(Command::Scale)->isChecked());
  EXPECT_TRUE(Window().Menus().Button(Command::Scale)->isChecked());
  EXPECT_EQ(Window().Slides().SlidePanel()->text(), QStringLiteral("0秒"));
  CloseWindow();
  EXPECT_TRUE(ReadSettings().contains("Time=0"));
}

TEST_F(StartupTest, RemovedFolderStartsInTheDriveListAndSavesIt) {
  // The C++ literal puts C:\\gone in the file, and QSettings reads the doubled backslash as one:
  // C:\gone, a folder that was never made.
  WriteSettings("[General]\nPath=C:\\\\gone\n");
  StartWindow();
  EXPECT_EQ(Window().Folders().ListedPath(), "@");
  EXPECT_EQ(PaneTexts(), QStringList({"C:"}));
  CloseWindow();
  // QSettings doubles a leading @ when it writes a string, so this looks for the start of the
  // value and not the whole line.
  EXPECT_TRUE(ReadSettings().contains("Path=@")) << ReadSettings().toStdString();
}

// A saved path holding a NUL (QSettings reads the escape \0 as one) or
// another control character names no folder: the drive list, saved as "@".
TEST_F(StartupTest, ControlCharacterInThePathStartsInTheDriveList) {
  // C:\tmp\x really exists, so a path merely cut off at the NUL would list it and fail the test.
  MakeDir("tmp/x");
  for (const char* path : {"C:\\\\tmp\\\\x\\0zzz", "C:\\\\tmp\\\\x\\x1b"}) {
    SCOPED_TRACE(path);
    WriteSettings(QStringLiteral("[General]\nPath=") + QLatin1String(path) + QLatin1Char('\n'));
    StartWindow();
    EXPECT_EQ(Window().Folders().ListedPath(), "@");
    EXPECT_EQ(PaneTexts(), QStringList({"C:"}));
    // Close before the next round writes its file: StartWindow closes a window still open, and
    // that save would overwrite the new text.
    CloseWindow();
    // Saved back as the drive list, not as a string of odd characters.
    EXPECT_EQ(QSettings(SettingsFile(), QSettings::IniFormat).value("Path"), "@");
    // QSettings writes a string that holds a NUL in its @String(...) form.
    EXPECT_FALSE(ReadSettings().contains("@String")) << ReadSettings().toStdString();
  }
}

// Values this program never writes are brought back into range.
TEST_F(StartupTest, ForeignValuesAreBroughtBack) {
  struct Case {
    const char* file;
    int view;
    int time;
    bool loop;
    bool toolbar;
  } cases[] = {
      {"View=7\nTime=75\nLoop=maybe\nToolBar=0\n", 0, 60, false, false},
      {"View=-1\nTime=-3\nLoop=true\nToolBar=false\n", 0, 0, true, false},
      {"View=abc\nTime=xyz\nLoop=1\nToolBar=yes\n", 0, 1, true, true},
      {"View=3\nTime=60\nLoop=0\n", 0, 60, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    WriteSettings(QStringLiteral("[General]\n") + QString::fromLatin1(c.file));
    StartWindow();
    EXPECT_EQ(ViewNumber(Window().Display().Mode()), c.view);
    EXPECT_TRUE(Window().Menus().Item(ViewCommand(ViewModeOfNumber(c.view)))->isChecked());
    EXPECT_EQ(Window().Slides().Interval(), c.time);
    EXPECT_EQ(Window().Slides().Loop(), c.loop);
    EXPECT_EQ(!Window().Band()->isHidden(), c.toolbar);
    EXPECT_EQ(Window().Menus().Item(Command::ToolBar)->isChecked(), c.toolbar);
    CloseWindow();
  }
}

TEST_F(StartupTest, GarbageSettingsFileIsReplacedByAGoodOne) {
  static const char kJunk[] = "\x00\xff\xfe[[[General\nView=\x01\x02\n=====\n";
  const QByteArray junk(kJunk, sizeof kJunk - 1);
  QDir().mkpath(QFileInfo(SettingsFile()).absolutePath());
  {
    QFile f(SettingsFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(junk);
  }
  StartWindow();
  EXPECT_EQ(ViewNumber(Window().Display().Mode()), 0);
  CloseWindow();
  const QString text = ReadSettings();
  EXPECT_TRUE(text.contains("View=0")) << text.toStdString();
  EXPECT_TRUE(text.contains("StatusBar=-1")) << text.toStdString();
}

// The path below climbs out of the drive root into the settings folder beside it; this works
// because both temporary folders are made in the same parent.
TEST_F(StartupTest, UnwritableSettingsFolderStillRunsAndCloses) {
  // A file where the settings folder should be: nothing can be written.
  MakeFile("../" + QFileInfo(m_Config.path()).fileName() + "/orvex", "not a folder");
  StartWindow();
  EXPECT_TRUE(Window().isVisible());
  CloseWindow();
  // Getting here is the result: a failed save must not stop the window from closing.
  SUCCEED();
}

// The window comes back where and as large as it was, maximised or not; a
// place that no screen shows is not used.
TEST_F(StartupTest, WindowPlacementOutlivesTheWindow) {
  FrmOrvex& first = StartWindow();
  // Copied now, as the size is needed at the end of the test, while the reference dies with the
  // window at CloseWindow.
  const QSize designed = first.size();
  first.setGeometry(50, 40, 600, 450);
  QApplication::processEvents();
  CloseWindow();
  // The fields are x, y, width, height and 1 for maximised or 0 for not.
  EXPECT_TRUE(ReadSettings().contains("Window=50 40 600 450 0")) << ReadSettings().toStdString();
  FrmOrvex& second = StartWindow();
  EXPECT_EQ(second.size(), QSize(600, 450));
  EXPECT_EQ(second.geometry().topLeft(), QPoint(50, 40));
  EXPECT_FALSE(second.isMaximized());
  CloseWindow();

  WriteSettings("[General]\nWindow=20 30 500 400 1\n");
  EXPECT_TRUE(StartWindow().isMaximized());
  CloseWindow();
  // A maximised window saves its normal rectangle, not the screen-filling one, so it can still be
  // restored to 500 by 400.
  EXPECT_TRUE(ReadSettings().contains("Window=20 30 500 400 1")) << ReadSettings().toStdString();

  for (const char* bad : {"Window=9000 9000 500 400 0", "Window=nonsense"}) {
    // In the second round the first round's window is still open, and its save must come before
    // the bad file is written.
    CloseWindow();
    WriteSettings(QStringLiteral("[General]\n") + bad + "\n");
    FrmOrvex& w = StartWindow();
    // A rejected placement is dropped whole: the 500 by 400 of the off-screen entry is not used
    // either.
    EXPECT_EQ(w.size(), designed) << bad;
    EXPECT_LT(w.pos().x(), 9000) << bad;
  }
}

// A window saved larger than this screen (on another screen, or at another
// scale) comes back inside the available area with its frame, close box and
// status bar on the screen; one that fits keeps its place and size.
TEST_F(StartupTest, SavedWindowLargerThanTheScreenIsFittedIntoIt) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  WriteSettings(QStringLiteral("[General]\nWindow=%1 %2 %3 %4 0\n")
                    .arg(area.x() + 50)
                    .arg(area.y() + 60)
                    .arg(area.width() + 476)
                    .arg(area.height() + 332));
  FrmOrvex& w = StartWindow();
  EXPECT_TRUE(area.contains(w.frameGeometry()))
      << w.frameGeometry().width() << "x" << w.frameGeometry().height();
  // As large as the screen lets it be, less its frame.
  EXPECT_EQ(w.frameGeometry().size(), area.size());
  const QRect status(w.Status()->mapToGlobal(QPoint(0, 0)), w.Status()->size());
  EXPECT_TRUE(w.Status()->isVisible());
  EXPECT_TRUE(area.contains(status));
  CloseWindow();

  WriteSettings(
      QStringLiteral("[General]\nWindow=%1 %2 300 200 0\n").arg(area.x() + 50).arg(area.y() + 60));
  EXPECT_EQ(StartWindow().geometry(), QRect(area.x() + 50, area.y() + 60, 300, 200));
}
