// SPDX-License-Identifier: GPL-3.0-or-later
// The window's key preview with only the elements it reads (a window with
// the command menus, a folder pane and a file list as focus targets) behind
// a fake viewer: each routing watches its own window, elements added to it
// later included, and nothing else, and goes with the routing; stale key
// repeats are dropped whole. The window tests check the key table itself.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <functional>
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

// Counts the key presses that reach `target` behind the routing's key
// preview (which is put back in front of this filter).
class KeyCounter : public QObject {
 public:
  KeyCounter(QWidget* target, QObject* keyPreview, int* count) : m_Count(count) {
    target->installEventFilter(this);
    target->installEventFilter(keyPreview);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) ++*m_Count;
    return false;
  }

 private:
  int* m_Count;
};

// The fake viewer, with a hook run inside each command (as the time a
// showing takes).
class TimedViewer : public FakeViewer {
 public:
  std::function<void()> whileRunning;
  void RunCommand(Command command) override {
    FakeViewer::RunCommand(command);
    if (whileRunning) whileRunning();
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
  TimedViewer viewer;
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

// Holding an arrow key through slow pictures: repeats sent while a picture
// was still being shown are dropped whole (neither the window nor the file
// list acts on them), so nothing is left to do once the key is let go; the
// rest step on.
TEST_F(InputRoutingAloneTest, StaleRepeatsAreDroppedWhole) {
  KeyWindow a(m_Drives);
  a.files->setFocus();
  qint64 now = 5000;
  a.routing->SetClockForTest([&] { return now; });
  // What reaches the file list after the key preview let it through.
  int reached = 0;
  KeyCounter counter(a.files, a.routing.get(), &reached);
  const QString forward = QStringLiteral("RunCommand %1").arg(static_cast<int>(Command::Forward));
  // Showing a picture takes 200 ms on this made-up clock.
  a.viewer.whileRunning = [&] { now += 200; };
  const auto moves = [&] { return a.Commands().count(forward); };
  // The window system's clock runs 1,000,000 ms ahead of ours.
  const quint64 ahead = 1000000;
  auto press = [&](quint64 sent, bool repeat) {
    now = std::max<qint64>(now, static_cast<qint64>(sent - ahead) + 1);
    QKeyEvent event(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), repeat);
    event.setTimestamp(sent);
    QApplication::sendEvent(a.files, &event);
  };
  press(ahead + 5000, false);  // handled 5001 to 5201
  EXPECT_EQ(moves(), 1);
  for (int t = 5033; t < 5201; t += 33) press(ahead + t, true);  // queued meanwhile
  EXPECT_EQ(moves(), 1);
  press(ahead + 5230, true);  // sent after the showing ended
  EXPECT_EQ(moves(), 2);
  // A new press always counts, also when it comes late.
  now += 500;
  press(ahead + 5240, false);
  EXPECT_EQ(moves(), 3);
  EXPECT_EQ(reached, 0) << "a dropped repeat reached the file list";
  // A press without a time stamp is never dropped.
  QTest::keyClick(a.files, Qt::Key_Right);
  EXPECT_EQ(moves(), 4);
}

}  // namespace
