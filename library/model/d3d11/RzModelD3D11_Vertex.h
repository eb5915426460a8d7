#pragma once
// The vertex every Direct3D 11 model draw reads: position, normal, two
// colours (blue-green-red-alpha model bytes turned into red-green-blue-
// alpha), two four-float texture coordinates, an optional tangent frame
// and four or eight bone numbers (stored times 3: each bone matrix is
// three rows of the skinning constant buffer) with their weights; and the
// renderer's one growable scratch buffer.

#include <cstdint>

#include "library/model/RzModelRecords.h"

namespace RuZiv {

// The bone data a model vertex may carry, by what the triangle list is.
struct ModelVertexBones {
  const std::uint8_t* bones0 = nullptr;
  const float* weights0 = nullptr;
  const std::uint8_t* bones1 = nullptr;
  const float* weights1 = nullptr;
};

// Writes one vertex at *cursor and advances it past what was written;
// null optional parts are left out (set 1 falls back to set 0, then to
// 0, 0). The caller's choice of parts must match the buffer's layout.
void MDL_D3D11_WriteVertex(std::uint8_t** cursor, const float position[3], const float normal[3],
                           const std::uint8_t diffuse[4], const std::uint8_t specular[4], const float* uv0,
                           const float* uv1, const float* tangent, const float* binormal,
                           const ModelVertexBones& bones);

// 64 or 88 bytes (tangent frame), plus 20 for skin class 1 or 40 for 2.
int MDL_D3D11_GetVertexStride(int skinClass, int tangentFrame);

// Makes the scratch buffer hold at least `size` bytes: grows to size plus
// 16 KiB, rounded up to 16, and never shrinks. 0; -1 (logged) when the
// allocation fails, leaving no buffer.
int MDL_D3D11_SetupGenericBuffer(int size);

}  // namespace RuZiv
