// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/ProgressiveEntropy.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>

#include "decode/EntropyDecoder.h"
#include "decode/Kernels.h"
#include "decode/Picture.h"
#include "decode/Plan.h"
#include "decode/ProgressiveDc.h"
#include "decode/Scratch.h"
#include "decode/Transform.h"

// Lambdas of the hot loops are inlined into them, so that the bit reader
// stays in registers.
#define ORVEX_DECODE_LAMBDA __attribute__((always_inline))

namespace decode {
namespace {

// A store up to this size is kept for the next picture (bytes): enough for a
// 50 MP 4:2:0 picture at full size. Fresh memory costs page faults that take
// as long as a large part of the decoding.
constexpr std::uint64_t kRetainStoreBytes = std::uint64_t{160} << 20;
// Sample planes kept for the next picture beyond this are freed (bytes).
constexpr std::size_t kRetainPlaneBytes = std::size_t{64} << 20;
// What a scan's progress counter says once the scan has ended (done or not).
constexpr int kDone = INT_MAX;
// Bands of MCU rows per thread: each band's blocks are decoded and
// transformed by one job, as soon as every scan's index pass has passed it;
// the last band's job is what is left after the index passes end.
constexpr int kBandsPerThread = 6;

// kSelectInByte[b][n]: the index of the (n+1)-th set bit of the byte b, 8 if
// b has no more than n set bits.
constexpr std::array<std::array<std::uint8_t, 8>, 256> MakeSelectInByte() {
  std::array<std::array<std::uint8_t, 8>, 256> t{};
  for (int b = 0; b < 256; ++b) {
    int n = 0;
    for (auto& e : t[static_cast<std::size_t>(b)]) e = 8;
    for (int i = 0; i < 8; ++i) {
      if ((b >> i) & 1)
        t[static_cast<std::size_t>(b)][static_cast<std::size_t>(n++)] =
            static_cast<std::uint8_t>(i);
    }
  }
  return t;
}
constexpr std::array<std::array<std::uint8_t, 8>, 256> kSelectInByte = MakeSelectInByte();

// The index of the (n+1)-th set bit of x, counting from bit 0 (n in 0-15),
// 64 when x has no more than n set bits. Without a loop or a branch that
// depends on the data: the runs of zeros in the refinement scans are as good
// as random, and a loop over them mispredicts.
ORVEX_DECODE_INLINE int NthSetBit(std::uint64_t x, int n) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  std::uint64_t c = x - ((x >> 1) & 0x5555555555555555ull);
  c = (c & 0x3333333333333333ull) + ((c >> 2) & 0x3333333333333333ull);
  c = (c + (c >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  // Byte i: the set bits of bytes 0 to i (at most 64, so no carries below).
  const std::uint64_t prefix = c * kOnes;
  // The top bit of byte i set where that count exceeds n.
  const std::uint64_t over =
      (prefix + kOnes * static_cast<std::uint64_t>(127 - n)) & 0x8080808080808080ull;
  if (over == 0) return 64;
  const int byte = __builtin_ctzll(over) >> 3;
  const int before = static_cast<int>(((prefix << 8) >> (8 * byte)) & 0xFF);
  const auto in = static_cast<std::uint8_t>(x >> (8 * byte));
  return 8 * byte + kSelectInByte[in][static_cast<std::size_t>(n - before)];
}

// The (n+1)-th set bit of x from bit 0, given as the mask 1 << n (n in
// 0-15); 0 when x has no more than n set bits. kDeposit: with the processor's
// bit deposit instruction (the caller checked that it has a fast one).
template <bool kDeposit>
ORVEX_DECODE_INLINE std::uint64_t NthSetBitMask(std::uint64_t x, std::uint64_t nBit) {
#if defined(__x86_64__)
  if constexpr (kDeposit) {
    std::uint64_t r;
    asm("pdepq %2, %1, %0" : "=r"(r) : "r"(nBit), "rm"(x));
    return r;
  }
#endif
  const int at = NthSetBit(x, __builtin_ctzll(nBit));
  return at > 63 ? 0 : std::uint64_t{1} << at;
}

// The codes of an AC refinement scan by their next kLookBits bits, each entry
// the whole symbol with the bits that follow its code: bits 0-7 how many bits
// that takes (0: decode the slow way), then flags, and in bits 16-31 the mask
// 1 << (zeros to pass) or, for a run of ended bands, its length.
constexpr std::uint32_t kRefineNew = 1u << 8;       // a new coefficient...
constexpr std::uint32_t kRefineNegative = 1u << 9;  // ...below zero
constexpr std::uint32_t kRefineEnd = 1u << 10;      // a run of ended bands
using RefineTable = std::array<std::uint32_t, 1u << kLookBits>;

RefineTable MakeRefineTable(const HuffmanDecoder& h) {
  RefineTable t{};
  for (std::uint32_t look = 0; look < t.size(); ++look) {
    const std::uint16_t sc = h.shortCode[look];
    if (sc == 0) continue;
    const int length = sc >> 8;
    const int zeros = (sc & 0xFF) >> 4;
    const int size = sc & 15;
    const int left = kLookBits - length;  // bits after the code
    const std::uint32_t after = look & ((1u << left) - 1);
    if (size == 1 && left >= 1) {
      const bool positive = ((after >> (left - 1)) & 1) != 0;
      t[look] = static_cast<std::uint32_t>(length + 1) | kRefineNew |
                (positive ? 0 : kRefineNegative) | (1u << zeros) << 16;
    } else if (size == 0 && zeros == 15) {
      t[look] = static_cast<std::uint32_t>(length) | (1u << 15) << 16;
    } else if (size == 0 && zeros <= left) {
      const std::uint32_t extra = (after >> (left - zeros)) & ((1u << zeros) - 1);
      t[look] =
          static_cast<std::uint32_t>(length + zeros) | kRefineEnd | ((1u << zeros) + extra) << 16;
    }
  }
  return t;
}

// The progressive decoder's part of the scratch store: its coefficient
// store and the nonzero sets.
struct ProgressiveStore final : BackEndStore {
  static constexpr StorePart kPart = StorePart::kProgressive;
  std::unique_ptr<std::int16_t[]> m_Store;
  std::size_t m_StoreElems = 0;
  std::vector<std::uint64_t> m_Masks;  // a word of nonzero coefficients per block
  // What the decodes since the last Trim asked for (elements, words).
  std::size_t m_StoreUsed = 0;
  std::size_t m_MasksUsed = 0;

  // Memory larger than the decode needed goes (a smaller picture than the
  // last lets go of the larger one's store), and so does a store above the
  // bound on what is kept.
  void Trim() override {
    // The nonzero sets (a word per block, a sixteenth of the store) go with it.
    if (m_StoreElems > m_StoreUsed || m_StoreElems * sizeof(std::int16_t) > kRetainStoreBytes) {
      m_Store.reset();
      m_StoreElems = 0;
    }
    if (m_Store == nullptr || m_Masks.size() > m_MasksUsed) {
      std::vector<std::uint64_t>().swap(m_Masks);
    }
    m_StoreUsed = m_MasksUsed = 0;
  }
  void Release() override {
    m_StoreUsed = m_MasksUsed = 0;
    Trim();
  }
};

// Where a scan's decoding stands at the first block of a band.
struct ScanPoint {
  BitReader br;
  std::uint32_t eobrun = 0;            // blocks left in a run of ended bands
  std::array<std::int64_t, 3> last{};  // the DC predictions of a first DC scan
};

// The two passes over a scan. The index pass reads every code of the scan on
// one thread, band after band, keeping only each block's set of nonzero
// coefficients (what the next refinement's reading depends on), and notes
// where each band starts; the decode pass then decodes any band of any scan
// from its start, on any thread.
enum class Pass { kIndex, kDecode };

// Skips n bits (n at most 64).
ORVEX_DECODE_INLINE void SkipBits(BitReader& r, int n) {
  if (n > 32) {
    r.Fill();
    r.Skip(32);
    n -= 32;
  }
  r.Fill();
  r.Skip(n);
}

// A first DC scan codes each block of its components in one bit at least, so
// a frame with more blocks than such a scan has bits is damaged: refused, the
// work and the store stay bounded by the data even where nothing checked the
// frame's size against it before.
bool FirstDcScansHoldTheirBlocks(const Frame& f) {
  for (const ProgressiveScan& s : f.scans) {
    if (s.ss != 0 || s.ah != 0) continue;
    std::uint64_t blocks = 0;
    for (int i = 0; i < s.count; ++i) {
      const FrameComponent& pc = f.comp[s.comp[i]];
      blocks += static_cast<std::uint64_t>(pc.blocksW) * static_cast<std::uint64_t>(pc.blocksH);
    }
    if (s.end < s.begin || blocks > 8 * static_cast<std::uint64_t>(s.end - s.begin)) return false;
  }
  return true;
}

class ProgressiveDecoder {
 public:
  // loops: the compiled copy of the scan loops that runs (see ScanLoops).
  ProgressiveDecoder(const Frame& f, const unsigned char* jpeg, ProgressiveStore& s,
                     ScanLoops loops)
      : m_F(f), m_Jpeg(jpeg), m_S(s), m_Loops(loops) {}

  // full[c]: whether component c needs its AC coefficients; the AC scans of
  // the others are left out. The picture is decoded in `bands` bands of MCU
  // rows (at least 1).
  bool Prepare(const std::array<bool, 3>& full, int threads, int bands, const RunTasks& run) {
    m_Threads = std::max(threads, 1);
    m_Bands = std::clamp(bands, 1, std::max(m_F.mcusY, 1));
    // Each component's place in the store and among the nonzero words.
    std::array<std::uint64_t, 3> offset{};
    std::array<std::uint64_t, 3> maskOffset{};
    std::uint64_t elems = 0;
    std::uint64_t masks = 0;
    for (int c = 0; c < m_F.components; ++c) {
      const FrameComponent& pc = m_F.comp[c];
      const std::uint64_t blocks =
          static_cast<std::uint64_t>(pc.gridW) * static_cast<std::uint64_t>(pc.gridH);
      m_Stride[c] = full[c] ? 64 : 1;
      offset[c] = elems;
      elems += blocks * static_cast<std::uint64_t>(m_Stride[c]);
      maskOffset[c] = masks;
      if (full[c]) masks += blocks;
    }
    if (elems * sizeof(std::int16_t) > kMaxStoreBytes || !FirstDcScansHoldTheirBlocks(m_F)) {
      return false;
    }

    // The Huffman decoders, built once per table definition that a scan uses.
    m_Decoders.clear();
    m_Decoders.resize(m_F.tables.size());
    auto build = [&](int index, bool dc) {
      if (index < 0 || static_cast<std::size_t>(index) >= m_F.tables.size()) return false;
      auto& d = m_Decoders[static_cast<std::size_t>(index)];
      if (d) return true;
      d = std::make_unique<HuffmanDecoder>();
      return d->Build(m_F.tables[static_cast<std::size_t>(index)], dc);
    };
    m_Scans.clear();
    m_Refine.clear();
    m_Refine.resize(m_F.tables.size());
    for (const ProgressiveScan& s : m_F.scans) {
      const bool dc = s.ss == 0;
      for (int i = 0; i < s.count; ++i) {
        // Every table a scan decodes with must be one libjpeg builds, whether
        // or not the scan is decoded here.
        if (dc && s.ah == 0 && !build(s.dcTable[i], true)) return false;
        if (!dc && !build(s.acTable[i], false)) return false;
      }
      if (!dc && !full[s.comp[0]]) continue;
      if (!dc && s.ah != 0) {
        auto& refine = m_Refine[static_cast<std::size_t>(s.acTable[0])];
        if (!refine) {
          refine = std::make_unique<RefineTable>(
              MakeRefineTable(*m_Decoders[static_cast<std::size_t>(s.acTable[0])]));
        }
      }
      m_Scans.push_back(&s);
    }
    const int scans = static_cast<int>(m_Scans.size());
    m_Progress = std::make_unique<std::atomic<int>[]>(static_cast<std::size_t>(scans));
    m_Points.assign(static_cast<std::size_t>(scans) * static_cast<std::size_t>(m_Bands), {});
    // An AC scan's index pass reads the nonzero sets that the AC scans of its
    // component before it left; the DC scans read none.
    m_After.assign(static_cast<std::size_t>(scans), -1);
    for (int j = 0; j < scans; ++j) {
      m_Progress[static_cast<std::size_t>(j)].store(0);
      if (m_Scans[j]->ss == 0) continue;
      for (int k = j - 1; k >= 0; --k) {
        if (m_Scans[k]->ss != 0 && m_Scans[k]->comp[0] == m_Scans[j]->comp[0]) {
          m_After[static_cast<std::size_t>(j)] = k;
          break;
        }
      }
    }

    // The store is zeroed band by band by the decode pass (its pages are
    // touched first there, and a band is then in the cache when its scans
    // are decoded); the nonzero sets here, on the threads.
    if (m_S.m_StoreElems < elems) {
      m_S.m_Store.reset();
      m_S.m_Store.reset(new std::int16_t[elems]);
      m_S.m_StoreElems = elems;
    }
    if (m_S.m_Masks.size() < masks) m_S.m_Masks.resize(masks);
    m_S.m_StoreUsed = std::max(m_S.m_StoreUsed, static_cast<std::size_t>(elems));
    m_S.m_MasksUsed = std::max(m_S.m_MasksUsed, static_cast<std::size_t>(masks));
    for (int c = 0; c < m_F.components; ++c) {
      m_Base[c] = m_S.m_Store.get() + offset[c];
      m_MaskBase[c] = full[c] ? m_S.m_Masks.data() + maskOffset[c] : &m_NoMask;
      m_MaskStride[c] = full[c] ? 1 : 0;
    }
    std::uint64_t* maskData = m_S.m_Masks.data();
    run(m_Threads, [&](int t) {
      const std::uint64_t from = masks * static_cast<std::uint64_t>(t) / m_Threads;
      const std::uint64_t to = masks * static_cast<std::uint64_t>(t + 1) / m_Threads;
      std::fill(maskData + from, maskData + to, 0);
    });
    return true;
  }

  // Decodes every scan; band(b) is called once band b's blocks are complete.
  // The index pass of each scan is one job, each band's decode another.
  bool Decode(const RunTasks& run, const std::function<bool(int)>& band) {
    const int scans = static_cast<int>(m_Scans.size());
    const int jobs = scans + m_Bands;
    std::atomic<int> next{0};
    m_Failed.store(false);
    run(m_Threads, [&](int) {
      for (;;) {
        const int j = next.fetch_add(1);
        if (j >= jobs) return;
        if (j < scans) {
          if (!m_Failed.load(std::memory_order_relaxed) && !IndexScan(j)) m_Failed.store(true);
          Publish(j, kDone);
        } else if (!m_Failed.load(std::memory_order_relaxed)) {
          if (!DecodeBand(j - scans) || !band(j - scans)) m_Failed.store(true);
        }
      }
    });
    return !m_Failed.load();
  }

  int Bands() const { return m_Bands; }
  // The MCU rows [BandStart(b), BandStart(b + 1)) make band b.
  int BandStart(int b) const { return m_F.mcusY * b / m_Bands; }

  const std::int16_t* Block(int c, int row, int col) const {
    return m_Base[c] +
           (static_cast<std::size_t>(row) * static_cast<std::size_t>(m_F.comp[c].gridW) +
            static_cast<std::size_t>(col)) *
               static_cast<std::size_t>(m_Stride[c]);
  }

 private:
  void Publish(int scan, int bands) {
    std::atomic<int>& p = m_Progress[static_cast<std::size_t>(scan)];
    p.store(bands, std::memory_order_release);
    p.notify_all();
  }
  // Waits until the index pass of scan has passed `bands` bands (or ended).
  bool WaitFor(int scan, int bands) {
    std::atomic<int>& p = m_Progress[static_cast<std::size_t>(scan)];
    int seen = p.load(std::memory_order_acquire);
    while (seen < bands) {
      p.wait(seen, std::memory_order_acquire);
      seen = p.load(std::memory_order_acquire);
    }
    return !m_Failed.load(std::memory_order_relaxed);
  }

  ScanPoint& Point(int scan, int b) {
    return m_Points[static_cast<std::size_t>(scan) * static_cast<std::size_t>(m_Bands) +
                    static_cast<std::size_t>(b)];
  }

  // The index pass of scan j: every band in turn, each once the AC scan
  // before it of its component has passed it; then the end of the data.
  bool IndexScan(int j) {
    const ProgressiveScan& s = *m_Scans[j];
    const std::uint8_t* begin = m_Jpeg + s.begin;
    const std::uint8_t* end = m_Jpeg + s.end;
    ScanPoint at;
    at.br.Init(begin, end);
    const int after = m_After[static_cast<std::size_t>(j)];
    for (int b = 0; b < m_Bands; ++b) {
      if (after >= 0 && !WaitFor(after, b + 1)) return false;
      Point(j, b) = at;
      if (!RunBand<Pass::kIndex>(j, b, at)) return false;
      // The last band ends inside the data's last byte: no bits taken from
      // beyond it, no whole byte left over.
      if (b + 1 == m_Bands) {
        const std::uint64_t bits = DataBits(begin, end);
        const std::uint64_t pos = at.br.Position();
        if (pos > bits || bits - pos >= 8) return false;
      }
      Publish(j, b + 1);
    }
    return true;
  }

  // Band b of every scan, in scan order, from where the index pass found
  // each to start.
  bool DecodeBand(int b) {
    const int scans = static_cast<int>(m_Scans.size());
    for (int j = 0; j < scans; ++j) {
      if (!WaitFor(j, b + 1)) return false;
    }
    const int y0 = BandStart(b);
    const int y1 = BandStart(b + 1);
    for (int c = 0; c < m_F.components; ++c) {
      const FrameComponent& pc = m_F.comp[c];
      const auto rowElems =
          static_cast<std::size_t>(pc.gridW) * static_cast<std::size_t>(m_Stride[c]);
      std::memset(MutableBlock(c, y0 * pc.v, 0), 0,
                  static_cast<std::size_t>((y1 - y0) * pc.v) * rowElems * sizeof(std::int16_t));
    }
    for (int j = 0; j < scans; ++j) {
      ScanPoint at = Point(j, b);
      if (!RunBand<Pass::kDecode>(j, b, at)) return false;
    }
    return true;
  }

  std::int16_t* MutableBlock(int c, int row, int col) const {
    return const_cast<std::int16_t*>(Block(c, row, col));
  }

  // Decodes (or indexes) band b of scan j from `at`, leaving `at` where the
  // band ends, with the copy of the loops the kernel table chose; the one
  // for bit deposit is compiled for the instructions it needs.
  template <Pass P>
  bool RunBand(int j, int b, ScanPoint& at) {
    switch (m_Loops) {
#if defined(__x86_64__)
      case ScanLoops::kBitDeposit:
        return RunBandBitDeposit<P>(j, b, at);
#endif
#if defined(__SSE2__)
      case ScanLoops::kSse2:
        return RunBandWith<P, ScanLoops::kSse2>(j, b, at);
#endif
      default:
        return RunBandWith<P, ScanLoops::kPlain>(j, b, at);
    }
  }
#if defined(__x86_64__)
  template <Pass P>
  __attribute__((target("popcnt,bmi2"))) bool RunBandBitDeposit(int j, int b, ScanPoint& at) {
    return RunBandWith<P, ScanLoops::kBitDeposit>(j, b, at);
  }
#endif
  template <Pass P, ScanLoops L>
  ORVEX_DECODE_INLINE bool RunBandWith(int j, int b, ScanPoint& at) {
    const ProgressiveScan& s = *m_Scans[j];
    BitReader br = at.br;  // a local copy lives in registers
    bool bad = false;
    bool ok = false;
    if (s.ss == 0) {
      ok = s.ah == 0 ? DcFirst<P>(j, b, br, bad, at.last) : DcRefine<P>(j, b, br, bad);
    } else {
      ok = s.ah == 0 ? AcFirst<P>(j, b, br, bad, at.eobrun)
                     : AcRefine<P, L>(j, b, br, bad, at.eobrun);
    }
    at.br = br;
    return ok && !bad;
  }

  // Runs op(reader, block, place in scan) over scan j's blocks of band b in
  // coding order. In the decode pass a block is its coefficients in the
  // store; in the index pass it is its word of nonzero coefficients (one
  // word that nothing reads for a component without AC scans).
  template <Pass P, typename Op>
  ORVEX_DECODE_INLINE bool ForBand(int j, int b, BitReader& br, const bool& bad, Op&& op) {
    if constexpr (P == Pass::kDecode) {
      return ForBandIn(j, b, br, bad, m_Base, m_Stride, op);
    } else {
      return ForBandIn(j, b, br, bad, m_MaskBase, m_MaskStride, op);
    }
  }
  template <typename T, typename Op>
  ORVEX_DECODE_INLINE bool ForBandIn(int j, int b, BitReader& br, const bool& bad,
                                     const std::array<T*, 3>& base,
                                     const std::array<int, 3>& stride, Op& op) {
    const ProgressiveScan& s = *m_Scans[j];
    const int y0 = BandStart(b);
    const int y1 = BandStart(b + 1);
    auto at = [&](int c, int row, int col) {
      return base[c] +
             (static_cast<std::size_t>(row) * static_cast<std::size_t>(m_F.comp[c].gridW) +
              static_cast<std::size_t>(col)) *
                 static_cast<std::size_t>(stride[c]);
    };
    if (s.count == 1) {
      const int c = s.comp[0];
      const FrameComponent& pc = m_F.comp[c];
      const int r1 = std::min(y1 * pc.v, pc.blocksH);
      const auto step = static_cast<std::size_t>(stride[c]);
      for (int r = y0 * pc.v; r < r1; ++r) {
        T* block = at(c, r, 0);
        for (int col = 0; col < pc.blocksW; ++col, block += step) {
          if (!op(br, block, 0)) return false;
        }
        if (bad) return false;
      }
      return true;
    }
    for (int my = y0; my < y1; ++my) {
      for (int mx = 0; mx < m_F.mcusX; ++mx) {
        for (int i = 0; i < s.count; ++i) {
          const int c = s.comp[i];
          const FrameComponent& pc = m_F.comp[c];
          for (int by = 0; by < pc.v; ++by) {
            for (int bx = 0; bx < pc.h; ++bx) {
              if (!op(br, at(c, my * pc.v + by, mx * pc.h + bx), i)) return false;
            }
          }
        }
      }
      if (bad) return false;
    }
    return true;
  }

  template <Pass P>
  ORVEX_DECODE_INLINE bool DcFirst(int j, int b, BitReader& br, bool& bad,
                                   std::array<std::int64_t, 3>& sums) {
    const ProgressiveScan& s = *m_Scans[j];
    std::array<const HuffmanDecoder*, 3> dc{};
    for (int i = 0; i < s.count; ++i)
      dc[i] = m_Decoders[static_cast<std::size_t>(s.dcTable[i])].get();
    std::array<std::int64_t, 3> last = sums;
    const int al = s.al;
    const bool ok =
        ForBand<P>(j, b, br, bad, [&](BitReader& r, auto* coef, int i) ORVEX_DECODE_LAMBDA {
          r.Fill();
          const std::uint32_t e = dc[i]->fast[r.Peek(kLookBits)];
          int diff;
          if (e & 0xFF) {
            r.Skip(static_cast<int>(e & 0xFF));
            diff = static_cast<std::int16_t>(e >> 16);
          } else {
            const int n = SlowSymbol(r, *dc[i], bad);
            diff = n == 0 ? 0 : Extend(r.Get(n), n);
          }
          // libjpeg keeps the sums in an int and refuses a file that overflows it.
          last[i] += diff;
          if (last[i] > INT_MAX || last[i] < INT_MIN) return false;
          if constexpr (P == Pass::kDecode) {
            coef[0] = static_cast<std::int16_t>(static_cast<std::uint32_t>(last[i]) << al);
          }
          return true;
        });
    sums = last;
    return ok;
  }

  template <Pass P>
  ORVEX_DECODE_INLINE bool DcRefine(int j, int b, BitReader& br, bool& bad) {
    const auto bit = static_cast<std::int16_t>(1 << m_Scans[j]->al);
    return ForBand<P>(j, b, br, bad, [&](BitReader& r, auto* coef, int) ORVEX_DECODE_LAMBDA {
      r.Fill();
      if constexpr (P == Pass::kDecode) {
        if (r.Get(1) != 0) coef[0] = static_cast<std::int16_t>(coef[0] | bit);
      } else {
        r.Skip(1);
      }
      return true;
    });
  }

  template <Pass P>
  ORVEX_DECODE_INLINE bool AcFirst(int j, int b, BitReader& br, bool& bad, std::uint32_t& run) {
    const ProgressiveScan& s = *m_Scans[j];
    const HuffmanDecoder& h = *m_Decoders[static_cast<std::size_t>(s.acTable[0])];
    const int ss = s.ss;
    const int se = s.se;
    const int al = s.al;
    std::uint32_t eobrun = run;
    const bool ok =
        ForBand<P>(j, b, br, bad, [&](BitReader& r, auto* coef, int) ORVEX_DECODE_LAMBDA {
          if (eobrun > 0) {
            --eobrun;
            return true;
          }
          int k = ss;
          while (k <= se) {
            r.Fill();
            const std::uint32_t e = h.fast[r.Peek(kLookBits)];
            int value;
            if ((e & 0xFF) != 0 && (e & 0xFF00) != 0) {
              r.Skip(static_cast<int>(e & 0xFF));
              value = static_cast<std::int16_t>(e >> 16);
              if (value == 0) {  // sixteen zeros
                k += 16;
                continue;
              }
              k += static_cast<int>((e >> 8) & 0xFF) - 1;
            } else {
              const int sym = SlowSymbol(r, h, bad);
              const int zeros = sym >> 4;
              const int n = sym & 15;
              if (n == 0) {
                if (zeros == 15) {
                  k += 16;
                  continue;
                }
                eobrun = 1u << zeros;
                if (zeros != 0) eobrun += static_cast<std::uint32_t>(r.Get(zeros));
                --eobrun;
                break;
              }
              k += zeros;
              value = Extend(r.Get(n), n);
            }
            // libjpeg would write past the band, into another scan's coefficient.
            if (k > se) return false;
            if constexpr (P == Pass::kDecode) {
              coef[k] = static_cast<std::int16_t>(static_cast<std::uint32_t>(value) << al);
            } else {
              *coef |= std::uint64_t{1} << k;
            }
            ++k;
          }
          return true;
        });
    run = eobrun;
    return ok;
  }

  template <Pass P, ScanLoops L>
  ORVEX_DECODE_INLINE bool AcRefine(int j, int b, BitReader& br, bool& bad, std::uint32_t& run) {
    const ProgressiveScan& s = *m_Scans[j];
    const HuffmanDecoder& h = *m_Decoders[static_cast<std::size_t>(s.acTable[0])];
    const RefineTable& t = *m_Refine[static_cast<std::size_t>(s.acTable[0])];
    const int ss = s.ss;
    const int se = s.se;
    const int p1 = 1 << s.al;
    const int m1 = -p1;
    // The band's coefficients from Ss up (zigzag order, a bit each).
    const std::uint64_t band = (se == 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (se + 1)) - 1) &
                               ~((std::uint64_t{1} << ss) - 1);
    std::uint32_t eobrun = run;
    // A correction bit for each coefficient in `targets` (nonzero ones, in
    // order): a set bit adds to the magnitude when that bit is not yet set.
    // The index pass only steps over them.
    auto correct = [&](BitReader& r, auto* coef, std::uint64_t targets) ORVEX_DECODE_LAMBDA {
      if constexpr (P == Pass::kIndex) {
        SkipBits(r, __builtin_popcountll(targets));
      } else {
        while (targets != 0) {
          // Up to 32 bits at once (the buffer holds that many), the first one
          // for the lowest target, taken off the top of a word.
          r.Fill();
          const int n = std::min(__builtin_popcountll(targets), 32);
          std::uint32_t bits = r.Peek(n) << (32 - n);
          r.Skip(n);
          for (int i = 0; i < n; ++i) {
            const int at = __builtin_ctzll(targets);
            targets &= targets - 1;
            // Without branches: the bits are as good as random.
            const int c = coef[at];
            const int apply = static_cast<int>(bits >> 31) & static_cast<int>((c & p1) == 0);
            bits <<= 1;
            coef[at] = static_cast<std::int16_t>(c + ((c >= 0 ? p1 : m1) & -apply));
          }
        }
      }
    };
    const bool ok =
        ForBand<P>(j, b, br, bad, [&](BitReader& r, auto* coef, int) ORVEX_DECODE_LAMBDA {
          std::uint64_t nonzero;
          if constexpr (P == Pass::kDecode) {
            nonzero = NonzeroMask<L>(coef) & band;
          } else {
            nonzero = *coef & band;
          }
          std::uint64_t from = band;  // the coefficients not yet passed
          if (eobrun == 0) {
            for (;;) {
              r.Fill();
              const std::uint32_t e = t[r.Peek(kLookBits)];
              std::uint64_t zeros;  // 1 << the zero coefficients to pass
              int value;            // the new coefficient, 0 for none
              if ((e & 0xFF) != 0) {
                r.Skip(static_cast<int>(e & 0xFF));
                if ((e & kRefineEnd) != 0) {
                  eobrun = e >> 16;
                  break;
                }
                zeros = e >> 16;
                value = (e & kRefineNew) == 0 ? 0 : ((e & kRefineNegative) != 0 ? m1 : p1);
              } else {
                const int sym = SlowSymbol(r, h, bad);
                const int run = sym >> 4;
                value = sym & 15;
                if (value != 0) {
                  if (value != 1) return false;  // libjpeg warns
                  value = r.Get(1) != 0 ? p1 : m1;
                } else if (run != 15) {
                  eobrun = 1u << run;
                  if (run != 0) eobrun += static_cast<std::uint32_t>(r.Get(run));
                  break;
                }
                zeros = std::uint64_t{1} << run;
              }
              const std::uint64_t next =
                  NthSetBitMask<L == ScanLoops::kBitDeposit>(~nonzero & from, zeros);
              if (next == 0) {
                if (value != 0) return false;  // past the band
                correct(r, coef, nonzero & from);
                from = 0;
                break;
              }
              correct(r, coef, nonzero & from & (next - 1));
              if (value != 0) {
                if constexpr (P == Pass::kDecode) {
                  coef[__builtin_ctzll(next)] = static_cast<std::int16_t>(value);
                } else {
                  *coef |= next;
                }
              }
              from &= ~(next | (next - 1));
              if (from == 0) break;
            }
          }
          if (eobrun > 0) {
            correct(r, coef, nonzero & from);
            --eobrun;
          }
          return true;
        });
    run = eobrun;
    return ok;
  }

  // Bit k set for each nonzero coefficient coef[k].
  template <ScanLoops L>
  static ORVEX_DECODE_INLINE std::uint64_t NonzeroMask(const std::int16_t* coef) {
#if defined(__SSE2__)
    if constexpr (L != ScanLoops::kPlain) return NonzeroMaskSse2(coef);
#endif
    return NonzeroMaskPlain(coef);
  }

  const Frame& m_F;
  const unsigned char* m_Jpeg;
  ProgressiveStore& m_S;
  int m_Threads = 1;
  int m_Bands = 1;
  std::array<int, 3> m_Stride{};
  std::array<std::int16_t*, 3> m_Base{};
  std::array<std::uint64_t*, 3> m_MaskBase{};
  std::array<int, 3> m_MaskStride{};
  std::uint64_t m_NoMask = 0;             // the word of every block without a nonzero set
  ScanLoops m_Loops = ScanLoops::kPlain;  // the copy of the scan loops that runs
  std::vector<std::unique_ptr<HuffmanDecoder>> m_Decoders;
  std::vector<std::unique_ptr<RefineTable>> m_Refine;  // per table a refinement scan uses
  std::vector<const ProgressiveScan*> m_Scans;         // the scans decoded here
  std::vector<int> m_After;         // per decoded scan: the AC scan whose sets it reads, or -1
  std::vector<ScanPoint> m_Points;  // per decoded scan and band
  std::unique_ptr<std::atomic<int>[]> m_Progress;  // per decoded scan: bands indexed
  std::atomic<bool> m_Failed{false};
};

// The progressive decoder as the picture driver's entropy back-end: each band
// of MCU rows is transformed by the job that decoded it, as soon as every
// scan has been decoded there.
class ProgressiveEntropy final : public EntropyBackEnd {
 public:
  ProgressiveEntropy(const Frame& f, const unsigned char* jpeg, ProgressiveStore& s, int threads,
                     const RunTasks& run)
      : m_F(f), m_Decoder(f, jpeg, s, Kernels().scanLoops), m_Threads(threads), m_Run(run) {}

  bool Prepare(const std::array<bool, 3>& full) override {
    m_Full = full;
    return m_Decoder.Prepare(full, m_Threads, m_Threads * kBandsPerThread, m_Run);
  }

  bool Decode(TransformStage& transform) override {
    return m_Decoder.Decode(m_Run, [&](int b) {
      const int y0 = m_Decoder.BandStart(b);
      const int y1 = m_Decoder.BandStart(b + 1);
      std::int16_t block[64];
      for (int c = 0; c < m_F.components; ++c) {
        const FrameComponent& pc = m_F.comp[c];
        const int r1 = std::min(y1 * pc.v, pc.blocksH);
        for (int r = y0 * pc.v; r < r1; ++r) {
          for (int col = 0; col < pc.blocksW; ++col) {
            const std::int16_t* coef = m_Decoder.Block(c, r, col);
            if (m_Full[c]) {
              // The store keeps zigzag order; the transform reads natural order.
              for (int k = 0; k < 64; ++k) block[kNaturalOrder[k]] = coef[k];
              coef = block;
            }
            transform.Block(c, r, col, coef, !m_Full[c]);
          }
        }
      }
      return transform.InRange();
    });
  }

  void Run(Stage /*stage*/, int count, const std::function<void(int)>& task) override {
    m_Run(count, task);
  }
  int ColourBandsPerThread() const override { return 2; }

 private:
  const Frame& m_F;
  ProgressiveDecoder m_Decoder;
  int m_Threads;
  const RunTasks& m_Run;
  std::array<bool, 3> m_Full{};
};

}  // namespace

bool ProgressiveDecodable(const unsigned char* jpeg, std::size_t size) {
  Frame f;
  return ReadFrame(jpeg, size, FrameKind::kProgressive, f);
}

bool PlanProgressiveDecode(const unsigned char* jpeg, std::size_t size, const JpegLayout& layout,
                           int denominator, ProgressivePlan& out) {
  if (denominator != 1 && denominator != 2 && denominator != 4 && denominator != 8) return false;
  Frame f;
  if (!ReadFrame(jpeg, size, layout, FrameKind::kProgressive, f)) return false;
  std::array<ComponentPlan, 3> plan{};
  if (!PlanComponents(f, denominator, plan) || !FirstDcScansHoldTheirBlocks(f)) return false;
  ProgressivePlan p;
  for (int c = 0; c < f.components; ++c) {
    const FrameComponent& pc = f.comp[c];
    const std::uint64_t blocks =
        static_cast<std::uint64_t>(pc.gridW) * static_cast<std::uint64_t>(pc.gridH);
    p.full[c] = plan[c].size > 1;
    // A full component's 64 coefficients and its word of nonzero ones; the
    // others' DC.
    p.storeBytes += blocks * (p.full[c] ? 64 * sizeof(std::int16_t) + sizeof(std::uint64_t)
                                        : sizeof(std::int16_t));
  }
  if (p.storeBytes > kMaxStoreBytes) return false;
  out = p;
  return true;
}

bool ProgressiveDecodePicture(const unsigned char* jpeg, std::size_t size, int denominator,
                              const PixelTarget& target, int threads, const RunTasks& run,
                              const JpegLayout* layout) {
  if (denominator != 1 && denominator != 2 && denominator != 4 && denominator != 8) return false;
  Frame f;
  const bool read = layout != nullptr ? ReadFrame(jpeg, size, *layout, FrameKind::kProgressive, f)
                                      : ReadFrame(jpeg, size, FrameKind::kProgressive, f);
  if (!read) return false;
  threads = std::max(threads, 1);
  ScratchLease lease(kRetainPlaneBytes);
  Scratch& s = *lease;
  ProgressiveEntropy entropy(f, jpeg, s.Part<ProgressiveStore>(), threads, run);
  return DecodePicture(f, denominator, target, threads, entropy, s);
}

bool ProgressiveCoefficients(const unsigned char* jpeg, std::size_t size, int threads,
                             const RunTasks& run, Frame& frame,
                             std::vector<std::vector<std::int16_t>>& coefficients,
                             const DecodeKernels* kernels) {
  Frame f;
  if (!ReadFrame(jpeg, size, FrameKind::kProgressive, f)) return false;
  ScratchLease lease(kRetainPlaneBytes);
  ProgressiveDecoder decoder(f, jpeg, (*lease).Part<ProgressiveStore>(),
                             (kernels != nullptr ? *kernels : Kernels()).scanLoops);
  if (!decoder.Prepare({true, true, true}, threads, threads * kBandsPerThread, run)) return false;
  if (!decoder.Decode(run, [](int) { return true; })) return false;
  coefficients.assign(static_cast<std::size_t>(f.components), {});
  for (int c = 0; c < f.components; ++c) {
    const FrameComponent& pc = f.comp[c];
    const std::size_t blocks = static_cast<std::size_t>(pc.gridW) * pc.gridH;
    const std::int16_t* zigzag = decoder.Block(c, 0, 0);
    coefficients[c].assign(blocks * 64, 0);
    for (std::size_t b = 0; b < blocks; ++b) {
      for (int k = 0; k < 64; ++k) coefficients[c][b * 64 + kNaturalOrder[k]] = zigzag[b * 64 + k];
    }
  }
  frame = std::move(f);
  return true;
}

std::vector<std::size_t> ProgressiveScanBytes(const unsigned char* jpeg, std::size_t size) {
  Frame f;
  std::vector<std::size_t> bytes;
  if (!ReadFrame(jpeg, size, FrameKind::kProgressive, f)) return bytes;
  for (const ProgressiveScan& s : f.scans) bytes.push_back(s.end - s.begin);
  return bytes;
}

}  // namespace decode
