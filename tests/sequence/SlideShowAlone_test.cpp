// SPDX-License-Identifier: GPL-3.0-or-later
// The slide show with only its own widgets (its timer and button, made under
// a parent widget, over a file list and a slide panel) behind a fake viewer: its three states, the
// timer's period, what it leaves in the rest of the viewer, and the ticks at the end of the folder.
// The window tests check the same show wired into the real window.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "components/DriveTool.h"
#include "components/StatusBar.h"
#include "sequence/FileList.h"
#include "sequence/SlideShow.h"
#include "viewer/FakeViewer.h"

namespace {

class SlideShowAloneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_Root.isValid());
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
      QFile f(m_Root.filePath(QString::fromLatin1(name)));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    m_Drives.SetDriveMap(DriveMap(m_Root.path(), {}));
    m_Files = std::make_unique<FileList>(m_Drives);
    ASSERT_TRUE(m_Files->SetPath(QStringLiteral("C:")));
    m_Files->SetListIndex(0);
    m_Show = std::make_unique<SlideShow>(m_Viewer, *m_Files, &m_Parent);
    m_Show->SetSlidePanel(m_Bar.AddPanel(QStringLiteral("Slide"), Qt::AlignHCenter, true, 67, 67));
    m_Show->SetInterval(2);
  }

  QTemporaryDir m_Root;
  DriveTool m_Drives{DriveMap(QStringLiteral("/"), {})};
  std::unique_ptr<FileList> m_Files;
  QWidget m_Parent;
  StatusBar m_Bar;
  FakeViewer m_Viewer;
  std::unique_ptr<SlideShow> m_Show;
};

TEST_F(SlideShowAloneTest, StatesPanelAndWhatItAsksOfTheViewer) {
  const struct {
    bool start;
    SlideShowState state;
    const char* panel;
    bool timer;
  } steps[] = {
      {true, SlideShowState::Running, "2秒", true},
      {true, SlideShowState::Paused, "PAUSE", false},
      {true, SlideShowState::Running, "2秒", true},
      {false, SlideShowState::Stopped, "2秒", false},
      {false, SlideShowState::Stopped, "2秒", false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(testing::Message() << "start " << step.start << " to " << int(step.state));
    const int layouts = m_Viewer.layouts;
    m_Show->SetSlideMode(step.start);
    EXPECT_EQ(m_Show->ShowState(), step.state);
    EXPECT_EQ(m_Show->SlideMode(), step.state != SlideShowState::Stopped);
    EXPECT_EQ(m_Show->SlidePanel()->isEnabled(), m_Show->SlideMode());
    EXPECT_EQ(m_Show->SlidePanel()->text(), QString::fromUtf8(step.panel));
    EXPECT_EQ(m_Show->Timer()->isActive(), step.timer);
    if (step.timer) {
      EXPECT_EQ(m_Show->Timer()->interval(), 2000);
    }
    // The folder pane is locked while the show is on, and the window was
    // laid out for the new mode.
    EXPECT_EQ(m_Viewer.paneLocked, m_Show->SlideMode());
    EXPECT_GT(m_Viewer.layouts, layouts);
  }
}

TEST_F(SlideShowAloneTest, TicksStepToTheEndThenStopOrStartAgain) {
  for (const bool loop : {false, true}) {
    SCOPED_TRACE(testing::Message() << "loop " << loop);
    m_Show->SetLoop(loop);
    m_Files->SetListIndex(1);
    m_Show->SetSlideMode(true);
    m_Show->timSlide_Timer();
    EXPECT_EQ(m_Files->ListIndex(), 2);
    m_Show->timSlide_Timer();
    EXPECT_EQ(m_Files->ListIndex(), loop ? 0 : 2);
    EXPECT_EQ(m_Show->ShowState(), loop ? SlideShowState::Running : SlideShowState::Stopped);
    EXPECT_FALSE(m_Show->Busy());
    m_Show->SetSlideMode(false);
  }
}

TEST_F(SlideShowAloneTest, ATickDuringATickIsSkipped) {
  m_Show->SetSlideMode(true);
  int nested = 0;
  QObject::connect(m_Files.get(), &FileList::Click, [&] {
    EXPECT_TRUE(m_Show->Busy());
    if (nested++ == 0) m_Show->timSlide_Timer();
  });
  m_Show->timSlide_Timer();
  EXPECT_EQ(m_Files->ListIndex(), 1);
  EXPECT_EQ(nested, 1);
  EXPECT_FALSE(m_Show->Busy());
}

}  // namespace
