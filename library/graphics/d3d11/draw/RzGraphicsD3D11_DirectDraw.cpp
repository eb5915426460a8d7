/*
 * Copies caller vertices, and indices where given, into the common dynamic buffers and issues a
 * Direct3D 11 draw at once. Both array draws follow one path: range check, upload, pipeline
 * binding through the state cache, buffer binding, ApplyChanges, draw call, frame counter. The
 * grid draw builds 16-bit strip indices and sends them down the indexed path in one or more
 * pieces. The array draws share the common vertex buffer, so a new upload discards the vertices of
 * the draw before it. The grid flushes the 2D batch and the waiting model draw itself, while the
 * two array draws leave that to their caller.
 */
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_DirectDraw.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_Normal3DVariants.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_CommonBuffers.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_InputLayouts.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_Shaders.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/graphics/RzGraphicsRoomHooks.h"

namespace RuZiv {

namespace {

// The 3D vertex form whose shaders come from the 3D shader choice.
constexpr int kLayoutNormal3D = 5;
constexpr int kIndexFormat32 = 42;
constexpr int kIndexFormat16 = 57;
constexpr int kGridIndexLimit = 1000;

// Copies `bytes` into a general-purpose buffer with discard mapping.
int Upload(const D3D11CommonBuffer& target, const void* data, int bytes) {
  // Nothing to copy counts as success, so an empty array does not map the buffer.
  if (bytes <= 0) return 0;
  d3d11::D3D11_MAPPED_SUBRESOURCE mapped{};
  // Discard hands back fresh memory, so draws already queued on the GPU keep reading the old
  // contents. The old bytes are gone for the CPU, which is why the whole array is written each
  // time.
  if (win32::FAILED(GraphicsApi_ID3D11DeviceContext_Map(target.buffer, 0, d3d11::D3D11_MAP_WRITE_DISCARD, 0, &mapped)))
    return -1;
  std::memcpy(mapped.pData, data, static_cast<std::size_t>(bytes));
  GraphicsApi_ID3D11DeviceContext_Unmap_ASync(target.buffer, 0, 0);
  return 0;
}

// Upload does not check the size of its target, so the setup call with the same byte count has to
// succeed first. The layout indexes the stride table unchecked and must have passed LayoutKnown.
int UploadVertices(int layout, const void* vertices, int vertexCount) {
  const int bytes = vertexCount * kD3D11StandardVertexStrides[layout];
  if (Graphics_D3D11_CommonVertexBuffer_Setup(bytes) != 0) return -1;
  return Upload(g_D3D11CommonVertexBuffer, vertices, bytes);
}

// 14 indices in format 57 make 28 bytes. An unknown format makes 0 bytes, and the upload then
// succeeds without copying.
int UploadIndices(const void* indices, int indexCount, int indexFormat) {
  const int bytes = indexCount * Graphics_D3D11_IndexSize(indexFormat);
  if (Graphics_D3D11_CommonIndexBuffer_Setup(bytes) != 0) return -1;
  return Upload(g_D3D11CommonIndexBuffer, indices, bytes);
}

// The 3D vertex form takes its shader pair from the 3D choice (blend
// kind, alpha test, fog and lights); -1 when the pair cannot be had.
int ChooseNormal3DShaders() { return Graphics_D3D11_Shader_Normal3DDraw_Setup() != 0 ? 0 : -1; }

// Topology, input layout and (with `setShader`) vertex shader of a
// standard vertex form.
int BindPipeline(int layout, int topology, int setShader) {
  Graphics_D3D11_StateCache_SetPrimitiveTopology(topology);
  // A forced set rebinds even an equal layout. The changed flag is raised together with the
  // rebinding, so an unchanged layout leaves it alone.
  if (g_D3D11StateCache.inputLayout != g_D3D11InputLayoutBase[layout] || g_D3D11StateForceSet == 1) {
    Graphics_D3D11_StateCache_SetInputLayout(g_D3D11InputLayoutBase[layout]);
    g_D3D11DrawSettingChanged = 1;
  }
  // Topology and layout are bound by now; the caller keeps its own vertex shader.
  if (setShader == 0) return 0;
  if (layout == kLayoutNormal3D) return ChooseNormal3DShaders();
  Graphics_D3D11_StateCache_SetVertexShader(g_D3D11VertexShaderSimple[layout], 1);
  g_D3D11StateCache.vertexShaderStandard = 1;
  return 0;
}

// Guards the stride, input layout and vertex shader tables, which are all indexed by layout.
bool LayoutKnown(int layout) { return layout >= 0 && layout < kD3D11StandardInputLayouts; }

}  // namespace

int Graphics_D3D11_IndexSize(int indexFormat) {
  if (indexFormat == kIndexFormat32) return 4;
  if (indexFormat == kIndexFormat16) return 2;
  return 0;
}

int Graphics_D3D11_DrawVerticesDirect(int layout, int topology, const void* vertices, int vertexCount,
                                      int setShader) {
  if (!LayoutKnown(layout) || vertexCount < 0) return -1;
  // The upload comes before the pipeline binding, so a failed upload leaves the cached state as it
  // was.
  if (UploadVertices(layout, vertices, vertexCount) != 0) return -1;
  if (BindPipeline(layout, topology, setShader) != 0) return -1;
  Graphics_D3D11_StateCache_SetVertexBuffer(g_D3D11CommonVertexBuffer.buffer,
                                            static_cast<unsigned int>(kD3D11StandardVertexStrides[layout]));
  Graphics_D3D11_StateCache_ApplyChanges();
  GraphicsApi_ID3D11DeviceContext_Draw(static_cast<win32::UINT>(vertexCount), 0);
  ++g_GraphicsState.frameDrawCalls;
  return 0;
}

int Graphics_D3D11_DrawIndexedVerticesDirect(int layout, int topology, const void* vertices, int vertexCount,
                                             const void* indices, int indexCount, int indexFormat, int setShader) {
  if (!LayoutKnown(layout) || vertexCount < 0 || indexCount < 0) return -1;
  // Both buffers are filled before any state changes.
  if (UploadVertices(layout, vertices, vertexCount) != 0) return -1;
  if (UploadIndices(indices, indexCount, indexFormat) != 0) return -1;
  if (BindPipeline(layout, topology, setShader) != 0) return -1;
  // A geometry shader left bound by an earlier draw would still process these primitives. Layout 5
  // is left out because its shaders come from the 3D choice.
  if (setShader != 0 && layout != kLayoutNormal3D && g_D3D11StateCache.geometryShader != nullptr)
    Graphics_D3D11_StateCache_SetGeometryShader(nullptr);
  Graphics_D3D11_StateCache_SetVertexBuffer(g_D3D11CommonVertexBuffer.buffer,
                                            static_cast<unsigned int>(kD3D11StandardVertexStrides[layout]));
  // The cache compares only the buffer; a new index width must reach the
  // device too.
  D3D11StateCache& cache = g_D3D11StateCache;
  const auto format = static_cast<dxgi::DXGI_FORMAT>(indexFormat);
  if (cache.indexBuffer != g_D3D11CommonIndexBuffer.buffer || cache.indexFormat != format ||
      g_D3D11StateForceSet == 1) {
    // This call goes past the cache setters, so the record is updated by hand below; otherwise the
    // next comparison would work on stale values.
    GraphicsApi_ID3D11DeviceContext_IASetIndexBuffer(g_D3D11CommonIndexBuffer.buffer, format, 0);
    cache.indexBuffer = g_D3D11CommonIndexBuffer.buffer;
    cache.indexFormat = format;
  }
  Graphics_D3D11_StateCache_ApplyChanges();
  GraphicsApi_ID3D11DeviceContext_DrawIndexed(static_cast<win32::UINT>(indexCount), 0, 0);
  ++g_GraphicsState.frameDrawCalls;
  return 0;
}

int Graphics_D3D11_DrawGridDirect(int columns, int rows, const void* vertices) {
  if (GraphicsApi_ID3D11Device_IsValid() == 0) return 0;
  if (columns < 2 || rows < 2) return -1;
  // Drawn after the size check, so a refused grid flushes nothing. What was queued earlier must
  // reach the target before the grid does.
  Graphics_Hardware_FlushBatch(0);
  Graphics_Models_FlushPendingDraw();

  const int vertexCount = columns * rows;
  std::vector<unsigned short> list;
  list.reserve(kGridIndexLimit);
  const auto draw = [&] {
    // Layout 1 with a triangle strip (5). The indices count from the start of the whole vertex
    // array, so each piece uploads all vertices again.
    Graphics_D3D11_DrawIndexedVerticesDirect(1, 5, vertices, vertexCount, list.data(), static_cast<int>(list.size()),
                                             kIndexFormat16, 1);
    list.clear();
  };
  int v = 0;
  for (int r = 0; r + 1 < rows; ++r) {
    // Strips of neighbouring row pairs join through repeated indices,
    // which make triangles of no area.
    if (static_cast<int>(list.size()) > kGridIndexLimit - 2 * columns - 2) {
      draw();
    } else if (!list.empty()) {
      list.push_back(static_cast<unsigned short>(v + columns));
    }
    // v runs on across rows, so it equals r * columns here. A 3 x 3 grid gives 3 0 4 1 5 2, the
    // joins 2 6, then 6 3 7 4 8 5. The two joins keep the second strip at an even position, which
    // preserves its winding.
    for (int c = 0; c < columns; ++c, ++v) {
      list.push_back(static_cast<unsigned short>(v + columns));
      list.push_back(static_cast<unsigned short>(v));
    }
    if (r + 2 < rows) list.push_back(list.back());
  }
  if (!list.empty()) draw();
  return 0;
}

}  // namespace RuZiv
