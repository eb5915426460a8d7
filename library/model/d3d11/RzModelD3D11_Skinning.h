#pragma once
// Free-bone triangle lists, skinned on the CPU before each draw: the
// unskinned vertex image is kept between draws and only positions and
// normals are rewritten, then uploaded over the list's range of its chunk.

#include "library/model/RzModelRecords.h"

namespace RuZiv {

// 0; -1 when the vertex image cannot be allocated. Skins once per mesh
// draw (the list's skinned-this-draw byte).
int MDL_D3D11_SkinVerticesOnCpu(const ModelBaseFrame* baseFrame, ModelBaseTriangleList* list,
                                const ModelFrame* frame, const ModelTriangleList* own);

}  // namespace RuZiv
