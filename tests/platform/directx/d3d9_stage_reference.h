#pragma once
// Direct3D 9's texture stages worked out per pixel in plain C++, from the
// definitions of the D3DTOP operations and D3DTA arguments: the reference
// the generated programs are compared with.

#include <array>
#include <cstdint>
#include <vector>

namespace d3d9_test {

using Rgba = std::array<float, 4>;

// One stage; -1 leaves the device's value (the default state's).
struct StageEntry {
  int texCoord = 0;
  int colorOp = 0, colorArg1 = -1, colorArg2 = -1;
  int alphaOp = 0, alphaArg1 = -1, alphaArg2 = -1;
  int colorArg0 = -1, alphaArg0 = -1;
  bool resultToTemp = false;
};

// What the registers hold at one pixel. `textures[i]` is stage i's texel
// (already sampled), `hasTexture[i]` whether one is bound.
struct PixelInputs {
  Rgba diffuse{}, specular{}, factor{};
  std::array<Rgba, 8> textures{};
  std::array<Rgba, 8> constants{};
};

// The stages in order up to the first whose colour operation is DISABLE.
Rgba RunStages(const std::vector<StageEntry>& stages, const PixelInputs& in);

Rgba FromColor(std::uint32_t argb);
std::uint32_t ToColor(const Rgba& c);  // rounded to bytes, clamped

}  // namespace d3d9_test
