// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/LibjpegBand.h"

#include <csetjmp>
#include <cstdio>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
// jerror.h after jpeglib.h: the codes of libjpeg's messages.
#include <jerror.h>
#include <turbojpeg.h>

#include <vector>

namespace decode {

namespace {

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  int* warnings;
  bool dataEnded;  // the rows read now lie past the data: its end is expected
  jpeg_progress_mgr progress;
  int maxScans;
};

[[noreturn]] void OnError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// libjpeg calls this with level -1 for warnings (damaged data): they are
// counted where the caller asks for it, otherwise the decode gives up.
void OnMessage(j_common_ptr info, int level) {
  if (level >= 0) return;
  auto* err = reinterpret_cast<ErrorManager*>(info->err);
  // Past the data: its end, and the end marker where the next restart marker
  // would be (an MCU row may hold several intervals).
  const int code = info->err->msg_code;
  if (err->dataEnded && (code == JWRN_HIT_MARKER || code == JWRN_MUST_RESYNC)) return;
  if (err->warnings == nullptr) std::longjmp(err->jump, 1);
  ++*err->warnings;
}

// Called as the decoder moves through the input; stops a stream at its scan
// past the limit.
void OnProgress(j_common_ptr info) {
  auto* err = reinterpret_cast<ErrorManager*>(info->err);
  if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > err->maxScans) {
    std::longjmp(err->jump, 1);
  }
}

bool ColorSpaceFor(int pixelFormat, J_COLOR_SPACE& cs) {
  switch (pixelFormat) {
    case TJPF_RGBX:
      cs = JCS_EXT_RGBX;
      return true;
    case TJPF_BGRX:
      cs = JCS_EXT_BGRX;
      return true;
    case TJPF_XBGR:
      cs = JCS_EXT_XBGR;
      return true;
    case TJPF_XRGB:
      cs = JCS_EXT_XRGB;
      return true;
    case TJPF_GRAY:
      cs = JCS_GRAYSCALE;
      return true;
    case TJPF_CMYK:
      cs = JCS_CMYK;
      return true;
    default:
      return false;
  }
}

// Everything that must survive a longjmp lives outside this function's frame
// or is trivially destructible.
bool Run(jpeg_decompress_struct& info, ErrorManager& err, const BandRequest& r, J_COLOR_SPACE cs,
         std::vector<unsigned char>& scratch, std::vector<JSAMPROW>& rows) {
  if (setjmp(err.jump) != 0) return false;
  jpeg_mem_src(&info, r.jpeg, static_cast<unsigned long>(r.size));
  if (r.maxScans > 0) {
    err.maxScans = r.maxScans;
    err.progress.progress_monitor = OnProgress;
    info.progress = &err.progress;
  }
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
  info.out_color_space = cs;
  info.scale_num = 1;
  info.scale_denom = static_cast<unsigned>(r.denominator);
  info.dct_method = JDCT_ISLOW;
  info.do_fancy_upsampling = TRUE;
  if (r.noBlockSmoothing) info.do_block_smoothing = FALSE;
  jpeg_calc_output_dimensions(&info);
  if (static_cast<int>(info.output_width) != r.expectWidth ||
      static_cast<int>(info.output_height) != r.expectHeight) {
    return false;
  }
  jpeg_start_decompress(&info);
  const auto stride = static_cast<std::size_t>(info.output_width) *
                      static_cast<std::size_t>(info.output_components);
  scratch.resize(stride);
  const int last = r.keepTo + r.readPast;
  rows.resize(static_cast<std::size_t>(last));
  for (int y = 0; y < last; ++y) {
    rows[static_cast<std::size_t>(y)] = y < r.keepFrom || y >= r.keepTo ? scratch.data() : r.row(y);
  }
  while (static_cast<int>(info.output_scanline) < last) {
    const int at = static_cast<int>(info.output_scanline);
    err.dataEnded = at >= r.keepTo;
    const int upTo = at < r.keepTo ? r.keepTo : last;
    const JDIMENSION got =
        jpeg_read_scanlines(&info, rows.data() + at, static_cast<JDIMENSION>(upTo - at));
    if (got == 0) return false;
  }
  if (last == r.expectHeight) {
    jpeg_finish_decompress(&info);
  } else {
    jpeg_abort_decompress(&info);
  }
  return true;
}

}  // namespace

int PixelBytes(int pixelFormat) {
  J_COLOR_SPACE cs;
  if (!ColorSpaceFor(pixelFormat, cs)) return 0;
  return pixelFormat == TJPF_GRAY ? 1 : 4;
}

bool DecodeBand(const BandRequest& request) {
  J_COLOR_SPACE cs;
  if (!ColorSpaceFor(request.pixelFormat, cs) || request.jpeg == nullptr || request.keepFrom < 0 ||
      request.keepTo <= request.keepFrom || request.readPast < 0 ||
      request.keepTo + request.readPast > request.expectHeight) {
    return false;
  }
  jpeg_decompress_struct info{};
  ErrorManager err{};
  info.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = OnError;
  err.pub.emit_message = OnMessage;
  err.warnings = request.warnings;
  jpeg_create_decompress(&info);
  std::vector<unsigned char> scratch;
  std::vector<JSAMPROW> rows;
  const bool ok = Run(info, err, request, cs, scratch, rows);
  jpeg_destroy_decompress(&info);
  return ok;
}

}  // namespace decode
