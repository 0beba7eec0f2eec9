// SPDX-License-Identifier: GPL-3.0-or-later
// The marker test that decides whether a file counts as a JPEG picture:
// IsValidJpeg looks at the first two and the last two bytes of a regular file.
#pragma once

#include <QString>

// True only when hostPath names a regular file (symbolic links followed) longer
// than 4 bytes that begins with FF D8 (start of image) and ends with FF D9 (end of
// image). Only those four bytes are read. FIFOs, devices, sockets and folders are
// turned away before anything could block on them. Never throws; any failure
// gives false, and no file is ever created.
bool IsValidJpeg(const QString& hostPath) noexcept;
