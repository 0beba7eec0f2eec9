// SPDX-License-Identifier: GPL-3.0-or-later
// Test helper: large smooth pictures (a colour gradient, as scanned maps and
// generated pictures have) written straight into JPEG, block by block, so a
// 100 MP file costs its few hundred kilobytes and never the picture in memory.
// Each 8x8 block is flat (its DC only); 4:2:0 YCbCr.
#pragma once

#include <QByteArray>
#include <QRgb>

// A width x height picture (multiples of 16) of the gradient, progressive (a
// DC scan of all components, then each component's AC as runs of ended
// blocks) or baseline.
QByteArray SmoothGradientJpeg(int width, int height, bool progressive);
// The colour the gradient has at pixel (x, y) of the full picture.
QRgb SmoothGradientColour(int width, int height, int x, int y);
