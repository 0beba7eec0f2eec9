// SPDX-License-Identifier: GPL-3.0-or-later
// A long slide show at interval 0 over a large folder in which some pictures
// are broken: the timer's handler is driven directly, tick after tick, with
// the event loop turning in between as it does while the show runs, and the
// heap must not grow nor the timer stick. The default run is short; with
// ORVEX_SOAK=1 it stands for an hour (12,000 ticks of 300 ms) over 500
// pictures. Run it under valgrind for leaks, e.g.
//   ORVEX_SOAK=1 valgrind --leak-check=full build/tests/orvex_tests
//       --gtest_filter='SlideSoak*'
#include <malloc.h>

#include <QBuffer>
#include <QFile>
#include <cstdio>

#include "SequenceFixture.h"

namespace {

// Bytes the allocator has handed out and not had back.
qint64 HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<qint64>(info.uordblks + info.hblkhd);
}

// Resident memory of the process, in bytes.
qint64 Resident() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toLongLong() * 4096 : 0;
}

}  // namespace

class SlideSoakTest : public SequenceFixture {
 protected:
  // Every seventh file is broken in one of four ways, the rest are pictures
  // of a few sizes.
  void MakeFolder(int count) {
    MakeDir("p");
    QByteArray jpeg;
    {
      QImage image(320, 240, QImage::Format_RGB32);
      image.fill(QColor(200, 80, 20));
      QBuffer buffer(&jpeg);
      buffer.open(QIODevice::WriteOnly);
      image.save(&buffer, "JPG", 85);
    }
    for (int i = 0; i < count; ++i) {
      const QString name = QStringLiteral("p/s%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
      if (i % 7 == 3) {
        switch ((i / 7) % 4) {
          case 0:
            MakeFile(name, "not a picture at all");
            break;
          case 1:  // markers right, body cut short: passes the check, fails to decode
            MakeFile(name, jpeg.left(jpeg.size() / 3) + QByteArray("\xFF\xD9", 2));
            break;
          case 2:
            MakeFile(name, QByteArray());
            break;
          default:
            MakeFile(name, QByteArray("\xFF\xD8\xFF\xD9", 4));
            break;
        }
      } else if (i % 5 == 0) {
        MakeFile(name, jpeg);
      } else {
        MakeJpeg(name, 48 + i % 40, 36 + i % 30);
      }
    }
  }
};

TEST_F(SlideSoakTest, LongShowAtIntervalZeroKeepsItsMemoryAndItsTimer) {
  const bool soak = qEnvironmentVariableIntValue("ORVEX_SOAK") != 0;
  const int pictures = soak ? 500 : 40;
  const int ticks = soak ? 12000 : 240;
  MakeFolder(pictures);
  WriteSettings("[General]\nTime=0\nLoop=-1\nView=1\n");
  StartWindow();
  ClickItem("p");
  ASSERT_EQ(Window().Sequence().Files()->ListCount(), pictures);
  Window().RunCommand(Command::Start);
  ASSERT_EQ(SlideState(), Slide::kRunning);
  ASSERT_EQ(Window().Slides().Timer()->interval(), 300);

  // Every tick moves exactly one picture on, wrapping at the end.
  int wrong = 0;
  int previous = Index();
  QObject::connect(Window().Sequence().Files(), &FileList::Click, [&] {
    if (Index() != (previous + 1) % pictures) ++wrong;
    previous = Index();
  });
  auto run = [&](int n) {
    for (int i = 0; i < n; ++i) {
      Window().Slides().timSlide_Timer();
      QApplication::processEvents();
    }
  };
  // The first round through the folder fills whatever caches there are.
  run(pictures);
  const qint64 heapBefore = HeapInUse();
  const qint64 rssBefore = Resident();
  run(ticks);
  const qint64 heapAfter = HeapInUse();
  const qint64 rssAfter = Resident();

  std::printf(
      "soak: %d ticks over %d pictures; heap in use %lld -> %lld bytes (%+lld), "
      "resident %lld -> %lld KiB\n",
      ticks, pictures, static_cast<long long>(heapBefore), static_cast<long long>(heapAfter),
      static_cast<long long>(heapAfter - heapBefore), static_cast<long long>(rssBefore / 1024),
      static_cast<long long>(rssAfter / 1024));
  RecordProperty("heap_growth_bytes", std::to_string(heapAfter - heapBefore));

  EXPECT_EQ(wrong, 0);
  EXPECT_LT(heapAfter - heapBefore, 256 * 1024);
  // The show runs on: timer on with its period, no tick left busy.
  EXPECT_EQ(SlideState(), Slide::kRunning);
  EXPECT_TRUE(Window().Slides().Timer()->isActive());
  EXPECT_EQ(Window().Slides().Timer()->interval(), 300);
  EXPECT_FALSE(Window().Slides().Busy());
  EXPECT_FALSE(Window().Folders().Pane()->isEnabled());
  // And it stops as the user stops it.
  Window().RunCommand(Command::Stop);
  EXPECT_EQ(SlideState(), Slide::kStopped);
  EXPECT_TRUE(Window().Folders().Pane()->isEnabled());
}
