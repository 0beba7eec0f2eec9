// SPDX-License-Identifier: GPL-3.0-or-later
// The component plan: how each component's coefficients become the picture's
// samples at a scale, as libjpeg-turbo chooses it (its transform size, then
// what is left for the upsampler), and the plane the samples are held in.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace decode {

struct Frame;
struct JpegLayout;

// The picture at scale 1/denominator (1, 2, 4 or 8): width and height are the
// stored sides divided by the denominator, rounded up; each pixel 4 bytes
// B, G, R, 0xFF.
struct PixelTarget {
  std::uint8_t* pixels = nullptr;
  std::ptrdiff_t stride = 0;
  int width = 0;
  int height = 0;
};

// The inverse transform's size (1, 2, 4 or 8) that libjpeg uses at scale
// 1/denominator for a component sampled h x v in a frame whose largest
// factors are hMax and vMax: the scaled block size, doubled while the
// component's sampling lets it be scaled up by the transform instead of the
// upsampler.
int IdctSize(int hMax, int vMax, int h, int v, int denominator);
// The same for component c of the walked frame.
int IdctSize(const JpegLayout& layout, int c, int denominator);

struct ComponentPlan {
  int size = 8;  // samples a block side gives
  int hf = 1;    // upsampling to the output grid
  int vf = 1;
  int dw = 0;  // samples of the picture in the plane
  int dh = 0;
  int planeW = 0;  // the plane: the component's MCU grid at the transform size
  int planeH = 0;
};

// The plan of each of the frame's components at 1/denominator; false where
// the upsampling left is other than 1 or 2 each way.
bool PlanComponents(const Frame& f, int denominator, std::array<ComponentPlan, 3>& plan);

}  // namespace decode
