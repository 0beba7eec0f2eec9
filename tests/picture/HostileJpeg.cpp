// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/HostileJpeg.h"

namespace {

// Makes altered JPEGs by finding marker offsets and splicing bytes there, without decoding. Walk
// maps the scans and the end marker; the scan-repeating, first-scan padding and counting functions
// work from that map. ForgeSize hops over segments itself, and the remaining two use fixed
// positions.
int Be16(const QByteArray& b, qsizetype at) {
  return (static_cast<unsigned char>(b[at]) << 8) | static_cast<unsigned char>(b[at + 1]);
}

// Offsets of the SOS markers of a well-formed file, of the marker that ends
// each scan's entropy-coded data, and of its final EOI.
struct Markers {
  QList<qsizetype> sos;
  QList<qsizetype> scanEnd;
  qsizetype eoi = -1;
};

Markers Walk(const QByteArray& b) {
  Markers m;
  qsizetype pos = 2;
  const qsizetype n = b.size();
  while (pos + 1 < n) {
    if (static_cast<unsigned char>(b[pos]) != 0xFF) {
      ++pos;
      continue;
    }
    const auto marker = static_cast<unsigned char>(b[pos + 1]);
    // FF bytes may pad a marker; stepping by one records the offset of the last FF, right before
    // the marker code.
    if (marker == 0xFF) {
      ++pos;
      continue;
    }
    if (marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7)) {
      pos += 2;  // stuffing or restart inside entropy-coded data
      continue;
    }
    // Must run before the SOS is appended below, or a scan would end at its own start. It keeps
    // scanEnd[i] paired with sos[i].
    if (m.scanEnd.size() < m.sos.size()) m.scanEnd.append(pos);
    if (marker == 0xD9) {
      m.eoi = pos;
      return m;
    }
    if (pos + 3 >= n) break;
    if (marker == 0xDA) m.sos.append(pos);
    // The length counts its own two bytes but not the marker, so length 4 advances 6. After an SOS
    // this lands on entropy-coded data, searched byte by byte.
    pos += 2 + Be16(b, pos + 2);
  }
  return m;
}

}  // namespace

QByteArray ForgeSize(QByteArray jpeg, int width, int height) {
  for (qsizetype pos = 2; pos + 9 < jpeg.size();) {
    const auto marker = static_cast<unsigned char>(jpeg[pos + 1]);
    // C4, C8 and CC (DHT, JPG, DAC) lie in the same range but are not frame headers.
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      // Height precedes width, high byte first: 60000 is stored as EA 60.
      jpeg[pos + 5] = char(height >> 8);
      jpeg[pos + 6] = char(height & 0xFF);
      jpeg[pos + 7] = char(width >> 8);
      jpeg[pos + 8] = char(width & 0xFF);
      return jpeg;
    }
    pos += 2 + Be16(jpeg, pos + 2);
  }
  return jpeg;
}

QByteArray RepeatLastScan(const QByteArray& jpeg, int scans) {
  const Markers m = Walk(jpeg);
  if (m.sos.isEmpty() || m.eoi < 0) return jpeg;
  const QByteArray last = jpeg.mid(m.sos.last(), m.eoi - m.sos.last());
  QByteArray out = jpeg.left(m.eoi);
  out.reserve(out.size() + last.size() * (scans - m.sos.size()) + 2);
  // With one scan present and `scans` 3, k takes 1 and 2: two copies.
  for (int k = static_cast<int>(m.sos.size()); k < scans; ++k) out += last;
  return out + jpeg.mid(m.eoi);
}

QByteArray RepeatFirstScan(const QByteArray& jpeg, int times) {
  const Markers m = Walk(jpeg);
  if (m.sos.isEmpty() || m.scanEnd.isEmpty() || times < 2) return jpeg;
  const qsizetype end = m.scanEnd.front();
  const QByteArray first = jpeg.mid(m.sos.front(), end - m.sos.front());
  QByteArray out = jpeg.left(end);
  out.reserve(jpeg.size() + first.size() * (times - 1));
  for (int k = 1; k < times; ++k) out += first;
  return out + jpeg.mid(end);
}

QByteArray PadFirstScan(const QByteArray& jpeg, qsizetype count, char fill) {
  const Markers m = Walk(jpeg);
  if (m.scanEnd.isEmpty()) return jpeg;
  const qsizetype end = m.scanEnd.front();
  return jpeg.left(end) + QByteArray(count, fill) + jpeg.mid(end);
}

QByteArray PadBeforeEnd(const QByteArray& jpeg, qsizetype count, char fill) {
  // Relies on EOI being the last two bytes; no marker search is done.
  const qsizetype eoi = jpeg.size() - 2;
  return jpeg.left(eoi) + QByteArray(count, fill) + jpeg.mid(eoi);
}

QByteArray InsertAfterApp0(const QByteArray& jpeg, const QByteArray& stray) {
  // SOI and the APP0 marker fill bytes 0 to 3, so a segment of length 16 ends at 20.
  const qsizetype end = 4 + Be16(jpeg, 4);
  return jpeg.left(end) + stray + jpeg.mid(end);
}

int CountScans(const QByteArray& jpeg) { return static_cast<int>(Walk(jpeg).sos.size()); }
