// SPDX-License-Identifier: GPL-3.0-or-later
// The header of a JPEG file read by libjpeg's own parser, quietly: an error
// or any warning is a plain "no", and nothing is written to standard error.
// The parallel paths read their frames this way, so that a file whose header
// libjpeg would warn about or read differently never reaches them.
#pragma once

#include <cstddef>
#include <functional>

struct jpeg_decompress_struct;

namespace decode {

// Reads the markers of jpeg[0, size) up to the first scan header. When
// libjpeg reads them without an error or a warning, returns what use() says
// of the decompress struct, which then holds the frame, the tables and the
// first scan; false otherwise (use() is not called then). use() only reads
// the struct: it must not call libjpeg.
bool ReadHeaderQuietly(const unsigned char* jpeg, std::size_t size,
                       const std::function<bool(const jpeg_decompress_struct&)>& use);

}  // namespace decode
