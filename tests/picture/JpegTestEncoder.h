// SPDX-License-Identifier: GPL-3.0-or-later
// Test helper: writes JPEG files of every kind the viewer must read, through
// the libjpeg API, plus small builders for EXIF and marker surgery.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <vector>

// One scan of a progressive scan script: frame component indices, spectral
// band and successive approximation bits.
struct JpegScan {
  std::vector<int> comps;
  int ss = 0, se = 0, ah = 0, al = 0;
};

struct JpegEncodeOptions {
  enum class Model { kYCbCr, kGray, kCmyk, kYcck };
  Model model = Model::kYCbCr;
  int quality = 95;
  int lumaH = 1;  // sampling factors of the first component
  int lumaV = 1;
  bool progressive = false;
  bool optimize = false;  // Huffman tables made for the picture (progressive always has them)
  bool arithmetic = false;
  int restartRows = 0;          // restart interval in MCU rows, 0 for none
  int restartMcus = 0;          // restart interval in MCUs (over restartRows), 0 for none
  bool adobeMarker = true;      // only for CMYK: libjpeg writes one by default
  std::vector<QByteArray> app;  // raw segments (marker and payload) after SOI's APP0
  QByteArray icc;               // written with the library's own chunking
  std::vector<JpegScan> scans;  // a progressive scan script instead of the default one
};

// Encodes image (read as RGB; for the CMYK models its R, G, B, alpha bytes are
// taken as the four stored ink values C, M, Y, K).
QByteArray EncodeJpeg(const QImage& image, const JpegEncodeOptions& options = {});

// An APP1 segment payload "Exif\0\0" + a TIFF block holding one orientation tag,
// stored with the given TIFF type (3 SHORT; 1 BYTE, 4 LONG, 6 SBYTE, 8 SSHORT,
// 9 SLONG), its value in the entry's own field.
QByteArray ExifWithOrientation(int orientation, bool bigEndian, int type = 3);
// A full marker segment: FF, marker, length, payload.
QByteArray Segment(unsigned char marker, const QByteArray& payload);

// Writes bytes into dir/name and returns the path.
QString WriteFile(const QString& dir, const QString& name, const QByteArray& bytes);

// A picture whose four quadrants have the four given colours.
QImage Quadrants(int width, int height, QRgb topLeft, QRgb topRight, QRgb bottomLeft,
                 QRgb bottomRight);

// Whether two colours differ by at most tolerance in each channel.
bool Near(QRgb a, QRgb b, int tolerance);

// Files that libjpeg begins to decode and then gives up on with an error in a
// later scan, each after a warning on its header (a JFIF version 2.1 marker),
// as TurboJPEG then reports the error as a warning. Every scale and thread
// count must show them as files that cannot be decoded.
struct NamedJpeg {
  const char* name;
  QByteArray bytes;
};
std::vector<NamedJpeg> JpegsThatFailAfterAWarning();
// The file with its JFIF marker saying version 2.1: libjpeg warns of it.
QByteArray WithJfifMajorVersion2(QByteArray jpeg);
