// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/JpegPicture.h"

#include "decode/LibjpegBand.h"
#include "decode/ParallelDecode.h"
#include "decode/ProgressiveDc.h"
#include "decode/ProgressiveEntropy.h"
#include "decode/WorkerPool.h"

#include <turbojpeg.h>

#include <QColorSpace>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Holds for RGB32 and for the raw CMYK that passes through the same buffer, so one size
// computation serves both.
constexpr std::uint64_t kBytesPerPixel = 4;

// Rounds up: 17 over 8 gives (17 + 7) / 8 = 3. b must not be zero.
std::uint64_t CeilDiv(std::uint64_t a, std::uint64_t b) { return (a + b - 1) / b; }

// The pixel layout that TurboJPEG writes and QImage::Format_RGB32 reads.
constexpr int kRgb32PixelFormat = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TJPF_BGRX : TJPF_XRGB;

// value * k / 255, rounded, for 8-bit operands.
inline unsigned Mul255(unsigned value, unsigned k) {
  // Divides by 255 with shifts alone: 200 * 128 + 128 = 25728, plus 25728 >> 8 = 100, is 25828,
  // and >> 8 gives 100 (25600 / 255 is 100.4).
  const unsigned t = value * k + 128;
  return (t + (t >> 8)) >> 8;
}

}  // namespace

JpegPicture::JpegPicture() = default;

JpegPicture::~JpegPicture() {
  if (m_Tj != nullptr) tjDestroy(static_cast<tjhandle>(m_Tj));
}

bool JpegPicture::EnsureHandle() {
  if (m_Tj == nullptr) m_Tj = tjInitDecompress();
  return m_Tj != nullptr;
}

void JpegPicture::Close() {
  m_Bytes.Close();
  m_StreamSize = 0;
  m_ScanCount = 0;
  m_StoredWidth = m_StoredHeight = 0;
  m_Orientation = 1;
  m_Colorspace = -1;
  m_Adobe = false;
  m_Icc.clear();
  m_Layout = decode::JpegLayout{};
  m_FullVerdict = JpegVerdict::kAccepted;
}

bool JpegPicture::Open(const QString& hostPath) {
  Close();
  // Cleared here so that a file that cannot be read does not report the refusal of the one before.
  m_LastVerdict = JpegVerdict::kAccepted;
  if (!m_Bytes.Open(hostPath, kMaxFileBytes)) return false;
  return OpenBytes();
}

bool JpegPicture::OpenData(QByteArray jpeg) {
  Close();
  m_LastVerdict = JpegVerdict::kAccepted;
  if (jpeg.isEmpty() || jpeg.size() > kMaxFileBytes) return false;
  m_Bytes.Adopt(std::move(jpeg));
  return OpenBytes();
}

// Judges the bytes now held: the marker walk, the bounds, then TurboJPEG's own
// reading of the header. Anything refused lets go of the bytes.
bool JpegPicture::OpenBytes() {
  const unsigned char* p = m_Bytes.data();
  decode::JpegLayout& layout = m_Layout;
  if (!EnsureHandle() || !decode::ReadLayout(p, m_Bytes.size(), layout)) {
    Close();
    return false;
  }
  m_LastVerdict = CheckJpegStructure(layout, p, static_cast<std::uint64_t>(kMaxImageBytes));
  if (m_LastVerdict == JpegVerdict::kAccepted) {
    m_FullVerdict = CheckDecodeCost(layout, FullDecodeCost(layout));
    // Beyond the bounds whole, the file may still show at the smallest scale.
    if (m_FullVerdict != JpegVerdict::kAccepted && PartialVerdict(8) != JpegVerdict::kAccepted) {
      m_LastVerdict = m_FullVerdict;
    }
  }
  if (m_LastVerdict != JpegVerdict::kAccepted) {
    Close();
    return false;
  }
  // Nothing after the first end marker is read by anyone.
  m_Bytes.Shrink(layout.streamEnd);
  p = m_Bytes.data();
  const std::size_t n = layout.streamEnd;

  int width = 0;
  int height = 0;
  int subsamp = -1;
  int colorspace = -1;
  auto* tj = static_cast<tjhandle>(m_Tj);
  if (tjDecompressHeader3(tj, p, static_cast<unsigned long>(n), &width, &height, &subsamp,
                          &colorspace) != 0) {
    // The header call also fails for sampling layouts it has no name for, which
    // the decoder itself handles; it has filled in the size and colour space by
    // then. Any other failure leaves them unset.
    if (tjGetErrorCode(tj) != TJERR_WARNING && (width <= 0 || height <= 0 || colorspace < 0)) {
      Close();
      return false;
    }
  }
  if (width != layout.width || height != layout.height || colorspace < 0) {
    Close();
    return false;
  }

  m_StreamSize = n;
  m_ScanCount = static_cast<int>(layout.scans.size());
  m_StoredWidth = width;
  m_StoredHeight = height;
  m_Colorspace = colorspace;
  if (layout.exif.length > 0) {
    m_Orientation = ParseExifOrientation(p + layout.exif.offset, layout.exif.length);
  }
  m_Adobe = layout.adobe;
  m_Icc = IccProfile(p, layout);
  return true;
}

QSize JpegPicture::size() const {
  if (!IsOpen()) return {};
  return m_Orientation >= 5 ? QSize(m_StoredHeight, m_StoredWidth)
                            : QSize(m_StoredWidth, m_StoredHeight);
}

int JpegPicture::ScaleDenominator(QSize full, QSize cover) {
  if (full.width() <= 0 || full.height() <= 0) return 1;
  const std::int64_t cw = std::max(cover.width(), 0);
  const std::int64_t ch = std::max(cover.height(), 0);
  // The coarsest scale is tried first, so the first that covers is the answer. For 4000x3000 and a
  // cover of 900x700, 1/8 gives 500x375, too small, and 1/4 gives 1000x750, so 4 is returned.
  for (int d : {8, 4, 2}) {
    const std::int64_t w = (std::int64_t{full.width()} + d - 1) / d;
    const std::int64_t h = (std::int64_t{full.height()} + d - 1) / d;
    if (w >= cw && h >= ch) return d;
  }
  return 1;
}

QSize JpegPicture::CoverSize(QSize logicalSize, qreal devicePixelRatio) {
  // Written as a negation so that NaN is caught along with zero and negative ratios.
  if (!(devicePixelRatio > 0)) devicePixelRatio = 1;
  auto side = [devicePixelRatio](int v) {
    if (v <= 0) return 0;
    // A hair below the exact product so that 100 * 1.0 stays 100, not 101.
    const double d = std::ceil(v * devicePixelRatio - 1e-6);
    // Clamped before the cast, since converting a double outside the range of int is undefined.
    return d >= INT32_MAX ? INT32_MAX : static_cast<int>(d);
  };
  return QSize(side(logicalSize.width()), side(logicalSize.height()));
}

int JpegPicture::ParseExifOrientation(const unsigned char* tiff, std::size_t length) {
  // The 8 bytes are the TIFF header. This minimum also keeps length - 2 below from wrapping.
  if (tiff == nullptr || length < 8) return 1;
  bool little;
  if (tiff[0] == 'I' && tiff[1] == 'I') {
    little = true;
  } else if (tiff[0] == 'M' && tiff[1] == 'M') {
    little = false;
  } else {
    return 1;
  }
  // Neither this nor u32 checks bounds; each use must first make sure that the bytes lie within
  // length.
  auto u16 = [&](std::size_t at) -> std::uint32_t {
    return little ? (tiff[at] | (tiff[at + 1] << 8)) : ((tiff[at] << 8) | tiff[at + 1]);
  };
  auto u32 = [&](std::size_t at) -> std::uint32_t {
    return little ? (u16(at) | (u16(at + 2) << 16)) : ((u16(at) << 16) | u16(at + 2));
  };
  if (u16(2) != 42) return 1;
  const std::size_t ifd = u32(4);
  if (ifd > length - 2) return 1;
  const std::size_t count = u16(ifd);
  for (std::size_t i = 0; i < count; ++i) {
    // Entries of 12 bytes (tag 2, type 2, count 4, value 4) follow the two-byte count: with the
    // directory at 8 they start at 10, 22, 34.
    const std::size_t entry = ifd + 2 + 12 * i;
    if (length < 12 || entry > length - 12) break;  // a truncated directory ends here
    if (u16(entry) != 0x0112) continue;
    // The standard gives the tag the type SHORT; cameras and tools also write
    // it as any other integer type, signed or not.
    const std::uint32_t type = u16(entry + 2);
    const std::uint32_t n = u32(entry + 4);
    std::size_t bytes = 0;
    switch (type) {
      case 1:  // BYTE
      case 6:  // SBYTE
        bytes = 1;
        break;
      case 3:  // SHORT
      case 8:  // SSHORT
        bytes = 2;
        break;
      case 4:  // LONG
      case 9:  // SLONG
        bytes = 4;
        break;
      default:
        return 1;
    }
    if (n < 1) return 1;
    // A value of more than four bytes in all lies at the offset the field holds.
    std::size_t at = entry + 8;
    // A SHORT fits in the field up to a count of 4 / 2 = 2; with 3 the field is an offset. Only
    // the first value is read, so only its bytes need to be present there.
    if (n > 4 / bytes) {
      at = u32(entry + 8);
      // at is compared with length first, as length - at would otherwise wrap.
      if (at > length || length - at < bytes) return 1;
    }
    // Wide enough for unsigned and negative values alike, so the range test sees the true number:
    // four FF bytes are 4294967295 as LONG and -1 as SLONG, and both end as 1.
    std::int64_t value = 0;
    switch (type) {
      case 1:
        value = tiff[at];
        break;
      case 6:                                        // SBYTE: the byte is signed
        value = static_cast<std::int8_t>(tiff[at]);  // NOLINT(bugprone-signed-char-misuse)
        break;
      case 3:
        value = u16(at);
        break;
      case 8:
        value = static_cast<std::int16_t>(u16(at));
        break;
      case 4:
        value = u32(at);
        break;
      default:
        value = static_cast<std::int32_t>(u32(at));
        break;
    }
    return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
  }
  return 1;
}

// Values outside 2 to 8 return the picture unchanged. In 5 and 7 the mirroring has to follow the
// quarter turn; mirroring first would exchange the two results.
QImage JpegPicture::Oriented(QImage stored, int orientation) {
  switch (orientation) {
    case 2:
      return std::move(stored).mirrored(true, false);
    case 3:
      return std::move(stored).mirrored(true, true);
    case 4:
      return std::move(stored).mirrored(false, true);
    case 5:
      return stored.transformed(QTransform().rotate(90)).mirrored(true, false);
    case 6:
      return stored.transformed(QTransform().rotate(90));
    case 7:
      return stored.transformed(QTransform().rotate(90)).mirrored(false, true);
    case 8:
      return stored.transformed(QTransform().rotate(270));
    default:
      return stored;
  }
}

void JpegPicture::ConvertCmyk(QImage& image) const {
  // Adobe's files (always those in YCCK) store the inks inverted: 255 is no ink.
  const bool inverted = m_Adobe || m_Colorspace == TJCS_YCCK;
  for (int y = 0; y < image.height(); ++y) {
    unsigned char* px = image.scanLine(y);
    auto* out = reinterpret_cast<QRgb*>(px);
    for (int x = 0; x < image.width(); ++x, px += 4) {
      // All four inks are copied out before out[x] overwrites the same four bytes, which is what
      // lets the conversion run in place.
      unsigned c = px[0], m = px[1], ye = px[2], k = px[3];
      // Past this step 255 means no ink, so each channel is ink times black: plain C 55 and K 127
      // become 200 and 128, giving red 100.
      if (!inverted) {
        c = 255 - c;
        m = 255 - m;
        ye = 255 - ye;
        k = 255 - k;
      }
      out[x] = qRgb(static_cast<int>(Mul255(c, k)), static_cast<int>(Mul255(m, k)),
                    static_cast<int>(Mul255(ye, k)));
    }
  }
}

void JpegPicture::ConvertToSrgb(QImage& image) const {
  // The comparison below reads bytes 16 to 19, the profile's colour space field, hence the minimum
  // of 20.
  if (m_Icc.size() < 20 || (m_Colorspace != TJCS_YCbCr && m_Colorspace != TJCS_RGB)) return;
  // Only colour profiles apply to the RGB result; a grey or CMYK one would not.
  if (std::memcmp(m_Icc.constData() + 16, "RGB ", 4) != 0) return;
  const QColorSpace embedded = QColorSpace::fromIccProfile(m_Icc);
  if (!embedded.isValid() || embedded == QColorSpace(QColorSpace::SRgb)) return;
  // This only labels the pixels with their present space; the next call needs that label to change
  // their values.
  image.setColorSpace(embedded);
  image.convertToColorSpace(QColorSpace::SRgb);
}

JpegVerdict JpegPicture::PartialVerdict(int denominator) const {
  decode::ProgressivePlan plan;
  if (!decode::PlanProgressiveDecode(m_Bytes.data(), m_Bytes.size(), m_Layout, denominator, plan)) {
    return m_FullVerdict;
  }
  const std::array<bool, 4> acKept{plan.full[0], plan.full[1], plan.full[2], false};
  return CheckDecodeCost(m_Layout, PartialDecodeCost(m_Layout, acKept, plan.storeBytes));
}

decode::Outcome JpegPicture::DecodeOnPool(const unsigned char* jpeg, std::size_t size,
                                          int denominator, QImage& image, int pixelFormat,
                                          decode::Paths paths) const {
  decode::WorkerPool& pool = decode::WorkerPool::Shared();
  const int threads = m_DecodeThreads == 0 ? pool.size() : std::min(m_DecodeThreads, pool.size());
  const decode::OutputTarget target{image.bits(), image.bytesPerLine(), image.width(),
                                    image.height(), pixelFormat};
  if (threads <= 1) {
    // The scans a 1/8 picture does not show are left out on one thread too:
    // the picture is the same, and what is read (so whether libjpeg warns)
    // does not depend on the number of threads. Files only the pool's
    // progressive decoder may take are not decoded on one thread.
    if (paths != decode::Paths::kAll || !decode::ProgressiveDcApplies(m_Layout, denominator)) {
      return decode::Outcome::kNotHandled;
    }
    return decode::DecodeProgressiveDc(jpeg, size, m_Layout, denominator, target);
  }
  const decode::FrameFacts facts{m_StoredWidth, m_StoredHeight, m_Colorspace};
  return decode::DecodeParallel(jpeg, size, m_Layout, facts, denominator, target, pool, threads,
                                paths);
}

bool JpegPicture::DecodeOnOneThread(int denominator, QImage& image, int pixelFormat,
                                    bool& warned) const {
  decode::BandRequest req;
  req.jpeg = m_Bytes.data();
  req.size = m_StreamSize;
  req.denominator = denominator;
  req.pixelFormat = pixelFormat;
  req.expectWidth = image.width();
  req.expectHeight = image.height();
  req.keepFrom = 0;
  req.keepTo = image.height();
  req.maxScans = decode::kMaxScans;
  int warnings = 0;
  req.warnings = &warnings;
  unsigned char* const bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  req.row = [bits, stride](int y) { return bits + static_cast<qsizetype>(y) * stride; };
  // The decode ran to the end, or it is a file that cannot be decoded: rows
  // it wrote before an error are no picture.
  if (!decode::DecodeBand(req)) return false;
  warned = warnings > 0;
  return true;
}

void JpegPicture::ReleaseKeptMemory() { decode::ReleaseKeptMemory(); }

QImage JpegPicture::Decode(QSize coverSize) {
  m_LastWarned = false;
  m_LastDenominator = 0;
  if (!IsOpen() || !EnsureHandle()) return {};
  m_LastVerdict = JpegVerdict::kAccepted;

  int d = ScaleDenominator(size(), coverSize);
  auto bytesAt = [this](int den) {
    return CeilDiv(static_cast<std::uint64_t>(m_StoredWidth), static_cast<std::uint64_t>(den)) *
           CeilDiv(static_cast<std::uint64_t>(m_StoredHeight), static_cast<std::uint64_t>(den)) *
           kBytesPerPixel;
  };
  const auto bound = static_cast<std::uint64_t>(std::max<qint64>(m_MaxImageBytes, 0));
  while (d < 8 && bytesAt(d) > bound) d *= 2;
  if (bytesAt(d) > bound) return {};

  const int width = static_cast<int>(
      CeilDiv(static_cast<std::uint64_t>(m_StoredWidth), static_cast<std::uint64_t>(d)));
  const int height = static_cast<int>(
      CeilDiv(static_cast<std::uint64_t>(m_StoredHeight), static_cast<std::uint64_t>(d)));
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) return {};

  // Every decoder writes every pixel of the image or reports that it did not;
  // the image is not cleared first, so nothing of it may be shown unless one
  // of them succeeded.
  const bool cmyk = m_Colorspace == TJCS_CMYK || m_Colorspace == TJCS_YCCK;
  const int pixelFormat = cmyk ? TJPF_CMYK : kRgb32PixelFormat;
  bool warned = false;
  if (m_FullVerdict != JpegVerdict::kAccepted) {
    // libjpeg's decode is beyond the bounds: the pool's progressive decode at
    // this scale, if its cost is within them, or nothing.
    const JpegVerdict partial = PartialVerdict(d);
    if (partial != JpegVerdict::kAccepted) {
      m_LastVerdict = partial;
      return {};
    }
    // That decoder never warns: it declines whatever libjpeg would warn of.
    if (DecodeOnPool(m_Bytes.data(), m_StreamSize, d, image, pixelFormat,
                     decode::Paths::kProgressiveOnly) != decode::Outcome::kDecoded) {
      m_LastVerdict = m_FullVerdict;
      return {};
    }
  } else {
    switch (
        DecodeOnPool(m_Bytes.data(), m_StreamSize, d, image, pixelFormat, decode::Paths::kAll)) {
      case decode::Outcome::kDecoded:
        break;
      case decode::Outcome::kWarned:
        warned = true;
        break;
      case decode::Outcome::kNotHandled:
      case decode::Outcome::kAbandoned:
        if (!DecodeOnOneThread(d, image, pixelFormat, warned)) return {};
        break;
    }
  }
  m_LastWarned = warned;
  if (cmyk) {
    ConvertCmyk(image);
  } else {
    ConvertToSrgb(image);
  }
  m_LastDenominator = d;
  return Oriented(std::move(image), m_Orientation);
}
