#include "decode/ParallelDecode.h"

#include "decode/WorkerPool.h"

namespace decode {

Outcome DecodeParallel(const unsigned char* jpeg, std::size_t size, const FrameFacts& facts,
                       int denominator, const OutputTarget& target, WorkerPool& pool, int threads) {
  (void)jpeg;
  (void)size;
  (void)facts;
  (void)denominator;
  (void)target;
  (void)pool;
  (void)threads;
  return Outcome::kNotHandled;
}

}  // namespace decode
