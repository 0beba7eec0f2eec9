// SPDX-License-Identifier: GPL-3.0-or-later
// The one walk over a JPEG file's marker stream, and the record it leaves.
//
// ReadLayout walks from SOI through every marker segment and every scan's
// entropy-coded data up to the first EOI, without decoding anything, and
// records what the picture reader's bounds and the parallel decode paths
// need: the frame, the Huffman and quantisation tables each scan uses, every
// scan header with where its data begins and ends, the restart interval, the
// application segments the reader reads (EXIF, ICC, Adobe), and where the
// stream ends. Everything is plain data: numbers, and offsets into the bytes
// the walk read (which must stay as they are while the record is used).
//
// The walk refuses (returns false) what libjpeg refuses before decoding: no
// SOI, a malformed segment, an unsupported frame type, a second frame, a scan
// before the frame or naming components the frame lacks (matched to the
// frame's as libjpeg matches them) or a Huffman table slot above 3 that it
// decodes with, a malformed DHT or DRI, a second scan after one that held
// every component of a sequential frame; and no scan before the data ends.
// What libjpeg only warns about (stray bytes before a marker, a stream that
// ends early) is recorded in flags, and the parallel paths leave such files
// to libjpeg.
//
// Memory stays bounded whatever the file: at most kMaxScans scans are
// recorded (the walk stops there), tables only as scans use them (at most
// eight per scan), and at most kMaxSegments segments.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace decode {

// TurboJPEG refuses a file with more scans than this (TJFLAG_LIMITSCANS), but
// only after decoding all of them; the walk stops at the next one.
constexpr int kMaxScans = 500;
// Segments recorded in JpegLayout::segments; beyond them the list is
// incomplete (segmentsComplete false). Real files have a few dozen.
constexpr std::size_t kMaxSegments = std::size_t{1} << 16;

// A part of the file's bytes: [offset, offset + length).
struct Span {
  std::size_t offset = 0;
  std::size_t length = 0;
};

struct Component {
  int id = 0;
  int h = 1;  // sampling factors, 1 to 4
  int v = 1;
  int quantSlot = 0;  // the DQT slot named in the frame header
};

// One marker segment: FF, the marker byte, the 2-byte length, the payload.
// Markers without a length (TEM, an RSTn outside entropy-coded data, which
// libjpeg passes over) are recorded with length 0; fill bytes are not.
struct Segment {
  int marker = 0;
  std::size_t at = 0;  // offset of its FF (the one just before the marker byte)
  // The length field's value: payload bytes + 2; 0 for none. A segment the
  // decoder only skips (application data, comments, DNL) whose field says 0
  // or 1 is recorded with 2: the decoder reads the field and skips nothing.
  std::size_t length = 0;
  std::size_t End() const { return length == 0 ? at + 2 : at + 2 + length; }
};

// One table of a DHT segment, as it stood when a scan used it.
struct HuffmanTable {
  int tableClass = 0;                     // 0 DC, 1 AC
  int slot = 0;                           // 0 to 3
  std::array<std::uint8_t, 17> counts{};  // counts[l]: codes of length l (1 to 16)
  std::size_t symbolsAt = 0;              // offset of its symbols in the file
  int symbolCount = 0;                    // at most 256
  // The shortest code length (0 for a table without codes) and the symbol of
  // the first code: canonical codes begin at 0, so all-zero data decodes to it.
  int shortest = 0;
  int firstSymbol = 0;
  // The codes do not fit their lengths (the all-ones code included): libjpeg
  // refuses the table when a scan uses it.
  bool overfull = false;
};

// One table of a DQT segment, as it stood when a scan used it.
struct QuantTable {
  int slot = 0;
  int precision = 0;         // 0: 8-bit values, 1: 16-bit big-endian values
  std::size_t valuesAt = 0;  // offset of its 64 values (zigzag order)
};

struct ScanHeader {
  std::size_t sosAt = 0;      // offset of the SOS segment's FF
  std::size_t dataBegin = 0;  // the first entropy-coded byte
  // The offset of the FF of the marker that ends the data (restart markers
  // belong to the data), or where the walk stopped: the end of the bytes, or
  // the cut when the scan held more than its blocks could use.
  std::size_t dataEnd = 0;
  bool endsAtMarker = false;       // dataEnd is a marker's FF
  int components = 0;              // 1 to 4
  std::array<int, 4> component{};  // their indexes in the frame, in scan order
  std::array<int, 4> dcSlot{};     // table slots named in the header, 0 to 15
  std::array<int, 4> acSlot{};
  // Indexes into JpegLayout::huffman of the tables in force for each scan
  // component's slots, -1 where none was defined (libjpeg then uses the
  // standard tables for slots 0 and 1 and fails for the others) or the slot
  // is above 3 (an arithmetic table, or a slot the scan does not decode with).
  std::array<int, 4> dcTable{-1, -1, -1, -1};
  std::array<int, 4> acTable{-1, -1, -1, -1};
  // Index into JpegLayout::quant of the table in force for each scan
  // component's frame slot, -1 for none.
  std::array<int, 4> quantTable{-1, -1, -1, -1};
  int ss = 0, se = 63, ah = 0, al = 0;  // spectral band and successive approximation
  int restartInterval = 0;              // MCUs, from the DRI in force; 0 for none
  // Entropy-coded bytes the scan holds (a stuffed FF 00 counts once; fill
  // bytes, restart markers and the marker that ends the scan are not counted).
  std::uint64_t dataBytes = 0;
  // Of those, bytes 0x00 that stand directly before a marker (a restart marker
  // or the marker ending the scan) or before the end of the bytes.
  std::uint64_t trailingZeroBytes = 0;
  std::uint64_t restartMarkers = 0;  // RSTn markers inside the data
  // The data holds FF, fill bytes FF, then 00: libjpeg skips the fill bytes
  // and reads a stuffed FF there, as this walk does.
  bool fillBeforeStuffing = false;
};

struct JpegLayout {
  // The frame (SOFn).
  int frameMarker = 0;    // C0, C1, C2, C9 or CA: the types libjpeg decodes
  std::size_t sofAt = 0;  // offset of the SOF segment's FF
  int precision = 0;
  int width = 0;  // never 0
  int height = 0;
  int components = 0;  // 1 to 4
  std::array<Component, 4> comp{};
  int hMax = 1;
  int vMax = 1;

  // Tables that scans used; ScanHeader's indexes point here.
  std::vector<HuffmanTable> huffman;
  std::vector<QuantTable> quant;
  // A DQT segment was malformed (a slot above 3, too short): libjpeg reads such
  // tables in its own way or fails; nothing of ours should use them.
  bool oddQuantTables = false;

  std::vector<ScanHeader> scans;
  // Every marker segment from SOI to the end of the walk, in file order (SOS
  // segments included, their data not; EOI not), up to kMaxSegments.
  std::vector<Segment> segments;
  bool segmentsComplete = true;

  // Application segments before the first scan that the reader reads: the
  // TIFF data of the first EXIF APP1 (after "Exif\0\0"; length 0 when none),
  // the payload of each ICC_PROFILE APP2 chunk after its 12-byte name (its
  // sequence number, the chunk count, then the data; at most 256 are
  // recorded, and more than 255 cannot form a profile), and whether an Adobe
  // APP14 was present.
  Span exif;
  std::vector<Span> iccChunks;
  bool iccOverflow = false;  // more ICC chunks than recorded
  bool adobe = false;

  // Offset just past the first EOI, or where the walk stopped when there is
  // none: the decoder never reads beyond it.
  std::size_t streamEnd = 0;
  bool endMarker = false;  // an EOI was found
  // Bytes the decoder skips with a warning (stray bytes where a marker must
  // begin, an FF 00 there).
  bool extraneousBytes = false;
  bool walkStopped = false;  // more than kMaxScans scans: the walk gave up counting
  // A scan held more data than its blocks could ever use; the stream ends
  // there for the decoder (which then warns of a premature end), so neither the
  // walk nor the decoder reads through the rest.
  bool streamCut = false;

  bool Arithmetic() const { return frameMarker >= 0xC9 && frameMarker <= 0xCF; }
  bool Progressive() const {
    return frameMarker == 0xC2 || frameMarker == 0xC6 || frameMarker == 0xCA || frameMarker == 0xCE;
  }
  // Whether the decoder keeps the coefficients of the whole picture: it does
  // for progressive files and for files whose first scan lacks a component.
  bool MultiScan() const {
    return Progressive() || (!scans.empty() && scans.front().components < components);
  }
};

// Walks jpeg[0, n) as described at the top. False when the data cannot be a
// picture the decoder reads; the record then holds nothing to rely on.
bool ReadLayout(const unsigned char* jpeg, std::size_t n, JpegLayout& layout);

// The 8x8 blocks the decoder holds for component c: its block rows and columns
// padded to whole MCUs.
std::uint64_t ComponentBlocks(const JpegLayout& layout, int c);

// Whether the marker segment starting with FF `marker` must be kept for
// libjpeg to decode the same picture: everything but the application segments
// it ignores (all but JFIF's APP0 and Adobe's APP14) and comments.
bool SegmentMattersToDecoder(int marker);

// The bytes from SOI through the first scan's header, without the segments
// libjpeg ignores; sofHeightAt receives where the frame's height field lies in
// the copy. Empty when the record cannot give them (its segment list is
// incomplete, or stray bytes lie between the segments).
std::vector<unsigned char> DecoderHeader(const unsigned char* jpeg, const JpegLayout& layout,
                                         std::size_t& sofHeightAt);

// Big-endian 16-bit value.
inline int Be16(const unsigned char* p) { return (p[0] << 8) | p[1]; }

}  // namespace decode
