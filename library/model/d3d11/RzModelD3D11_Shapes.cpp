/*
 * Supplies the Direct3D 11 part of the shape update: the shared Model_UpdateShapes gets Rewrite as
 * its callback for storing a list's shaped vertices. Free-bone lists get a plain position array
 * that CPU skinning reads later, while other lists are rebuilt in the shared work buffer and
 * uploaded.
 */
#include "library/model/d3d11/RzModelD3D11_Shapes.h"

#include <cstring>

#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/model/RzModelRendererD3D11.h"
#include "library/model/RzModelShapeWork.h"
#include "library/model/RzModelSystem.h"
#include "library/model/d3d11/RzModelD3D11_Buffers.h"
#include "library/model/d3d11/RzModelD3D11_ListVertices.h"
#include "library/model/d3d11/RzModelD3D11_Vertex.h"

namespace RuZiv {

namespace {

// Step 4 for one triangle list of a shaped mesh.
void Rewrite(const ModelBaseHandleData* base, const ModelMesh& mesh, const ModelBaseTriangleList& list,
             ModelTriangleList& own) {
  if (list.vertexType == 3) {
    auto* positions = static_cast<float*>(own.systemCopy);
    if (positions == nullptr) return;
    // Working vertices are six floats apart with the position first; mesh vertex 7 starts at float
    // 42. The output is packed, three floats per list vertex.
    for (int i = 0; i < list.vertexCount; ++i)
      std::memcpy(positions + 3 * i, mesh.workingVertices + 6 * list.vertexIndices[i], 3 * sizeof(float));
    return;
  }
  if (own.deviceBuffer == nullptr || list.chunk == nullptr) return;
  const int bytes = list.chunk->vertexStride * list.vertexCount;
  // On failure the list's buffer keeps its earlier contents.
  if (MDL_D3D11_SetupGenericBuffer(bytes) != 0) return;
  auto* cursor = static_cast<std::uint8_t*>(g_ModelD3D11WorkBuffer.data);
  for (int i = 0; i < list.vertexCount; ++i)
    ModelD3D11_WriteListVertex(base, list, i, mesh.workingVertices + 6 * list.vertexIndices[i], true, &cursor);
  // For a buffer the box counts bytes from left to right, with the other extents 0 to 1.
  const d3d11::D3D11_BOX box{0, 0, 0, static_cast<unsigned>(bytes), 1, 1};
  GraphicsApi_ID3D11DeviceContext_UpdateSubresource_ASync(static_cast<d3d11::ID3D11Buffer*>(own.deviceBuffer), 0,
                                                          &box, g_ModelD3D11WorkBuffer.data, 0, 0, 0);
}

}  // namespace

int MDL_D3D11_UpdateShapes(ObjectHandle handle) { return Model_UpdateShapes(handle, Rewrite); }

}  // namespace RuZiv
