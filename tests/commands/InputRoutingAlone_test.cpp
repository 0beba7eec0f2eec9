// The window's key preview with only the elements it reads (a window with
// the command menus, a folder pane and a file list as focus targets) behind
// a fake viewer: each routing watches
// its own window, elements added to it later included, and nothing else;
// it goes with the routing. The window tests check the key table itself.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <memory>

#include "commands/CommandMenus.h"
#include "commands/InputRouting.h"
#include "components/DriveTool.h"
#include "folders/FolderPane.h"
#include "sequence/FileList.h"
#include "viewer/FakeViewer.h"

namespace {

// A routing that counts the events its filter is handed, per watched object.
class CountingRouting : public InputRouting {
 public:
  using InputRouting::InputRouting;
  QHash<QObject*, int> seen;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    ++seen[watched];
    return InputRouting::eventFilter(watched, event);
  }
};

// One window with the elements the routing reads, and its routing.
struct KeyWindow {
  explicit KeyWindow(const DriveTool& drives) {
    auto* client = new QWidget(&window);
    window.setCentralWidget(client);
    pane = new FolderPane(client);
    files = new FileList(drives, client);
    menus = std::make_unique<CommandMenus>(client);
    routing = std::make_unique<CountingRouting>(viewer, *menus, &window);
    routing->WatchKeys();
    window.show();
  }

  // What the window ran in answer to the keys, without the refreshes.
  QStringList Commands() const {
    QStringList runs = viewer.calls;
    runs.removeAll(QStringLiteral("RefreshCommands"));
    return runs;
  }

  QMainWindow window;
  FolderPane* pane = nullptr;
  FileList* files = nullptr;
  FakeViewer viewer;
  std::unique_ptr<CommandMenus> menus;
  std::unique_ptr<CountingRouting> routing;
};

const QString kRunLast = QStringLiteral("RunCommand %1").arg(static_cast<int>(Command::Last));

class InputRoutingAloneTest : public ::testing::Test {
 protected:
  DriveTool m_Drives{DriveMap(QStringLiteral("/"), {})};
};

TEST_F(InputRoutingAloneTest, EachWindowsPreviewSeesOnlyItsOwnKeys) {
  KeyWindow a(m_Drives);
  KeyWindow b(m_Drives);
  a.files->setFocus();
  b.files->setFocus();

  QTest::keyClick(a.files, Qt::Key_PageDown);
  EXPECT_EQ(a.Commands(), QStringList({kRunLast}));
  EXPECT_TRUE(b.Commands().isEmpty());

  QTest::keyClick(b.files, Qt::Key_PageDown);
  EXPECT_EQ(a.Commands(), QStringList({kRunLast}));
  EXPECT_EQ(b.Commands(), QStringList({kRunLast}));
  // Neither routing was handed anything of the other window.
  EXPECT_EQ(a.routing->seen.value(b.files), 0);
  EXPECT_EQ(b.routing->seen.value(a.files), 0);
}

TEST_F(InputRoutingAloneTest, ElementsAddedLaterAreWatchedAndNothingOutsideIs) {
  KeyWindow a(m_Drives);
  auto* later = new QLineEdit(a.window.centralWidget());
  later->show();
  later->setFocus();
  QTest::keyClick(later, Qt::Key_PageDown);
  EXPECT_EQ(a.Commands(), QStringList({kRunLast}));

  // A widget of no window of the routing's is never handed to its filter.
  QLineEdit outside;
  outside.show();
  QTest::keyClick(&outside, Qt::Key_PageDown);
  QApplication::processEvents();
  EXPECT_EQ(a.routing->seen.value(&outside), 0);
  EXPECT_EQ(a.Commands(), QStringList({kRunLast}));
}

TEST_F(InputRoutingAloneTest, ThePreviewGoesWithItsRouting) {
  KeyWindow a(m_Drives);
  KeyWindow b(m_Drives);
  a.files->setFocus();
  b.files->setFocus();
  a.routing.reset();
  // Without its preview the key goes to the file list, which does not act
  // on it; the other window's preview is untouched.
  QTest::keyClick(a.files, Qt::Key_PageDown);
  EXPECT_TRUE(a.Commands().isEmpty());
  QTest::keyClick(b.files, Qt::Key_PageDown);
  EXPECT_EQ(b.Commands(), QStringList({kRunLast}));
}

}  // namespace
