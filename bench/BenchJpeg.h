// SPDX-License-Identifier: GPL-3.0-or-later
// The JPEG files of the decode benchmarks, written by libjpeg with its
// default 4:2:0 sampling: baseline, baseline with a restart marker at every
// MCU row, or progressive with libjpeg's default scan script.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <vector>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace bench {

enum class JpegKind { kBaseline, kRestartPerRow, kProgressive };
// Indexed by JpegKind.
constexpr const char* kJpegKindNames[] = {"baseline", "restart", "progressive"};

// rgb holds w x h pixels of three bytes.
inline std::vector<unsigned char> EncodeJpeg(const std::vector<unsigned char>& rgb, int w, int h,
                                             JpegKind kind, int quality = 90) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  if (kind == JpegKind::kProgressive) jpeg_simple_progression(&c);
  if (kind == JpegKind::kRestartPerRow) c.restart_in_rows = 1;
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    auto* row = const_cast<JSAMPROW>(rgb.data() + std::size_t(c.next_scanline) * w * 3);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::vector<unsigned char> bytes(out, out + size);
  std::free(out);
  return bytes;
}

}  // namespace bench
