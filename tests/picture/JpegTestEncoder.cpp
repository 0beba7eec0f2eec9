// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/JpegTestEncoder.h"

#include <jpeglib.h>

#include <QFile>
#include <QPainter>
#include <cstdio>
#include <cstdlib>

// Builds JPEG bytes in memory for tests and provides small tools to damage them on purpose.
// EncodeJpeg drives libjpeg's compressor from set-up to finish; the EXIF and segment builders make
// raw bytes that can be passed to it or spliced into a finished file. JpegsThatFailAfterAWarning
// combines these: it encodes one textured picture with Huffman and with arithmetic coding, patches
// the JFIF version, locates the scan headers and changes bytes there. The patches work on fixed
// offsets, so they depend on the marker layout that libjpeg writes.
QByteArray EncodeJpeg(const QImage& source, const JpegEncodeOptions& o) {
  // RGBA8888 stores bytes as R, G, B, A on any byte order, so the copy loops below can index
  // channels directly.
  const QImage image = source.convertToFormat(QImage::Format_RGBA8888);
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  jpeg_mem_dest(&c, &out, &outSize);

  const bool fourInks =
      o.model == JpegEncodeOptions::Model::kCmyk || o.model == JpegEncodeOptions::Model::kYcck;
  c.image_width = static_cast<JDIMENSION>(image.width());
  c.image_height = static_cast<JDIMENSION>(image.height());
  c.input_components = fourInks ? 4 : 3;
  c.in_color_space = fourInks ? JCS_CMYK : JCS_RGB;
  // Needs in_color_space to be set already, since it picks the file's colour space from it: RGB
  // input becomes YCbCr, which is why that model needs no call below.
  jpeg_set_defaults(&c);
  switch (o.model) {
    case JpegEncodeOptions::Model::kGray:
      jpeg_set_colorspace(&c, JCS_GRAYSCALE);
      break;
    case JpegEncodeOptions::Model::kCmyk:
      jpeg_set_colorspace(&c, JCS_CMYK);
      // jpeg_set_colorspace turns the marker on for CMYK, so this has to follow it.
      c.write_Adobe_marker = o.adobeMarker ? TRUE : FALSE;
      break;
    case JpegEncodeOptions::Model::kYcck:
      jpeg_set_colorspace(&c, JCS_YCCK);
      break;
    case JpegEncodeOptions::Model::kYCbCr:
      break;
  }
  jpeg_set_quality(&c, o.quality, TRUE);
  // Choosing the colour space resets the sampling factors, so they are set after it. The other
  // components keep 1x1: with 2 and 2 here, chroma has half the resolution both ways.
  c.comp_info[0].h_samp_factor = o.lumaH;
  c.comp_info[0].v_samp_factor = o.lumaV;
  if (o.progressive) jpeg_simple_progression(&c);
  std::vector<jpeg_scan_info> script;
  for (const JpegScan& scan : o.scans) {
    jpeg_scan_info info{};
    info.comps_in_scan = static_cast<int>(scan.comps.size());
    for (std::size_t i = 0; i < scan.comps.size() && i < MAX_COMPS_IN_SCAN; ++i) {
      info.component_index[i] = scan.comps[i];
    }
    info.Ss = scan.ss;
    info.Se = scan.se;
    info.Ah = scan.ah;
    info.Al = scan.al;
    script.push_back(info);
  }
  if (!script.empty()) {
    // Replaces the script made by jpeg_simple_progression. libjpeg keeps only the pointer, so the
    // vector must not grow from here on and must live until compression finishes.
    c.scan_info = script.data();
    c.num_scans = static_cast<int>(script.size());
  }
  c.arith_code = o.arithmetic ? TRUE : FALSE;
  if (o.optimize) c.optimize_coding = TRUE;
  c.restart_in_rows = o.restartRows;
  if (o.restartMcus > 0) c.restart_interval = static_cast<unsigned>(o.restartMcus);
  jpeg_start_compress(&c, TRUE);
  if (!o.icc.isEmpty()) {
    jpeg_write_icc_profile(&c, reinterpret_cast<const JOCTET*>(o.icc.constData()),
                           static_cast<unsigned>(o.icc.size()));
  }
  // Extra markers belong between jpeg_start_compress and the first scanline. Each entry starts
  // with FF, marker and two length bytes; libjpeg writes those itself, so only the bytes from
  // offset 4 are passed as payload.
  for (const QByteArray& seg : o.app) {
    jpeg_write_marker(&c, static_cast<unsigned char>(seg[1]),
                      reinterpret_cast<const JOCTET*>(seg.constData() + 4),
                      static_cast<unsigned>(seg.size() - 4));
  }
  std::vector<unsigned char> row(static_cast<size_t>(image.width()) * 4);
  while (c.next_scanline < c.image_height) {
    const uchar* src = image.constScanLine(static_cast<int>(c.next_scanline));
    for (int x = 0; x < image.width(); ++x) {
      if (fourInks) {
        for (int k = 0; k < 4; ++k) row[x * 4 + k] = src[x * 4 + k];
      } else {
        for (int k = 0; k < 3; ++k) row[x * 3 + k] = src[x * 4 + k];
      }
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  // Flushes the last data and sets out and outSize, so neither may be read earlier. Destroying the
  // compressor doesn't release that buffer; it is copied and then freed here.
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  QByteArray bytes(reinterpret_cast<const char*>(out), static_cast<qsizetype>(outSize));
  std::free(out);
  return bytes;
}

QByteArray ExifWithOrientation(int orientation, bool bigEndian, int type) {
  QByteArray t;
  auto u16 = [&](unsigned v) {
    if (bigEndian) {
      t.append(char(v >> 8)).append(char(v & 0xFF));
    } else {
      t.append(char(v & 0xFF)).append(char(v >> 8));
    }
  };
  auto u32 = [&](unsigned v) {
    if (bigEndian) {
      u16(v >> 16);
      u16(v & 0xFFFF);
    } else {
      u16(v & 0xFFFF);
      u16(v >> 16);
    }
  };
  t.append(bigEndian ? "MM" : "II");
  u16(42);
  // Offset of the first directory, counted from the byte order mark: 2 + 2 + 4 = 8, directly after
  // this header.
  u32(8);
  u16(2);  // two entries: one unrelated before the orientation
  u16(0x010F);
  u16(2);
  u32(4);
  // Length 4 takes in the terminating zero, so the text exactly fills the entry's value field and
  // needs no offset.
  t.append("Cam", 4);
  u16(0x0112);
  u16(static_cast<unsigned>(type));
  u32(1);
  const auto v = static_cast<unsigned>(orientation);
  // The value field is four bytes whatever the type, with short values at its start. Orientation 6
  // as a big-endian SHORT gives 00 06 00 00, as a LONG 00 00 00 06.
  if (type == 1 || type == 6) {  // one byte, then padding
    t.append(char(v & 0xFF)).append(3, '\0');
  } else if (type == 4 || type == 9) {
    u32(v);
  } else {
    u16(v & 0xFFFF);
    u16(0);
  }
  u32(0);  // no next directory
  return QByteArray("Exif\0\0", 6) + t;
}

QByteArray Segment(unsigned char marker, const QByteArray& payload) {
  QByteArray s;
  // The length counts its own two bytes but not the marker: a payload of 2 bytes gives FF, marker,
  // 00 04, payload.
  const int len = static_cast<int>(payload.size()) + 2;
  s.append(char(0xFF)).append(char(marker)).append(char(len >> 8)).append(char(len & 0xFF));
  return s + payload;
}

QString WriteFile(const QString& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir + QLatin1Char('/') + name;
  QFile f(path);
  // An empty path tells the caller that the file couldn't be opened.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
  f.write(bytes);
  return path;
}

QImage Quadrants(int width, int height, QRgb topLeft, QRgb topRight, QRgb bottomLeft,
                 QRgb bottomRight) {
  QImage img(width, height, QImage::Format_RGB32);
  QPainter p(&img);
  // For odd sizes the right and bottom parts take the extra pixel: width 5 splits into 2 and 3.
  // The four rectangles cover the whole image, whose pixels start out uninitialised.
  const int hw = width / 2;
  const int hh = height / 2;
  p.fillRect(0, 0, hw, hh, QColor(topLeft));
  p.fillRect(hw, 0, width - hw, hh, QColor(topRight));
  p.fillRect(0, hh, hw, height - hh, QColor(bottomLeft));
  p.fillRect(hw, hh, width - hw, height - hh, QColor(bottomRight));
  return img;
}

// The tolerance is inclusive and alpha is ignored.
bool Near(QRgb a, QRgb b, int tolerance) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// A file that doesn't begin with a JFIF segment comes back unchanged.
QByteArray WithJfifMajorVersion2(QByteArray jpeg) {
  // SOI, then APP0 "JFIF\0" with the major version in its twelfth byte.
  if (jpeg.size() > 12 && jpeg.mid(6, 5) == QByteArray("JFIF\0", 5)) jpeg[11] = char(2);
  return jpeg;
}

namespace {

// Offsets of the SOS markers' FF in file order.
std::vector<qsizetype> ScanStarts(const QByteArray& jpeg) {
  std::vector<qsizetype> at;
  // Entropy-coded data puts a 00 after an FF data byte, so FF DA can't turn up inside it.
  for (qsizetype i = jpeg.indexOf("\xFF\xDA"); i >= 0; i = jpeg.indexOf("\xFF\xDA", i + 2)) {
    at.push_back(i);
  }
  return at;
}

// Values change from pixel to pixel, which gives the AC scans real coefficients to code.
QImage Textured(int width, int height) {
  QImage img(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      img.setPixel(x, y, qRgb((x * 7 + y * 3) & 255, (x * y) & 255, (x ^ y) * 5 & 255));
    }
  }
  return img;
}

}  // namespace

std::vector<NamedJpeg> JpegsThatFailAfterAWarning() {
  const QImage image = Textured(160, 120);
  std::vector<NamedJpeg> out;
  JpegEncodeOptions progressive;
  progressive.progressive = true;
  progressive.lumaH = progressive.lumaV = 2;
  const QByteArray huffman = WithJfifMajorVersion2(EncodeJpeg(image, progressive));
  // The DC refinement (Ss 0, Se 0, Ah 1, Al 0) made to reach coefficient 47:
  // "Invalid progressive parameters Ss=0 Se=47 Ah=1 Al=0".
  {
    QByteArray bad = huffman;
    for (qsizetype at : ScanStarts(bad)) {
      const int count = static_cast<unsigned char>(bad[at + 4]);
      // After FF DA come two length bytes, the component count at offset 4, two bytes per
      // component, then Ss, Se and Ah/Al. With three components Ss lies at offset 11.
      const qsizetype ss = at + 5 + 2 * count;
      // 0x10 holds Ah 1 in the high half and Al 0 in the low half, which tells the refinement from
      // the first DC scan, whose Ah is 0.
      if (bad[ss] == 0 && bad[ss + 1] == 0 && static_cast<unsigned char>(bad[ss + 2]) == 0x10) {
        bad[ss + 1] = char(47);
        break;
      }
    }
    out.push_back({"dc-refinement-into-ac", bad});
  }
  // An AC scan late in the file whose band ends past the block.
  {
    QByteArray bad = huffman;
    const std::vector<qsizetype> scans = ScanStarts(bad);
    // Next to last scan, so the scans ahead of it stay intact; the file must have at least two.
    const qsizetype at = scans[scans.size() - 2];
    const int count = static_cast<unsigned char>(bad[at + 4]);
    // This byte is Se, and 63 is the last coefficient of a block.
    bad[at + 5 + 2 * count + 1] = char(70);
    out.push_back({"ac-band-past-the-block", bad});
  }
  // Arithmetic coding with a conditioning (DAC) segment before the third
  // scan that libjpeg refuses: a DC table whose lower bound lies above its
  // upper one ("Bogus DAC value 0x2"), and a table index past the last one
  // ("Bogus DAC index 135").
  progressive.arithmetic = true;
  const QByteArray arithmetic = WithJfifMajorVersion2(EncodeJpeg(image, progressive));
  // Measured in the unchanged file, so the offset holds for both copies made below.
  const qsizetype third = ScanStarts(arithmetic)[2];
  const struct {
    const char* name;
    // Each payload is a table byte and a value byte. In 00 02, the value's low half is the lower
    // bound 2 and its high half the upper bound 0; in 87 01, the index 0x87 is 135. The explicit
    // length keeps the zero byte.
    QByteArray dac;
  } dacs[] = {{"arithmetic-dac-value", Segment(0xCC, QByteArray("\x00\x02", 2))},
              {"arithmetic-dac-index", Segment(0xCC, QByteArray("\x87\x01", 2))}};
  for (const auto& d : dacs) {
    QByteArray bad = arithmetic;
    // Goes in right before the third scan's FF, leaving the first two scans as encoded.
    bad.insert(third, d.dac);
    out.push_back({d.name, bad});
  }
  return out;
}
