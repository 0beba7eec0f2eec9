#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the decoder's tests with ThreadSanitizer into build-tsan/ (or
# ORVEX_BUILD_DIR) and runs them: the split, progressive and restart-band
# decoders, the worker pool, the kernels, the picture reader's decode on the
# pool and the fuzz findings. A data race ends the test with an error.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ORVEX_BUILD_DIR:-$here/build-tsan}
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEX_TSAN=ON \
  -DORVEX_BENCH=OFF ${ORVEX_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j "$(nproc)" --target orvex_tests fuzz_replay
decoder='^(DecodeKernels|HuffmanTable|ParallelDecode|ProgressiveDecode|SplitDecode|WorkerPool|JpegPictureDecode)\.|^fuzz\.'
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -R "$decoder"
