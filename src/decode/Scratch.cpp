// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/Scratch.h"

namespace decode {
namespace {

// The program's store and the lock of its lease.
std::mutex g_SharedMutex;
Scratch g_Shared;

}  // namespace

void Scratch::Trim(std::size_t keptPlaneBytes) {
  for (std::size_t slot = 0; slot < m_Parts.size(); ++slot) {
    // Skips a part no decode asked for, since trimming an untouched SplitStore would empty it.
    if (m_Parts[slot] && ((m_Used >> slot) & 1u) != 0) m_Parts[slot]->Trim();
  }
  m_Used = 0;
  std::size_t planeBytes = 0;
  for (auto& p : planes) {
    p.Trim();
    planeBytes += p.size;
  }
  // Over the bound all planes go, not just the excess: with 96 MiB allowed, planes of 50, 25 and
  // 25 MiB are all freed.
  if (planeBytes > keptPlaneBytes) planes = {};
}

void Scratch::Release() {
  for (auto& part : m_Parts) {
    if (part) part->Release();
  }
  m_Used = 0;
  planes = {};
  // Swapped, as clear() would keep the capacity.
  std::vector<std::vector<std::uint8_t>>().swap(rows);
}

ScratchLease::ScratchLease(std::size_t keptPlaneBytes) : m_KeptPlaneBytes(keptPlaneBytes) {
  m_Lock = std::unique_lock<std::mutex>(g_SharedMutex, std::try_to_lock);
  if (m_Lock.owns_lock()) {
    m_Scratch = &g_Shared;
  } else {
    m_Own = std::make_unique<Scratch>();
    m_Scratch = m_Own.get();
  }
}

// The body runs before the members are destroyed, so the shared store is trimmed while m_Lock
// still holds its mutex.
ScratchLease::~ScratchLease() { m_Scratch->Trim(m_KeptPlaneBytes); }

void ReleaseScratch() {
  const std::unique_lock<std::mutex> lock(g_SharedMutex, std::try_to_lock);
  if (lock.owns_lock()) g_Shared.Release();
}

}  // namespace decode
