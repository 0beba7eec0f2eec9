#include "picture/JpegPicture.h"

#include "components/FdCloser.h"
#include "decode/ParallelDecode.h"
#include "decode/WorkerPool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <QColorSpace>
#include <QFile>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// What the marker walk learns from the segments before the first scan.
struct HeaderInfo {
  bool frameFound = false;
  int frameMarker = 0;
  int width = 0;
  int height = 0;
  int components = 0;
  std::array<int, 4> hSamp{};
  std::array<int, 4> vSamp{};
  int scanComponents = 0;
  std::size_t scanStart = 0;  // offset of the first entropy-coded byte
  int orientation = 1;
  bool adobe = false;
  QByteArray icc;
};

// Entropy-coded data holds at least one Huffman code of one bit for every 8x8
// block of the full-resolution component (the DC code of the first scan), so a
// file with fewer bits than blocks cannot be a picture of that size.
constexpr std::uint64_t kMinHuffmanBitsPerBlock = 1;
// The arithmetic coder adapts and can spend far less than a bit on a flat block;
// it is granted this many blocks per bit before a size is deemed absurd.
constexpr std::uint64_t kArithmeticBlocksPerBit = 64;
// Bytes of one 8x8 block of DCT coefficients held by a multi-scan decode.
constexpr std::uint64_t kCoefficientBytesPerBlock = 64 * sizeof(short);
constexpr std::uint64_t kBytesPerPixel = 4;

std::uint16_t Be16(const unsigned char* p) {
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

std::uint64_t CeilDiv(std::uint64_t a, std::uint64_t b) { return (a + b - 1) / b; }

bool IsFrameMarker(int m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }

bool IsArithmeticFrame(int m) { return m >= 0xC9 && m <= 0xCF; }

bool ParseFrame(const unsigned char* seg, std::size_t len, int marker, HeaderInfo& info) {
  if (info.frameFound || len < 6) return false;
  info.frameFound = true;
  info.frameMarker = marker;
  info.height = Be16(seg + 1);
  info.width = Be16(seg + 3);
  info.components = seg[5];
  // Height 0 would announce a DNL marker, which the decoder does not support.
  if (info.width == 0 || info.height == 0) return false;
  if (info.components < 1 || info.components > 4) return false;
  if (len < 6 + 3 * static_cast<std::size_t>(info.components)) return false;
  for (int c = 0; c < info.components; ++c) {
    const unsigned char factors = seg[6 + 3 * c + 1];
    info.hSamp[c] = factors >> 4;
    info.vSamp[c] = factors & 0x0F;
    if (info.hSamp[c] < 1 || info.hSamp[c] > 4 || info.vSamp[c] < 1 || info.vSamp[c] > 4) {
      return false;
    }
  }
  return true;
}

// Collects the ICC_PROFILE chunks of APP2 segments; each names its place in
// the sequence and the length of the sequence.
class IccCollector {
 public:
  void Add(const unsigned char* seg, std::size_t len) {
    const int seq = seg[12];
    const int count = seg[13];
    if (seq == 0 || count == 0 || seq > count) {
      bad_ = true;
      return;
    }
    if (count_ == 0) {
      count_ = count;
      chunks_.assign(static_cast<std::size_t>(count), QByteArray());
      seen_.assign(static_cast<std::size_t>(count), false);
    } else if (count != count_) {
      bad_ = true;
      return;
    }
    const auto index = static_cast<std::size_t>(seq - 1);
    if (seen_[index]) {
      bad_ = true;
      return;
    }
    seen_[index] = true;
    chunks_[index] =
        QByteArray(reinterpret_cast<const char*>(seg + 14), static_cast<qsizetype>(len - 14));
  }

  QByteArray Profile() const {
    if (bad_ || count_ == 0) return {};
    QByteArray all;
    for (std::size_t i = 0; i < chunks_.size(); ++i) {
      if (!seen_[i]) return {};
      all += chunks_[i];
    }
    return all;
  }

 private:
  int count_ = 0;
  bool bad_ = false;
  std::vector<QByteArray> chunks_;
  std::vector<bool> seen_;
};

// Walks the marker segments from SOI up to the first SOS. Anything that is not
// a well-formed segment where one must begin refuses the file.
bool ParseHeader(const unsigned char* p, std::size_t n, HeaderInfo& info) {
  if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return false;
  std::size_t pos = 2;
  bool exifSeen = false;
  IccCollector icc;
  for (;;) {
    if (pos >= n || p[pos] != 0xFF) return false;
    while (pos < n && p[pos] == 0xFF) ++pos;  // fill bytes
    if (pos >= n) return false;
    const int marker = p[pos++];
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    if (marker == 0x00 || marker == 0xD8 || marker == 0xD9) return false;
    if (n - pos < 2) return false;
    const std::size_t len = Be16(p + pos);
    if (len < 2 || len > n - pos) return false;
    const unsigned char* seg = p + pos + 2;
    const std::size_t segLen = len - 2;

    if (marker == 0xDA) {
      if (!info.frameFound || segLen < 1) return false;
      info.scanComponents = seg[0];
      info.scanStart = pos + len;
      info.icc = icc.Profile();
      return true;
    }
    if (IsFrameMarker(marker)) {
      if (!ParseFrame(seg, segLen, marker, info)) return false;
    } else if (marker == 0xE1 && segLen >= 6 && std::memcmp(seg, "Exif\0\0", 6) == 0) {
      if (!exifSeen) info.orientation = JpegPicture::ParseExifOrientation(seg + 6, segLen - 6);
      exifSeen = true;
    } else if (marker == 0xE2 && segLen >= 14 && std::memcmp(seg, "ICC_PROFILE\0", 12) == 0) {
      icc.Add(seg, segLen);
    } else if (marker == 0xEE && segLen >= 12 && std::memcmp(seg, "Adobe", 5) == 0) {
      info.adobe = true;
    }
    pos += len;
  }
}

// Whether the declared size is possible for the file's length and the decoder's
// memory needs stay within the bounds, judged before anything is allocated.
bool SizeIsPlausible(const HeaderInfo& info, std::size_t fileLength) {
  const std::uint64_t w = static_cast<std::uint64_t>(info.width);
  const std::uint64_t h = static_cast<std::uint64_t>(info.height);
  const std::uint64_t blocks = CeilDiv(w, 8) * CeilDiv(h, 8);
  const std::uint64_t entropyBits = (fileLength - info.scanStart) * std::uint64_t{8};
  const std::uint64_t allowedBlocks = IsArithmeticFrame(info.frameMarker)
                                          ? entropyBits * kArithmeticBlocksPerBit
                                          : entropyBits / kMinHuffmanBitsPerBlock;
  if (blocks > allowedBlocks) return false;

  // Even at 1/8 the output must fit the image bound.
  if (CeilDiv(w, 8) * CeilDiv(h, 8) * kBytesPerPixel >
      static_cast<std::uint64_t>(JpegPicture::kMaxImageBytes)) {
    return false;
  }

  const bool progressive = info.frameMarker == 0xC2 || info.frameMarker == 0xC6 ||
                           info.frameMarker == 0xCA || info.frameMarker == 0xCE;
  const bool multiScan = progressive || info.scanComponents < info.components;
  if (multiScan) {
    int hMax = 1;
    int vMax = 1;
    for (int c = 0; c < info.components; ++c) {
      hMax = std::max(hMax, info.hSamp[c]);
      vMax = std::max(vMax, info.vSamp[c]);
    }
    std::uint64_t total = 0;
    for (int c = 0; c < info.components; ++c) {
      const auto hs = static_cast<std::uint64_t>(info.hSamp[c]);
      const auto vs = static_cast<std::uint64_t>(info.vSamp[c]);
      // The decoder pads each component's block rows and columns to whole MCUs.
      const std::uint64_t bw = CeilDiv(CeilDiv(CeilDiv(w * hs, hMax), 8), hs) * hs;
      const std::uint64_t bh = CeilDiv(CeilDiv(CeilDiv(h * vs, vMax), 8), vs) * vs;
      total += bw * bh * kCoefficientBytesPerBlock;
    }
    if (total > static_cast<std::uint64_t>(JpegPicture::kMaxCoefficientBytes)) return false;
  }
  return true;
}

// The pixel layout that TurboJPEG writes and QImage::Format_RGB32 reads.
constexpr int kRgb32PixelFormat = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TJPF_BGRX : TJPF_XRGB;

// value * k / 255, rounded, for 8-bit operands.
inline unsigned Mul255(unsigned value, unsigned k) {
  const unsigned t = value * k + 128;
  return (t + (t >> 8)) >> 8;
}

bool ReadWholeFile(const QString& hostPath, QByteArray& out) {
  const QByteArray native = QFile::encodeName(hostPath);
  if (native.isEmpty() || native.contains('\0')) return false;
  struct stat st {};
  if (::stat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  FdCloser closer(fd);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (st.st_size <= 0 || st.st_size > JpegPicture::kMaxFileBytes) return false;

  QByteArray bytes(static_cast<qsizetype>(st.st_size), Qt::Uninitialized);
  if (bytes.size() != st.st_size) return false;
  qsizetype got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, static_cast<std::size_t>(bytes.size() - got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;  // the file shrank while it was read
    got += n;
  }
  bytes.truncate(got);
  out = std::move(bytes);
  return !out.isEmpty();
}

}  // namespace

JpegPicture::JpegPicture() = default;

JpegPicture::~JpegPicture() {
  if (tj_ != nullptr) tjDestroy(static_cast<tjhandle>(tj_));
}

bool JpegPicture::EnsureHandle() {
  if (tj_ == nullptr) tj_ = tjInitDecompress();
  return tj_ != nullptr;
}

void JpegPicture::Close() {
  data_.clear();
  storedWidth_ = storedHeight_ = 0;
  orientation_ = 1;
  colorspace_ = -1;
  adobe_ = false;
  icc_.clear();
}

bool JpegPicture::Open(const QString& hostPath) {
  Close();
  QByteArray bytes;
  if (!ReadWholeFile(hostPath, bytes)) return false;
  return OpenData(std::move(bytes));
}

bool JpegPicture::OpenData(QByteArray jpeg) {
  Close();
  if (jpeg.isEmpty() || jpeg.size() > kMaxFileBytes || !EnsureHandle()) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(jpeg.constData());
  const auto n = static_cast<std::size_t>(jpeg.size());

  HeaderInfo info;
  if (!ParseHeader(p, n, info) || !SizeIsPlausible(info, n)) return false;

  int width = 0;
  int height = 0;
  int subsamp = -1;
  int colorspace = -1;
  auto* tj = static_cast<tjhandle>(tj_);
  if (tjDecompressHeader3(tj, p, static_cast<unsigned long>(n), &width, &height, &subsamp,
                          &colorspace) != 0) {
    // The header call also fails for sampling layouts it has no name for, which
    // the decoder itself handles; it has filled in the size and colour space by
    // then. Any other failure leaves them unset.
    if (tjGetErrorCode(tj) != TJERR_WARNING && (width <= 0 || height <= 0 || colorspace < 0)) {
      return false;
    }
  }
  if (width != info.width || height != info.height || colorspace < 0) return false;

  data_ = std::move(jpeg);
  storedWidth_ = width;
  storedHeight_ = height;
  colorspace_ = colorspace;
  orientation_ = info.orientation;
  adobe_ = info.adobe;
  icc_ = std::move(info.icc);
  return true;
}

QSize JpegPicture::size() const {
  if (!IsOpen()) return {};
  return orientation_ >= 5 ? QSize(storedHeight_, storedWidth_)
                           : QSize(storedWidth_, storedHeight_);
}

int JpegPicture::ScaleDenominator(QSize full, QSize cover) {
  if (full.width() <= 0 || full.height() <= 0) return 1;
  const std::int64_t cw = std::max(cover.width(), 0);
  const std::int64_t ch = std::max(cover.height(), 0);
  for (int d : {8, 4, 2}) {
    const std::int64_t w = (std::int64_t{full.width()} + d - 1) / d;
    const std::int64_t h = (std::int64_t{full.height()} + d - 1) / d;
    if (w >= cw && h >= ch) return d;
  }
  return 1;
}

QSize JpegPicture::CoverSize(QSize logicalSize, qreal devicePixelRatio) {
  if (!(devicePixelRatio > 0)) devicePixelRatio = 1;
  auto side = [devicePixelRatio](int v) {
    if (v <= 0) return 0;
    // A hair below the exact product so that 100 * 1.0 stays 100, not 101.
    const double d = std::ceil(v * devicePixelRatio - 1e-6);
    return d >= INT32_MAX ? INT32_MAX : static_cast<int>(d);
  };
  return QSize(side(logicalSize.width()), side(logicalSize.height()));
}

int JpegPicture::ParseExifOrientation(const unsigned char* tiff, std::size_t length) {
  if (tiff == nullptr || length < 8) return 1;
  bool little;
  if (tiff[0] == 'I' && tiff[1] == 'I') {
    little = true;
  } else if (tiff[0] == 'M' && tiff[1] == 'M') {
    little = false;
  } else {
    return 1;
  }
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
    const std::size_t entry = ifd + 2 + 12 * i;
    if (length < 12 || entry > length - 12) break;  // a truncated directory ends here
    if (u16(entry) != 0x0112) continue;
    const std::uint32_t type = u16(entry + 2);
    const std::uint32_t n = u32(entry + 4);
    std::uint32_t value = 0;
    if (type == 3 && n >= 1) {  // SHORT, the type the standard gives this tag
      value = u16(entry + 8);
    } else if (type == 4 && n >= 1) {  // LONG, written by a few tools
      value = u32(entry + 8);
    }
    return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
  }
  return 1;
}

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
  const bool inverted = adobe_ || colorspace_ == TJCS_YCCK;
  for (int y = 0; y < image.height(); ++y) {
    unsigned char* px = image.scanLine(y);
    auto* out = reinterpret_cast<QRgb*>(px);
    for (int x = 0; x < image.width(); ++x, px += 4) {
      unsigned c = px[0], m = px[1], ye = px[2], k = px[3];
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
  if (icc_.size() < 20 || (colorspace_ != TJCS_YCbCr && colorspace_ != TJCS_RGB)) return;
  // Only colour profiles apply to the RGB result; a grey or CMYK one would not.
  if (std::memcmp(icc_.constData() + 16, "RGB ", 4) != 0) return;
  const QColorSpace embedded = QColorSpace::fromIccProfile(icc_);
  if (!embedded.isValid() || embedded == QColorSpace(QColorSpace::SRgb)) return;
  image.setColorSpace(embedded);
  image.convertToColorSpace(QColorSpace::SRgb);
}

bool JpegPicture::DecodeOnPool(const unsigned char* jpeg, std::size_t size, int denominator,
                               QImage& image, int pixelFormat) const {
  decode::WorkerPool& pool = decode::WorkerPool::Shared();
  const int threads = decodeThreads_ == 0 ? pool.size() : std::min(decodeThreads_, pool.size());
  if (threads <= 1) return false;
  const decode::FrameFacts facts{storedWidth_, storedHeight_, colorspace_};
  const decode::OutputTarget target{image.bits(), image.bytesPerLine(), image.width(),
                                    image.height(), pixelFormat};
  return decode::DecodeParallel(jpeg, size, facts, denominator, target, pool, threads) ==
         decode::Outcome::kDecoded;
}

QImage JpegPicture::Decode(QSize coverSize) {
  lastWarned_ = false;
  lastDenominator_ = 0;
  if (!IsOpen() || !EnsureHandle()) return {};

  int d = ScaleDenominator(size(), coverSize);
  auto bytesAt = [this](int den) {
    return CeilDiv(static_cast<std::uint64_t>(storedWidth_), static_cast<std::uint64_t>(den)) *
           CeilDiv(static_cast<std::uint64_t>(storedHeight_), static_cast<std::uint64_t>(den)) *
           kBytesPerPixel;
  };
  const auto bound = static_cast<std::uint64_t>(std::max<qint64>(maxImageBytes_, 0));
  while (d < 8 && bytesAt(d) > bound) d *= 2;
  if (bytesAt(d) > bound) return {};

  const int width = static_cast<int>(
      CeilDiv(static_cast<std::uint64_t>(storedWidth_), static_cast<std::uint64_t>(d)));
  const int height = static_cast<int>(
      CeilDiv(static_cast<std::uint64_t>(storedHeight_), static_cast<std::uint64_t>(d)));
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) return {};

  const bool cmyk = colorspace_ == TJCS_CMYK || colorspace_ == TJCS_YCCK;
  auto* tj = static_cast<tjhandle>(tj_);
  const auto* jpeg = reinterpret_cast<const unsigned char*>(data_.constData());
  const int pixelFormat = cmyk ? TJPF_CMYK : kRgb32PixelFormat;
  int rc = 0;
  if (!DecodeOnPool(jpeg, static_cast<std::size_t>(data_.size()), d, image, pixelFormat)) {
    rc = tjDecompress2(tj, jpeg, static_cast<unsigned long>(data_.size()), image.bits(), width,
                       static_cast<int>(image.bytesPerLine()), height, pixelFormat,
                       TJFLAG_LIMITSCANS);
  }
  if (rc != 0) {
    if (tjGetErrorCode(tj) != TJERR_WARNING) return {};
    lastWarned_ = true;
  }
  if (cmyk) {
    ConvertCmyk(image);
  } else {
    ConvertToSrgb(image);
  }
  lastDenominator_ = d;
  return Oriented(std::move(image), orientation_);
}
