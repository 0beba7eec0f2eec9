// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/SplitEntropy.h"

#include <sys/mman.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>

#include "decode/EntropyDecoder.h"
#include "decode/Picture.h"
#include "decode/Plan.h"
#include "decode/Scratch.h"
#include "decode/Transform.h"

namespace decode {
namespace {

// A chunk remembers where its blocks start over this many data bits from its
// beginning; its left neighbour must come into step within them. Measured on
// photos: well under 32,000 bits even for 4:2:0 at quality 95.
constexpr std::uint64_t kWindowBits = std::uint64_t{1} << 20;
// The start positions of a chunk's latest blocks kept for the end check.
constexpr std::uint64_t kRingBlocks = 64;
// Pages of stores kept for the next picture beyond this are freed (bytes):
// enough for a 24 MP picture at full size or a 50 MP one fitted.
constexpr std::uint64_t kRetainStoreBytes = std::uint64_t{128} << 20;
// Sample planes kept for the next picture beyond this are freed (bytes).
// Enough for a 50 MP picture at full size (which would otherwise fault in
// 75 MB of fresh pages on every showing).
constexpr std::size_t kRetainPlaneBytes = std::size_t{96} << 20;
// Blocks of a chunk's decoding that may hold an undecodable code (all of them
// outside the true decoding) before the chunk gives up.
constexpr std::size_t kMaxBadBlocks = 4096;
// Coefficients (16-bit) per store page.
constexpr int kPageShift = 16;
constexpr std::size_t kPageElems = std::size_t{1} << kPageShift;

// A block in a compact store: its DC (a chunk's running sum), its count of
// AC coefficients, then each as one 32-bit word value * 64 + position (see
// DecodeBlock). Most coefficients of a photo are zero, so a block takes a
// fraction of 64 values, which keeps the stores small and saves clearing 128
// bytes a block.
// Offsets of compact blocks charged to the budget in steps of this many.
constexpr std::size_t kOffsetStep = kPageElems / 2;
// Offset tables kept for the next picture beyond this are freed (entries).
constexpr std::size_t kRetainOffsets = std::size_t{4} << 20;

// Store pages come straight from the system, not from the C library's heap:
// they are made on the worker threads, and what a thread frees there stays
// in that thread's heap (resident) however it is trimmed, while an unmapped
// page is given back at once.
struct PageUnmap {
  void operator()(std::int16_t* page) const { munmap(page, kPageElems * sizeof(std::int16_t)); }
};
using StorePage = std::unique_ptr<std::int16_t[], PageUnmap>;

StorePage MapPage() {
  void* p = mmap(nullptr, kPageElems * sizeof(std::int16_t), PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return StorePage(p == MAP_FAILED ? nullptr : static_cast<std::int16_t*>(p));
}

// Blocks of one component in decoding order, in pages that are kept from one
// picture to the next (fresh memory costs page faults that would dwarf the
// decoding itself): either only the DC of each block (a component whose
// transform is 1x1) or compact blocks found through a table of offsets.
class BlockStore {
 public:
  void Reset(bool compact) {
    m_Touched = true;
    m_Compact = compact;
    m_Used = 0;
    m_Cursor = 0;
    m_Offsets.clear();
  }
  bool compact() const { return m_Compact; }

  // DC-only stores: the slot of block i, allocating its page against budget
  // (in elements); null when the budget is spent.
  std::int16_t* DcSlot(std::uint64_t i, std::atomic<std::int64_t>& budget) {
    const std::uint64_t page = i >> kPageShift;
    if (page >= m_Used && !Allocate(page, budget)) return nullptr;
    return m_Pages[page].get() + (i & (kPageElems - 1));
  }
  std::int16_t DcAt(std::uint64_t i) const {
    return m_Pages[i >> kPageShift].get()[i & (kPageElems - 1)];
  }

  // Compact stores: room for the next block (kCompactMax elements), which
  // Commit then closes; null when the budget is spent.
  std::int16_t* Reserve(std::atomic<std::int64_t>& budget) {
    if ((m_Cursor & (kPageElems - 1)) + kCompactMax > kPageElems) {
      m_Cursor = (m_Cursor | (kPageElems - 1)) + 1;  // the start of the next page
    }
    const std::uint64_t page = m_Cursor >> kPageShift;
    if (page >= m_Used && !Allocate(page, budget)) return nullptr;
    if (m_Offsets.size() % kOffsetStep == 0 &&
        budget.fetch_sub(static_cast<std::int64_t>(kPageElems)) <
            static_cast<std::int64_t>(kPageElems)) {
      return nullptr;
    }
    m_Offsets.push_back(static_cast<std::uint32_t>(m_Cursor));
    return m_Pages[page].get() + (m_Cursor & (kPageElems - 1));
  }
  void Commit(int elements) { m_Cursor += static_cast<std::uint64_t>(elements); }
  std::int16_t* BlockAt(std::uint64_t i) const {
    const std::uint64_t o = m_Offsets[i];
    return m_Pages[o >> kPageShift].get() + (o & (kPageElems - 1));
  }

  std::uint64_t PagesHeld() const { return m_Pages.size(); }
  bool Touched() const { return m_Touched; }
  void TrimTo(std::uint64_t pages) {
    if (m_Pages.size() > pages) m_Pages.resize(pages);
    if (m_Offsets.capacity() > kRetainOffsets) std::vector<std::uint32_t>().swap(m_Offsets);
  }
  // Keeps only what the decode since the last call used, its pages (and a
  // quarter more, as the next picture of the same size may hold more
  // coefficients) and its table of offsets; a store no decode used since
  // then is emptied.
  void TrimToUse() {
    if (!m_Touched) m_Used = 0;
    TrimTo(m_Used + m_Used / 4);
    if (!m_Touched || m_Offsets.capacity() > 2 * m_Offsets.size() + kOffsetStep) {
      std::vector<std::uint32_t>().swap(m_Offsets);
    }
    m_Touched = false;
  }

 private:
  bool Allocate(std::uint64_t page, std::atomic<std::int64_t>& budget) {
    if (budget.fetch_sub(static_cast<std::int64_t>(kPageElems)) <
        static_cast<std::int64_t>(kPageElems)) {
      return false;
    }
    if (page >= m_Pages.size()) m_Pages.resize(page + 1);
    if (!m_Pages[page]) m_Pages[page] = MapPage();
    if (!m_Pages[page]) return false;
    m_Used = page + 1;
    return true;
  }

  std::vector<StorePage> m_Pages;
  std::vector<std::uint32_t> m_Offsets;  // compact: element offset of each block
  bool m_Compact = false;
  std::uint64_t m_Used = 0;    // pages counted against this decode's budget
  std::uint64_t m_Cursor = 0;  // compact: the next free element
  bool m_Touched = false;      // a decode used the store since the last trim
};

// Expands a compact block into 64 coefficients in natural order (block[0]
// left to the caller); false when the block has no AC coefficient at all.
// rows receives which rows hold coefficients, as ScaledIdct::Run takes them
// (row 0 always marked, for the DC).
inline bool ExpandCompact(const std::int16_t* stored, std::int16_t* block, std::uint32_t& rows) {
  const int n = stored[1];
  if (n == 0) return false;
  std::memset(block + 1, 0, 63 * sizeof(std::int16_t));
  const std::int16_t* words = stored + kCompactHead;
  std::uint32_t used = 1;
  for (int i = 0; i < n; ++i) {
    std::int32_t word;
    std::memcpy(&word, words + 2 * i, sizeof word);
    const int index = word & 63;
    block[index] = static_cast<std::int16_t>(word >> 6);
    const std::uint32_t row = std::uint32_t{1} << (index >> 3);
    used |= (index & 4) != 0 ? row | (row << 8) : row;
  }
  rows = used;
  return true;
}

std::uint64_t ThreadCpuNs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000000000u +
         static_cast<std::uint64_t>(ts.tv_nsec);
}

std::uint64_t WallNs() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

// Runs one phase's tasks, timing them when stats are asked for.
class PhaseRunner {
 public:
  PhaseRunner(const RunTasks& run, SplitStats* stats) : m_Run(run), m_Stats(stats) {}
  void operator()(SplitPhase phase, int count, const std::function<void(int)>& task) const {
    if (m_Stats == nullptr) {
      m_Run(count, task);
      return;
    }
    SplitStats::Phase& p = m_Stats->phases[static_cast<int>(phase)];
    std::atomic<std::uint64_t> cpu{0};
    std::atomic<std::uint64_t> most{0};
    const std::uint64_t w0 = WallNs();
    m_Run(count, [&](int i) {
      const std::uint64_t c0 = ThreadCpuNs();
      task(i);
      const std::uint64_t used = ThreadCpuNs() - c0;
      cpu.fetch_add(used);
      std::uint64_t seen = most.load();
      while (used > seen && !most.compare_exchange_weak(seen, used)) {
      }
    });
    p.wallNs += WallNs() - w0;
    p.cpuNs += cpu.load();
    p.maxTaskNs = std::max(p.maxTaskNs, most.load());
    p.tasks += count;
  }
  // Times work done on the calling thread alone.
  template <typename Fn>
  auto Serial(SplitPhase phase, Fn&& fn) const {
    if (m_Stats == nullptr) return fn();
    SplitStats::Phase& p = m_Stats->phases[static_cast<int>(phase)];
    const std::uint64_t w0 = WallNs();
    const std::uint64_t c0 = ThreadCpuNs();
    auto result = fn();
    const std::uint64_t used = ThreadCpuNs() - c0;
    p.wallNs += WallNs() - w0;
    p.cpuNs += used;
    p.maxTaskNs = std::max(p.maxTaskNs, used);
    p.tasks += 1;
    return result;
  }

 private:
  const RunTasks& m_Run;
  SplitStats* m_Stats;
};

struct SyncRecord {
  std::uint64_t pos;                // data bits from the chunk's start
  std::uint64_t block;              // blocks the chunk had decoded before this one
  std::uint32_t bim;                // place of the block in its MCU
  std::array<std::uint16_t, 3> dc;  // the chunk's DC sums before this block
};

struct alignas(128) Chunk {
  const std::uint8_t* begin = nullptr;
  const std::uint8_t* end = nullptr;
  std::uint64_t bits = 0;    // data bits in [begin, end)
  std::uint64_t window = 0;  // records kept for blocks starting below this
  BitReader br;
  std::uint32_t bim = 0;
  std::uint64_t blocks = 0;
  std::array<std::uint64_t, 3> compBlocks{};
  std::vector<SyncRecord> records;
  std::vector<std::uint64_t> badBlocks;
  std::array<std::uint64_t, kRingBlocks> ring{};  // start of block i at ring[i % 64]
  bool failed = false;
  bool synced = false;  // with the next chunk
  std::uint64_t nextSyncBlock = 0;
  std::uint64_t nextSyncPos = 0;
  std::array<BlockStore, 3> store;
  // Set by the combining step.
  std::uint64_t firstOwned = 0;  // local index of the first block it owns
  std::uint64_t owned = 0;
  std::uint64_t globalStart = 0;  // global index of that block
  // Sums of the DC differences since the chunk's start, per component (modulo
  // 2^16, as libjpeg's 16-bit coefficients wrap); each block stores the sum
  // up to and including itself.
  std::array<std::uint16_t, 3> dcSum{};
  std::array<std::uint16_t, 3> nextSyncDc{};  // the next chunk's sums where they met
  // What turns a stored sum into the true DC value of an owned block.
  std::array<std::uint16_t, 3> dcOffset{};
};

// The split decoder's part of the scratch store: its chunks, their block
// stores among them.
struct SplitStore final : BackEndStore {
  static constexpr StorePart kPart = StorePart::kSplit;
  std::array<Chunk, kMaxChunks> chunks;

  // What the decode did not need goes (a smaller picture than the last lets
  // go of the larger one's memory), and of the rest no more than the bound
  // on what is kept.
  void Trim() override {
    std::uint64_t pages = 0;
    for (Chunk& ch : chunks) {
      bool used = false;
      for (BlockStore& s : ch.store) {
        used = used || s.Touched();
        s.TrimToUse();
        const std::uint64_t allowed = kRetainStoreBytes / (kPageElems * 2);
        if (pages + s.PagesHeld() > allowed) s.TrimTo(allowed > pages ? allowed - pages : 0);
        pages += s.PagesHeld();
      }
      if (!used) {
        std::vector<SyncRecord>().swap(ch.records);
        std::vector<std::uint64_t>().swap(ch.badBlocks);
      }
    }
  }
  void Release() override {
    for (Chunk& ch : chunks) {
      for (BlockStore& s : ch.store) {
        s.TrimToUse();
        s.TrimToUse();  // the second call finds it untouched
      }
      std::vector<SyncRecord>().swap(ch.records);
      std::vector<std::uint64_t>().swap(ch.badBlocks);
    }
  }
};

class SplitDecoder {
 public:
  SplitDecoder(const Frame& f, const std::uint8_t* data, std::size_t size, SplitStore& s)
      : m_Frame(f), m_Data(data), m_Size(size), m_Scratch(s) {}

  bool Prepare(const std::array<bool, 3>& full) {
    m_Full = full;
    for (int c = 0; c < m_Frame.components; ++c) {
      const auto d = static_cast<std::size_t>(m_Frame.comp[c].dcTable);
      const auto a = static_cast<std::size_t>(m_Frame.comp[c].acTable);
      if (d >= m_Frame.tables.size() || a >= m_Frame.tables.size()) return false;
      // Components that share a table share its decoder (the look-up tables
      // of the inner loop stay fewer in the cache).
      m_DcOf[c] = &m_Dc[c];
      m_AcOf[c] = &m_Ac[c];
      for (int e = 0; e < c; ++e) {
        if (m_Frame.comp[e].dcTable == m_Frame.comp[c].dcTable) m_DcOf[c] = m_DcOf[e];
        if (m_Frame.comp[e].acTable == m_Frame.comp[c].acTable) m_AcOf[c] = m_AcOf[e];
      }
      if (m_DcOf[c] == &m_Dc[c] && !m_Dc[c].Build(m_Frame.tables[d], true)) return false;
      if (m_AcOf[c] == &m_Ac[c] && !m_Ac[c].Build(m_Frame.tables[a], false)) return false;
      m_Nb[c] = m_Frame.BlocksOf(c);
      m_FirstBim[c] = -1;
    }
    for (int b = m_Frame.blocksPerMcu - 1; b >= 0; --b) m_FirstBim[m_Frame.blockComp[b]] = b;
    m_Total = m_Frame.TotalBlocks();
    std::uint64_t bytes = 0;
    for (int c = 0; c < m_Frame.components; ++c) {
      bytes += static_cast<std::uint64_t>(m_Frame.mcusX) * m_Frame.mcusY * m_Nb[c] *
               (m_Full[c] ? 128 : 2);
    }
    // The true decoding's blocks and a margin for the chunks' overlaps.
    const std::uint64_t budget =
        std::min<std::uint64_t>(kMaxStoreBytes, bytes * 2 + (std::uint64_t{64} << 20));
    if (bytes > budget) return false;
    m_Budget.store(static_cast<std::int64_t>(budget / 2));
    return true;
  }

  bool Entropy(const SplitOptions& options, const PhaseRunner& run, SplitStats* stats) {
    const std::size_t start = m_Frame.entropyStart;
    if (start >= m_Size) return false;
    // Where the data ends: the first marker after the scan header.
    {
      const int pieces = std::clamp(options.threads, 1, kMaxChunks);
      std::array<std::size_t, kMaxChunks> found{};
      run(SplitPhase::kScan, pieces, [&](int i) {
        const std::size_t from = start + (m_Size - start) * static_cast<std::size_t>(i) / pieces;
        const std::size_t to = start + (m_Size - start) * static_cast<std::size_t>(i + 1) / pieces;
        found[i] = FindMarker(from, to);
      });
      m_DataEnd = m_Size;
      for (int i = 0; i < pieces; ++i) {
        if (found[i] != m_Size) {
          m_DataEnd = found[i];
          break;
        }
      }
      if (m_DataEnd >= m_Size) return false;  // no marker: the file is cut short
      std::size_t m = m_DataEnd;
      while (m < m_Size && m_Data[m] == 0xFF) ++m;
      if (m >= m_Size || m_Data[m] != 0xD9) return false;  // only the end of the picture may follow
    }

    const std::size_t length = m_DataEnd - start;
    const std::size_t minChunk = std::max<std::size_t>(options.minChunkBytes, 64);
    const int wanted = std::clamp(options.threads, 1, kMaxChunks) *
                       std::clamp(options.chunksPerThread, 1, kMaxChunks);
    int n = static_cast<int>(std::min<std::size_t>(std::min(wanted, kMaxChunks),
                                                   std::max<std::size_t>(1, length / minChunk)));
    std::array<std::size_t, kMaxChunks + 1> edge{};
    edge[0] = start;
    for (int t = 1; t < n; ++t) {
      std::size_t e = start + length * static_cast<std::size_t>(t) / n;
      // Never between an 0xFF and its stuffed zero.
      while (e < m_DataEnd && m_Data[e - 1] == 0xFF) ++e;
      edge[t] = std::max(e, edge[t - 1]);
    }
    edge[n] = m_DataEnd;
    for (int t = 0; t < n; ++t) {
      if (edge[t + 1] <= edge[t]) return false;
    }
    m_Chunks = n;
    for (int t = 0; t < n; ++t) {
      Chunk& ch = m_Scratch.chunks[t];
      ch.begin = m_Data + edge[t];
      ch.end = m_Data + edge[t + 1];
    }

    run(SplitPhase::kDecode, n, [&](int t) { DecodeChunk(t); });
    if (n > 1) run(SplitPhase::kSync, n - 1, [&](int t) { SyncWithNext(t); });
    if (!run.Serial(SplitPhase::kCombine, [&] { return Combine(); })) return false;
    // The DC value before chunk t's first owned block is the true one before
    // it; its stored sums count from its start.
    std::array<std::uint16_t, 3> trueBefore{};
    std::array<std::uint16_t, 3> sumBefore{};
    for (int t = 0; t < n; ++t) {
      Chunk& ch = m_Scratch.chunks[t];
      for (int c = 0; c < m_Frame.components; ++c) {
        ch.dcOffset[c] = static_cast<std::uint16_t>(trueBefore[c] - sumBefore[c]);
        if (t + 1 < n) {
          trueBefore[c] = static_cast<std::uint16_t>(ch.dcSum[c] + ch.dcOffset[c]);
          sumBefore[c] = ch.nextSyncDc[c];
        }
      }
    }
    if (stats != nullptr) {
      stats->chunks = n;
      stats->syncBits.fill(0);
      for (int t = 1; t < n; ++t) stats->syncBits[t] = m_Scratch.chunks[t - 1].nextSyncPos;
    }
    return true;
  }

  // Calls fn(b, c, dc, stored) for every block of MCU mcu, in coding order:
  // dc is the block's true DC value, stored its compact block (see
  // ExpandCompact; its DC is a chunk's running sum) or null where only DC
  // values are stored.
  template <typename Fn>
  void ForMcu(std::uint64_t mcu, int& owner, Fn&& fn) const {
    const auto perMcu = static_cast<std::uint64_t>(m_Frame.blocksPerMcu);
    const std::uint64_t g0 = mcu * perMcu;
    std::uint64_t localMcu = 0;
    // Most MCUs lie inside one chunk's blocks: one division for all of them.
    while (owner + 1 < m_Chunks && g0 >= m_Scratch.chunks[owner + 1].globalStart) ++owner;
    while (owner > 0 && g0 < m_Scratch.chunks[owner].globalStart) --owner;
    const bool whole =
        owner + 1 >= m_Chunks || g0 + perMcu <= m_Scratch.chunks[owner + 1].globalStart;
    if (whole) {
      const Chunk& ch = m_Scratch.chunks[owner];
      localMcu = (g0 - ch.globalStart + ch.firstOwned) / perMcu;
    }
    for (int b = 0; b < m_Frame.blocksPerMcu; ++b) {
      const std::uint64_t g = g0 + static_cast<std::uint64_t>(b);
      if (!whole) {
        while (owner + 1 < m_Chunks && g >= m_Scratch.chunks[owner + 1].globalStart) ++owner;
        while (owner > 0 && g < m_Scratch.chunks[owner].globalStart) --owner;
        const Chunk& ch = m_Scratch.chunks[owner];
        localMcu = (g - ch.globalStart + ch.firstOwned) / perMcu;
      }
      const Chunk& ch = m_Scratch.chunks[owner];
      const int c = m_Frame.blockComp[b];
      const std::uint64_t ci = localMcu * static_cast<std::uint64_t>(m_Nb[c]) +
                               static_cast<std::uint64_t>(b - m_FirstBim[c]);
      const BlockStore& store = ch.store[c];
      const std::int16_t* stored = nullptr;
      std::uint16_t sum;
      if (store.compact()) {
        stored = store.BlockAt(ci);
        sum = static_cast<std::uint16_t>(stored[0]);
      } else {
        sum = static_cast<std::uint16_t>(store.DcAt(ci));
      }
      fn(b, c, static_cast<std::int16_t>(static_cast<std::uint16_t>(sum + ch.dcOffset[c])), stored);
    }
  }

  const Frame& frame() const { return m_Frame; }
  bool full(int c) const { return m_Full[c]; }

 private:
  std::size_t FindMarker(std::size_t from, std::size_t to) const {
    std::size_t i = from;
    while (i < to) {
      const void* hit = std::memchr(m_Data + i, 0xFF, to - i);
      if (hit == nullptr) return m_Size;
      i = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - m_Data);
      if (i + 1 >= m_Size || m_Data[i + 1] != 0) return i;
      i += 2;
    }
    return m_Size;
  }

  // Decodes the block at the chunk's position, reading with br (the chunk's
  // reader, held by the caller's loop so that it stays in registers); false
  // when out of memory.
  ORVEX_DECODE_INLINE bool DecodeOne(Chunk& ch, BitReader& br) {
    const int c = m_Frame.blockComp[ch.bim];
    BlockStore& store = ch.store[c];
    bool bad = false;
    std::int16_t* out;
    if (m_Full[c]) {
      out = store.Reserve(m_Budget);
      if (out == nullptr) return false;
      store.Commit(DecodeBlock<true>(br, *m_DcOf[c], *m_AcOf[c], out, bad));
    } else {
      out = store.DcSlot(ch.compBlocks[c], m_Budget);
      if (out == nullptr) return false;
      DecodeBlock<false>(br, *m_DcOf[c], *m_AcOf[c], out, bad);
    }
    ++ch.compBlocks[c];
    ch.dcSum[c] = static_cast<std::uint16_t>(ch.dcSum[c] + static_cast<std::uint16_t>(out[0]));
    out[0] = static_cast<std::int16_t>(ch.dcSum[c]);
    if (bad) {
      if (ch.badBlocks.size() >= kMaxBadBlocks) return false;
      ch.badBlocks.push_back(ch.blocks);
    }
    if (++ch.bim == static_cast<std::uint32_t>(m_Frame.blocksPerMcu)) ch.bim = 0;
    ++ch.blocks;
    return true;
  }

  void DecodeChunk(int t) {
    Chunk& ch = m_Scratch.chunks[t];
    ch.bits = DataBits(ch.begin, ch.end);
    ch.window = t == 0 ? 0 : std::min(ch.bits, kWindowBits);
    ch.records.clear();
    ch.badBlocks.clear();
    ch.failed = false;
    ch.synced = false;
    ch.bim = 0;
    ch.blocks = 0;
    ch.compBlocks.fill(0);
    ch.dcSum.fill(0);
    for (int c = 0; c < m_Frame.components; ++c) ch.store[c].Reset(m_Full[c]);
    BitReader br;
    br.Init(ch.begin, m_Data + m_DataEnd);
    for (;;) {
      const std::uint64_t pos = br.Position();
      ch.ring[ch.blocks % kRingBlocks] = pos;
      if (pos >= ch.bits) break;
      if (pos < ch.window) ch.records.push_back({pos, ch.blocks, ch.bim, ch.dcSum});
      if (ch.blocks > m_Total || !DecodeOne(ch, br)) {
        ch.failed = true;
        break;
      }
    }
    ch.br = br;
  }

  // Runs chunk t on into chunk t + 1 until both decodings meet.
  void SyncWithNext(int t) {
    Chunk& ch = m_Scratch.chunks[t];
    const Chunk& next = m_Scratch.chunks[t + 1];
    if (ch.failed) return;
    std::size_t r = 0;
    BitReader br = ch.br;
    for (;;) {
      const std::uint64_t pos = br.Position() - ch.bits;
      if (pos >= next.window) break;
      while (r < next.records.size() && next.records[r].pos < pos) ++r;
      if (r == next.records.size()) break;
      if (next.records[r].pos == pos && next.records[r].bim == ch.bim) {
        ch.synced = true;
        ch.nextSyncBlock = next.records[r].block;
        ch.nextSyncPos = pos;
        ch.nextSyncDc = next.records[r].dc;
        return;
      }
      if (ch.blocks > m_Total || !DecodeOne(ch, br)) break;
    }
    ch.failed = true;
  }

  bool Combine() {
    std::uint64_t g = 0;
    for (int t = 0; t < m_Chunks; ++t) {
      Chunk& ch = m_Scratch.chunks[t];
      if (ch.failed) return false;
      std::uint64_t first = 0;
      if (t > 0) {
        const Chunk& prev = m_Scratch.chunks[t - 1];
        if (!prev.synced) return false;
        first = prev.nextSyncBlock;
      }
      if (first > ch.blocks || g >= m_Total) return false;
      std::uint64_t owned = ch.blocks - first;
      if (t == m_Chunks - 1) {
        const std::uint64_t needed = m_Total - g;
        if (needed == 0 || needed > owned) return false;
        const std::uint64_t endIndex = first + needed;
        if (ch.blocks - endIndex >= kRingBlocks) return false;
        const std::uint64_t endPos = ch.ring[endIndex % kRingBlocks];
        // The true decoding ends inside the data's last byte: no bits taken
        // from beyond it, no whole byte left over.
        if (endPos > ch.bits || ch.bits - endPos >= 8) return false;
        owned = needed;
      }
      for (const std::uint64_t b : ch.badBlocks) {
        if (b >= first && b < first + owned) return false;
      }
      ch.firstOwned = first;
      ch.owned = owned;
      ch.globalStart = g;
      g += owned;
    }
    return g == m_Total;
  }

  const Frame& m_Frame;
  const std::uint8_t* m_Data;
  std::size_t m_Size;
  SplitStore& m_Scratch;
  std::array<HuffmanDecoder, 3> m_Dc;  // each component's tables
  std::array<HuffmanDecoder, 3> m_Ac;
  std::array<const HuffmanDecoder*, 3> m_DcOf{};
  std::array<const HuffmanDecoder*, 3> m_AcOf{};
  std::array<int, 3> m_Nb{};
  std::array<int, 3> m_FirstBim{};
  std::array<bool, 3> m_Full{};
  std::uint64_t m_Total = 0;
  std::size_t m_DataEnd = 0;
  int m_Chunks = 0;
  std::atomic<std::int64_t> m_Budget{0};
};

// The split decoder as the picture driver's entropy back-end: every chunk
// decoded and combined first, then the blocks transformed in bands of MCU
// rows.
class SplitEntropy final : public EntropyBackEnd {
 public:
  SplitEntropy(const Frame& f, const unsigned char* jpeg, std::size_t size, SplitStore& s,
               const SplitOptions& options, const PhaseRunner& phases, SplitStats* stats)
      : m_F(f), m_Decoder(f, jpeg, size, s), m_Options(options), m_Phases(phases), m_Stats(stats) {}

  bool Prepare(const std::array<bool, 3>& full) override { return m_Decoder.Prepare(full); }

  bool Decode(TransformStage& transform) override {
    if (!m_Decoder.Entropy(m_Options, m_Phases, m_Stats)) return false;
    const int threads = std::clamp(m_Options.threads, 1, kMaxChunks);
    const int mcuBands = std::min(m_F.mcusY, threads * 4);
    m_Phases(SplitPhase::kTransform, mcuBands, [&](int band) {
      const int y0 = m_F.mcusY * band / mcuBands;
      const int y1 = m_F.mcusY * (band + 1) / mcuBands;
      int owner = 0;
      alignas(16) std::int16_t block[64];
      for (int my = y0; my < y1; ++my) {
        for (int mx = 0; mx < m_F.mcusX; ++mx) {
          const std::uint64_t mcu = static_cast<std::uint64_t>(my) * m_F.mcusX + mx;
          m_Decoder.ForMcu(
              mcu, owner, [&](int b, int c, std::int16_t dc, const std::int16_t* stored) {
                const int row = my * m_F.comp[c].v + m_F.blockRow[b];
                const int col = mx * m_F.comp[c].h + m_F.blockCol[b];
                if (stored != nullptr && transform.Size(c) == 2) {
                  // Few coefficients reach a 2x2 transform: summed from the list.
                  transform.Sparse2(c, row, col, dc, stored + kCompactHead, stored[1]);
                } else {
                  block[0] = dc;
                  std::uint32_t rows = ScaledIdct::kProbeRows;
                  const bool ac = stored != nullptr && ExpandCompact(stored, block, rows);
                  transform.Block(c, row, col, block, !ac, rows);
                }
              });
        }
      }
    });
    return true;
  }

  void Run(Stage stage, int count, const std::function<void(int)>& task) override {
    m_Phases(stage == Stage::kColour ? SplitPhase::kColour : SplitPhase::kTransform, count, task);
  }
  int ColourBandsPerThread() const override { return 4; }

 private:
  const Frame& m_F;
  SplitDecoder m_Decoder;
  const SplitOptions& m_Options;
  const PhaseRunner& m_Phases;
  SplitStats* m_Stats;
};

}  // namespace

bool SplitDecodable(const unsigned char* jpeg, std::size_t size) {
  Frame f;
  return ReadFrame(jpeg, size, FrameKind::kSequential, f);
}

bool SplitDecodePicture(const unsigned char* jpeg, std::size_t size, int denominator,
                        const PixelTarget& target, const SplitOptions& options, const RunTasks& run,
                        SplitStats* stats, const JpegLayout* layout) {
  if (denominator != 1 && denominator != 2 && denominator != 4 && denominator != 8) return false;
  if (stats != nullptr) *stats = SplitStats{};
  const PhaseRunner phases(run, stats);
  Frame f;
  if (!phases.Serial(SplitPhase::kHeader, [&] {
        return layout != nullptr ? ReadFrame(jpeg, size, *layout, FrameKind::kSequential, f)
                                 : ReadFrame(jpeg, size, FrameKind::kSequential, f);
      })) {
    return false;
  }
  ScratchLease lease(kRetainPlaneBytes);
  Scratch& s = *lease;
  SplitEntropy entropy(f, jpeg, size, s.Part<SplitStore>(), options, phases, stats);
  return DecodePicture(f, denominator, target, std::clamp(options.threads, 1, kMaxChunks), entropy,
                       s);
}

bool SplitCoefficients(const unsigned char* jpeg, std::size_t size, const SplitOptions& options,
                       const RunTasks& run, Frame& frame,
                       std::vector<std::vector<std::int16_t>>& coefficients, SplitStats* stats) {
  Frame f;
  if (!ReadFrame(jpeg, size, FrameKind::kSequential, f)) return false;
  ScratchLease lease(kRetainPlaneBytes);
  SplitDecoder decoder(f, jpeg, size, (*lease).Part<SplitStore>());
  if (!decoder.Prepare({true, true, true})) return false;
  if (!decoder.Entropy(options, PhaseRunner(run, stats), stats)) return false;
  coefficients.assign(static_cast<std::size_t>(f.components), {});
  std::array<int, 3> gridW{};
  for (int c = 0; c < f.components; ++c) {
    gridW[c] = f.mcusX * f.comp[c].h;
    coefficients[c].assign(static_cast<std::size_t>(gridW[c]) * f.mcusY * f.comp[c].v * 64, 0);
  }
  int owner = 0;
  std::int16_t block[64];
  for (int my = 0; my < f.mcusY; ++my) {
    for (int mx = 0; mx < f.mcusX; ++mx) {
      decoder.ForMcu(static_cast<std::uint64_t>(my) * f.mcusX + mx, owner,
                     [&](int b, int c, std::int16_t dc, const std::int16_t* stored) {
                       const int row = my * f.comp[c].v + f.blockRow[b];
                       const int col = mx * f.comp[c].h + f.blockCol[b];
                       std::int16_t* out = coefficients[c].data() +
                                           (static_cast<std::size_t>(row) * gridW[c] + col) * 64;
                       std::uint32_t rows = 0;
                       if (ExpandCompact(stored, block, rows)) {
                         std::memcpy(out + 1, block + 1, 63 * sizeof(std::int16_t));
                       }
                       out[0] = dc;
                     });
    }
  }
  frame = f;
  return true;
}

}  // namespace decode
