// SPDX-License-Identifier: GPL-3.0-or-later
// One JPEG picture read from disk: its header (size as meant to be seen, EXIF
// orientation, ICC profile, colour model) and decoding it at the smallest DCT
// scale that still covers a requested on-screen size, within a memory bound.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "decode/JpegLayout.h"
#include "decode/ParallelDecode.h"
#include "picture/FileBytes.h"
#include "picture/JpegStructure.h"

class JpegPicture {
 public:
  // Files above this size are not opened at all (bytes). A mapped file costs
  // only the pages read, but the marker walk may look at every byte.
  static constexpr qint64 kMaxFileBytes = qint64{1} << 30;
  // No decoded image may be larger than this (bytes of RGB32 pixels); a picture
  // whose full decode would be larger is decoded at a coarser DCT scale.
  // 512 MiB holds a 134 MP picture whole.
  static constexpr qint64 kMaxImageBytes = qint64{512} << 20;
  // Multi-scan (progressive or non-interleaved) files make the decoder keep every
  // DCT coefficient of the whole picture, at 128 bytes per 8x8 block, whatever
  // the output scale; above this many bytes the file is refused. Their work is
  // bounded too: see jpeg_bounds in JpegStructure.h.
  static constexpr qint64 kMaxCoefficientBytes =
      static_cast<qint64>(jpeg_bounds::kMaxCoefficientBytes);

  JpegPicture();
  ~JpegPicture();
  JpegPicture(const JpegPicture&) = delete;
  JpegPicture& operator=(const JpegPicture&) = delete;

  // Maps (or, where it cannot be mapped, reads) the regular file at hostPath,
  // walks its markers and parses its header. False (and nothing kept) when the
  // file cannot be read, is no JPEG the decoder can handle, or declares a size,
  // a memory need or an amount of work that its data cannot justify.
  bool Open(const QString& hostPath);
  // The same for a file already in memory.
  bool OpenData(QByteArray jpeg);
  void Close();
  bool IsOpen() const { return m_StoredWidth > 0; }
  // Why the last Open or OpenData refused a file that its marker walk could
  // read, or the last Decode refused it at its scale (kAccepted otherwise).
  JpegVerdict lastVerdict() const { return m_LastVerdict; }
  // The number of scans of the open picture.
  int scanCount() const { return m_ScanCount; }
  // The stream the decoders read: from SOI up to and including the first EOI
  // (bytes after it are never looked at).
  const unsigned char* streamData() const { return m_Bytes.data(); }
  std::size_t streamSize() const { return m_StreamSize; }

  // The picture's size in pixels as meant to be seen (EXIF orientation applied:
  // orientations 5 to 8 swap width and height). Empty when nothing is open.
  QSize size() const;
  // The size as stored in the file, before orientation.
  QSize storedSize() const { return QSize(m_StoredWidth, m_StoredHeight); }
  // EXIF orientation 1 to 8 (1 when the file has none or an unreadable one).
  int orientation() const { return m_Orientation; }
  // The embedded ICC profile, reassembled from its chunks; empty when absent or
  // when its chunks do not form one complete sequence.
  const QByteArray& iccProfile() const { return m_Icc; }

  // Decodes at the smallest scale among 1/8, 1/4, 1/2 and 1 whose oriented result
  // still covers coverSize in both dimensions (scale 1 when coverSize exceeds the
  // picture), coarser if the memory bound demands it. A multi-scan file whose
  // decode by libjpeg (which keeps every coefficient and decodes every scan,
  // whatever the scale) is beyond the bounds is decoded only on the pool's
  // progressive path, which at a reduced scale keeps only what the scale
  // shows, and only where what that costs is within them; it is refused
  // otherwise (lastVerdict says why). The result is Format_RGB32,
  // oriented, in sRGB where the embedded profile could be read. A decode that
  // only warned (damaged entropy data, a truncated file) still gives its image;
  // a refusal, or a decode that stopped before the end (libjpeg's error after
  // any number of warnings), gives a null image.
  QImage Decode(QSize coverSize);
  // Whether the last Decode succeeded with warnings only.
  bool lastDecodeWarned() const { return m_LastWarned; }
  // The denominator (1, 2, 4 or 8) the last successful Decode used.
  int lastScaleDenominator() const { return m_LastDenominator; }
  // Lowers (or restores) the bound on a decoded image for this picture, in bytes;
  // at most kMaxImageBytes.
  void setMaxImageBytes(qint64 bytes) { m_MaxImageBytes = std::min(bytes, kMaxImageBytes); }
  qint64 maxImageBytes() const { return m_MaxImageBytes; }
  // How many threads of the program's decode pool a Decode may use: 0 for all
  // of them, 1 for the single-threaded decode only.
  void setDecodeThreads(int threads) { m_DecodeThreads = std::max(threads, 0); }

  // Gives back the memory the decoders keep from one picture to the next
  // (each keeps, after a decode, only what that decode needed): for when no
  // picture follows soon. Pictures decoded later are unaffected.
  static void ReleaseKeptMemory();

  // The largest denominator d in {8, 4, 2, 1} for which the picture of size full,
  // decoded at 1/d (each side rounded up, as the decoder does), covers cover in
  // both dimensions. Non-positive cover sides are covered by anything; an empty
  // full size gives 1.
  static int ScaleDenominator(QSize full, QSize cover);
  // The size in device pixels that a picture shown at logicalSize covers on a
  // screen with the given device pixel ratio (rounded up).
  static QSize CoverSize(QSize logicalSize, qreal devicePixelRatio);
  // The orientation (1 to 8) recorded in EXIF data that starts with the TIFF
  // header (the bytes after "Exif\0\0"); 1 for anything missing or malformed.
  static int ParseExifOrientation(const unsigned char* tiff, std::size_t length);
  // The stored picture transformed for display according to an EXIF orientation.
  static QImage Oriented(QImage stored, int orientation);

 private:
  bool EnsureHandle();
  void ConvertCmyk(QImage& image) const;
  void ConvertToSrgb(QImage& image) const;
  // The decode on the program's worker pool (kNotHandled when it did not apply).
  decode::Outcome DecodeOnPool(const unsigned char* jpeg, std::size_t size, int denominator,
                               QImage& image, int pixelFormat, decode::Paths paths) const;
  // libjpeg's decode of the whole file on this thread, with TurboJPEG's
  // settings: true when it ran to the end (warned: it read past damaged data).
  bool DecodeOnOneThread(int denominator, QImage& image, int pixelFormat, bool& warned) const;
  // The bounds on the memory and work of the pool's progressive decode at
  // 1/denominator, for a file whose full decode they refuse.
  JpegVerdict PartialVerdict(int denominator) const;

  bool OpenBytes();

  void* m_Tj = nullptr;  // tjhandle, created on first use
  FileBytes m_Bytes;
  std::size_t m_StreamSize = 0;
  int m_ScanCount = 0;
  JpegVerdict m_LastVerdict = JpegVerdict::kAccepted;
  // The bounds' verdict on libjpeg's decode of the open picture; when it is not
  // kAccepted, only the pool's progressive path may decode it.
  JpegVerdict m_FullVerdict = JpegVerdict::kAccepted;
  int m_StoredWidth = 0;
  int m_StoredHeight = 0;
  int m_Orientation = 1;
  int m_Colorspace = -1;  // TJCS_*
  bool m_Adobe = false;   // an Adobe APP14 marker was present
  QByteArray m_Icc;
  // The marker walk's record of the open picture (offsets into m_Bytes).
  decode::JpegLayout m_Layout;
  bool m_LastWarned = false;
  int m_LastDenominator = 0;
  qint64 m_MaxImageBytes = kMaxImageBytes;
  int m_DecodeThreads = 0;
};
