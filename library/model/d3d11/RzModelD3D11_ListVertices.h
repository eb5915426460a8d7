#pragma once
// Writing a triangle list's vertices in the Direct3D 11 model layout from
// the model data: its position records, the mesh's vertex records and the
// frame's normal records; in copy-draw mode once per copy, each copy moved
// by its own bone matrices.

#include <cstdint>

#include "library/model/RzModelRecords.h"

namespace RuZiv {

// The list's position records (the pointer rounded up to 16 bytes).
const std::uint8_t* ModelD3D11_PositionRecords(const ModelBaseTriangleList& list);

// Writes every vertex of the list at *cursor (all copies in copy-draw
// mode) and advances it.
void ModelD3D11_WriteListVertices(const ModelBaseHandleData* base, const ModelBaseTriangleList& list,
                                  bool copyDraw, std::uint8_t** cursor);

// One vertex i of the list with the given position, in the list's own
// layout (one copy); bone data of skinned lists from the position records.
void ModelD3D11_WriteListVertex(const ModelBaseHandleData* base, const ModelBaseTriangleList& list, int i,
                                const float position[3], bool withBones, std::uint8_t** cursor);

}  // namespace RuZiv
