// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/LibjpegHeader.h"

#include <csetjmp>
#include <cstdio>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

namespace decode {
namespace {

struct QuietErrors {
  jpeg_error_mgr mgr{};
  std::jmp_buf jump{};
  int warnings = 0;
};

[[noreturn]] void ExitOnError(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<QuietErrors*>(cinfo->err)->jump, 1);
}

void CountWarning(j_common_ptr cinfo, int level) {
  // Level -1 is a warning (corrupt or unusual data); higher levels are traces.
  if (level < 0) reinterpret_cast<QuietErrors*>(cinfo->err)->warnings++;
}

void Silent(j_common_ptr) {}

// Every libjpeg call that may jump back on an error sits here, between setjmp
// and that jump, with no objects that need destructors.
bool ReadHeader(jpeg_decompress_struct& cinfo, QuietErrors& errors, const unsigned char* jpeg,
                std::size_t size) {
  if (setjmp(errors.jump) != 0) return false;
  jpeg_mem_src(&cinfo, jpeg, static_cast<unsigned long>(size));
  return jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK && errors.warnings == 0;
}

}  // namespace

bool ReadHeaderQuietly(const unsigned char* jpeg, std::size_t size,
                       const std::function<bool(const jpeg_decompress_struct&)>& use) {
  jpeg_decompress_struct cinfo{};
  QuietErrors errors;
  cinfo.err = jpeg_std_error(&errors.mgr);
  errors.mgr.error_exit = ExitOnError;
  errors.mgr.emit_message = CountWarning;
  errors.mgr.output_message = Silent;
  jpeg_create_decompress(&cinfo);
  const bool ok = ReadHeader(cinfo, errors, jpeg, size) && use(cinfo);
  jpeg_destroy_decompress(&cinfo);
  return ok;
}

}  // namespace decode
