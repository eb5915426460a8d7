#pragma once
// What the fixed-function path's files share: the list's position records
// and the two images' addressing.

#include <cstdint>

#include "library/core/numeric/RzModelMath.h"
#include "library/model/RzModelRecords.h"

namespace RuZiv {

// The list's position records, from its pointer rounded up to 16 bytes.
const std::uint8_t* ModelD3D9_PositionRecords(const ModelBaseTriangleList* list);
// List vertex i's rest position (its position record) and normal (the
// frame's normal record; a free-bone record's own).
Vector3 ModelD3D9_RestPosition(const ModelBaseTriangleList* list, int i);
Vector3 ModelD3D9_RestNormal(const ModelBaseHandleData* base, const ModelBaseTriangleList* list, int i);
const ModelBaseVertexRecord* ModelD3D9_MeshVertex(const ModelBaseTriangleList* list, int i);
// Record i of the fixed image; the outline image's first aligned byte.
std::uint8_t* ModelD3D9_FixedVertex(const ModelBaseTriangleList* list, int i);
std::uint8_t* ModelD3D9_OutlineImage(const ModelBaseTriangleList* list);

}  // namespace RuZiv
