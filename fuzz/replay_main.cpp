// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the fuzz target's entry once on each file named on the command line,
// without libFuzzer: the findings in fuzz/regressions/ (gzipped or not) are
// replayed by the ordinary test command with the ordinary compiler. A finding
// that comes back traps inside the entry, which fails the test.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// The whole file, gunzipped when it is gzipped (zlib reads plain files as
// they are); false when it cannot be read.
bool ReadInput(const char* path, std::vector<std::uint8_t>& bytes) {
  gzFile in = gzopen(path, "rb");
  if (in == nullptr) return false;
  bytes.clear();
  std::uint8_t buffer[1 << 16];
  int n = 0;
  while ((n = gzread(in, buffer, sizeof buffer)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  const bool ok = n == 0;
  gzclose(in);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE...\n", argv[0]);
    return 2;
  }
  std::vector<std::uint8_t> bytes;
  for (int i = 1; i < argc; ++i) {
    if (!ReadInput(argv[i], bytes)) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      return 1;
    }
    std::printf("%s (%zu bytes)\n", argv[i], bytes.size());
    std::fflush(stdout);
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  }
  return 0;
}
