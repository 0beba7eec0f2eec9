// SPDX-License-Identifier: GPL-3.0-or-later
// The decoders' scratch store: what a decode needs besides the target (the
// component planes, the rows of the colour stage, and each entropy
// back-end's own part: the split decoder's chunks and block stores, the
// progressive decoder's coefficient store), kept from one picture to the next,
// since fresh memory costs more in page faults than the decode. One store for
// the program, lent to one decode at a time by ScratchLease; after each
// decode it keeps only what that decode needed, within bounds.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace decode {

// A component's samples, not cleared when made: the transforms write every
// sample (so a fresh plane's pages are faulted in on all threads).
struct SamplePlane {
  std::unique_ptr<std::uint8_t[]> samples;
  std::size_t size = 0;
  std::size_t used = 0;  // bytes the decodes since the last Trim asked for
  std::uint8_t* data() const { return samples.get(); }
  void Ensure(std::size_t bytes) {
    used = std::max(used, bytes);
    if (size >= bytes) return;
    samples.reset(new std::uint8_t[bytes]);
    size = bytes;
  }
  // Lets go of a plane larger than the decodes since the last Trim needed
  // (kept as it is for the next picture of the same size, whose decode then
  // touches no fresh pages).
  void Trim() {
    if (size > used) {
      samples.reset();
      size = 0;
    }
    used = 0;
  }
};

// The coefficient store of one decode stays below this (bytes): the split
// decoder's chunks together, the progressive decoder's store and its nonzero
// sets.
constexpr std::uint64_t kMaxStoreBytes = std::uint64_t{1} << 30;

// An entropy back-end's own part of the store.
class BackEndStore {
 public:
  virtual ~BackEndStore() = default;
  // After a decode that used it: what that decode did not need goes, and of
  // the rest no more than the bounds on what is kept.
  virtual void Trim() = 0;
  // Everything goes.
  virtual void Release() = 0;
};

// The parts, one per back-end that keeps one (a part's type names its slot
// as its kPart).
enum class StorePart { kSplit, kProgressive, kCount };

class Scratch {
 public:
  std::array<SamplePlane, 3> planes;
  std::vector<std::vector<std::uint8_t>> rows;

  // The back-end's part of type T, made on first use.
  template <typename T>
  T& Part() {
    const auto slot = static_cast<std::size_t>(T::kPart);
    std::unique_ptr<BackEndStore>& part = m_Parts[slot];
    if (!part) part = std::make_unique<T>();
    m_Used |= 1u << slot;
    return static_cast<T&>(*part);
  }

  // After each decode: the parts it used and the planes keep only what it
  // needed, the planes no more than keptPlaneBytes in all.
  void Trim(std::size_t keptPlaneBytes);
  // Everything goes.
  void Release();

 private:
  std::array<std::unique_ptr<BackEndStore>, static_cast<std::size_t>(StorePart::kCount)> m_Parts;
  unsigned m_Used = 0;  // the parts used since the last Trim, a bit each
};

// Lends the program's store for one decode, which then keeps at most
// keptPlaneBytes of planes; a decode that finds it lent out works with a
// fresh one.
class ScratchLease {
 public:
  explicit ScratchLease(std::size_t keptPlaneBytes);
  ~ScratchLease();
  ScratchLease(const ScratchLease&) = delete;
  ScratchLease& operator=(const ScratchLease&) = delete;
  Scratch& operator*() { return *m_Scratch; }

 private:
  std::unique_lock<std::mutex> m_Lock;
  std::unique_ptr<Scratch> m_Own;
  Scratch* m_Scratch = nullptr;
  std::size_t m_KeptPlaneBytes;
};

// Frees everything the program's store keeps (a decode under way keeps its
// memory; the next release takes it). The next decode allocates afresh.
void ReleaseScratch();

}  // namespace decode
