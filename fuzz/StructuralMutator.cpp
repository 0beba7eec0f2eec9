// SPDX-License-Identifier: GPL-3.0-or-later
// A libFuzzer custom mutator that makes, besides libFuzzer's own byte-level
// changes, the structural changes that once found unbounded work and memory
// in the picture reader: declared sizes far beyond the data, scans repeated
// hundreds of times, padding of zeros, fill bytes or data before the end
// marker, stray bytes between segments, EXIF orientation of every integer type,
// and cuts. A first byte other than 0xFF (the thread count of fuzz_jpeg.cpp)
// is kept as it is.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>

#include "picture/HostileJpeg.h"
#include "picture/JpegTestEncoder.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

QByteArray Mutate(QByteArray jpeg, std::minstd_rand& rng, std::size_t room) {
  auto pick = [&](std::uint32_t n) { return static_cast<std::uint32_t>(rng() % n); };
  switch (pick(7)) {
    case 0: {  // a size claim, large or odd
      static const int kSides[] = {1, 7, 8, 9, 255, 4096, 8193, 16000, 23168, 40000, 65500, 65535};
      const int w = pick(2) ? kSides[pick(12)] : 1 + static_cast<int>(pick(65535));
      const int h = pick(2) ? kSides[pick(12)] : 1 + static_cast<int>(pick(65535));
      return ForgeSize(jpeg, w, h);
    }
    case 1: {  // more scans
      const int want = CountScans(jpeg) + 1 + static_cast<int>(pick(pick(4) ? 40 : 600));
      return RepeatLastScan(jpeg, want);
    }
    case 2: {  // padding before the end marker
      if (jpeg.size() < 2) return jpeg;
      static const char kFill[] = {'\0', '\xFF', '\x55', '\x01'};
      const auto count = static_cast<qsizetype>(pick(static_cast<std::uint32_t>(room) + 1));
      return PadBeforeEnd(jpeg, count, kFill[pick(4)]);
    }
    case 3: {  // stray bytes after APP0
      if (jpeg.size() < 6) return jpeg;
      QByteArray stray;
      const int n = 1 + static_cast<int>(pick(8));
      for (int i = 0; i < n; ++i) stray.append(static_cast<char>(pick(256)));
      return InsertAfterApp0(jpeg, stray);
    }
    case 4: {  // an EXIF orientation of some integer type, right after SOI
      static const int kTypes[] = {1, 3, 4, 6, 8, 9, 2, 5, 7};
      const int value = static_cast<int>(pick(12)) - 2;
      const QByteArray exif =
          Segment(0xE1, ExifWithOrientation(value, pick(2) != 0, kTypes[pick(9)]));
      return jpeg.left(2) + exif + jpeg.mid(2);
    }
    case 5: {  // cut, and end it again
      if (jpeg.size() < 4) return jpeg;
      return jpeg.left(2 + pick(static_cast<std::uint32_t>(jpeg.size() - 2))) +
             QByteArray("\xFF\xD9", 2);
    }
    default: {  // a stretch of the file repeated in place (scans, segments)
      if (jpeg.size() < 8) return jpeg;
      const auto from = static_cast<qsizetype>(pick(static_cast<std::uint32_t>(jpeg.size())));
      const auto len = static_cast<qsizetype>(
          1 + pick(static_cast<std::uint32_t>(std::min<qsizetype>(jpeg.size() - from, 4096))));
      const QByteArray piece = jpeg.mid(from, len);
      QByteArray out = jpeg.left(from + len);
      for (std::uint32_t k = pick(8) + 1; k > 0; --k) out += piece;
      return out + jpeg.mid(from + len);
    }
  }
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int seed) {
  std::minstd_rand rng(seed);
  if (size < 4 || rng() % 3 != 0) return LLVMFuzzerMutate(data, size, maxSize);
  const std::size_t prefix = data[0] != 0xFF ? 1 : 0;
  const QByteArray jpeg(reinterpret_cast<const char*>(data + prefix),
                        static_cast<qsizetype>(size - prefix));
  const std::size_t room = maxSize > size ? maxSize - size : 0;
  const QByteArray out = Mutate(jpeg, rng, room);
  if (out.isEmpty() || static_cast<std::size_t>(out.size()) + prefix > maxSize) {
    return LLVMFuzzerMutate(data, size, maxSize);
  }
  std::memcpy(data + prefix, out.constData(), static_cast<std::size_t>(out.size()));
  return static_cast<std::size_t>(out.size()) + prefix;
}
