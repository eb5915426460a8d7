/*
 * Collects 2D vertices in one mapped dynamic buffer and sends them to the device as a single draw.
 * A caller reserves room, writes its vertices at the returned pointer and then commits them, while
 * a change of kind or topology or a lack of room makes the reserve flush first. A flush unmaps the
 * buffer, binds what the vertices need through the state cache, draws, and maps again with
 * discard. All of these steps share g_D3D11DrawBatch, whose write position and vertex count must
 * advance together.
 */
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Batch.h"

#include "library/core/log/RzLog.h"
#include "library/core/system/RzCallTrace.h"
#include "library/core/system/RzSystem.h"
#include "library/core/threads/RzASyncLoad.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_InputLayouts.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_Shaders.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/graphics/RzGraphicsRoomHooks.h"

namespace RuZiv {

D3D11DrawBatch g_D3D11DrawBatch = {};
d3d11::ID3D11Buffer* g_D3D11DrawVertexBuffer = nullptr;

namespace {

constexpr unsigned int kWhite = 0xFFFFFFFFu;

// A non-null start pointer is the only sign that the buffer is mapped, so both pointers are
// cleared here and the next MapForWriting maps again.
void Unmap() {
  if (g_D3D11DrawVertexBuffer != nullptr && g_D3D11DrawBatch.start != nullptr)
    GraphicsApi_ID3D11DeviceContext_Unmap_ASync(g_D3D11DrawVertexBuffer, 0, 0);
  g_D3D11DrawBatch.start = g_D3D11DrawBatch.write = nullptr;
}

// Maps the buffer with discard when it is not mapped; a failed map leaves
// both pointers null, so no draw writes vertices.
void MapForWriting() {
  D3D11DrawBatch& batch = g_D3D11DrawBatch;
  if (g_D3D11DrawVertexBuffer != nullptr && batch.start == nullptr) {
    // Discard hands out fresh memory, so the device can still be reading the previous batch while
    // the next one is written.
    d3d11::D3D11_MAPPED_SUBRESOURCE mapped{};
    if (GraphicsApi_ID3D11DeviceContext_Map(g_D3D11DrawVertexBuffer, 0, d3d11::D3D11_MAP_WRITE_DISCARD, 0,
                                            &mapped) == win32::S_OK)
      batch.start = static_cast<unsigned char*>(mapped.pData);
  }
  // This also runs when the buffer was still mapped: a flush that drew nothing just rewinds and
  // writes over the same memory.
  batch.write = batch.start;
}

// The pipeline the batch's vertices need, then the draw.
void DrawPending() {
  D3D11DrawBatch& batch = g_D3D11DrawBatch;
  D3D11StateCache& cache = g_D3D11StateCache;
  // Direct3D 11 does not allow a draw to read a buffer that is still mapped, so this comes first.
  Unmap();
  if (cache.topology != batch.topology) Graphics_D3D11_StateCache_SetPrimitiveTopology(batch.topology);
  // One number picks the input layout, the vertex shader and the stride. It is read at draw time,
  // so the texture mode must not change while vertices written in another layout are waiting.
  const int layout = Graphics_D3D11_Batch_Layout();
  if (cache.inputLayout != g_D3D11InputLayoutBase[layout])
    Graphics_D3D11_StateCache_SetInputLayout(g_D3D11InputLayoutBase[layout]);
  if (cache.vertexShader != g_D3D11VertexShaderSimple[layout])
    Graphics_D3D11_StateCache_SetVertexShader(g_D3D11VertexShaderSimple[layout], 1);
  // A geometry shader left bound by another draw would otherwise run on the 2D primitives.
  if (cache.geometryShader != nullptr) Graphics_D3D11_StateCache_SetGeometryShader(nullptr);
  const unsigned int stride = static_cast<unsigned int>(kD3D11StandardVertexStrides[layout]);
  if (cache.vertexBuffer != g_D3D11DrawVertexBuffer || cache.vertexStride != stride)
    Graphics_D3D11_StateCache_SetVertexBuffer(g_D3D11DrawVertexBuffer, stride);
  Graphics_D3D11_StateCache_ApplyChanges();
  // The start vertex is 0 because each flush rewinds the write position to the beginning of the
  // buffer.
  GraphicsApi_ID3D11DeviceContext_Draw(static_cast<win32::UINT>(batch.vertexCount), 0);
  ++g_GraphicsState.frameDrawCalls;
}

struct FlushRequest : MainThreadRequest {
  int nextKind;
};

// Passes 0 for the loader thread, so the flush is carried out here instead of being requested
// again.
std::int32_t Graphics_D3D11_FlushBatchRequest(MainThreadRequest* request) {
  return Graphics_D3D11_FlushBatch(static_cast<FlushRequest*>(request)->nextKind, 0);
}

}  // namespace

// Only makes the buffer; it is mapped by the next DrawBatch_Reset or flush. A failure leaves the
// pointer null, which MapForWriting takes as nothing to map.
int Graphics_D3D11_DrawVertexBuffer_Create() {
  if (!GraphicsApi_ID3D11Device_IsValid()) return -1;
  Log_Add(u"標準描画用の頂点バッファの作成.... ");
  const d3d11::D3D11_BUFFER_DESC desc = {kD3D11DrawVertexBufferBytes,
                                         d3d11::D3D11_USAGE_DYNAMIC,
                                         d3d11::D3D11_BIND_VERTEX_BUFFER,
                                         d3d11::D3D11_CPU_ACCESS_WRITE,
                                         0,
                                         0};
  if (GraphicsApi_ID3D11Device_CreateBuffer(&desc, nullptr, &g_D3D11DrawVertexBuffer) != win32::S_OK) {
    g_D3D11DrawVertexBuffer = nullptr;
    Log_Add(u"失敗\n");
    return -1;
  }
  Log_Add(u"成功\n");
  return 0;
}

void Graphics_D3D11_DrawVertexBuffer_Release() {
  // Must precede the release, since unmapping still needs the buffer.
  Unmap();
  if (g_D3D11DrawVertexBuffer != nullptr) GraphicsApi_ID3D11Buffer_Release(g_D3D11DrawVertexBuffer);
  g_D3D11DrawVertexBuffer = nullptr;
  g_D3D11DrawBatch.vertexCount = 0;
}

void Graphics_D3D11_DrawBatch_Reset() {
  // Dropped vertices were never drawn, so a mapped buffer can be written
  // again from its start.
  g_D3D11DrawBatch.vertexCount = 0;
  g_D3D11DrawBatch.drawColour = kWhite;
  MapForWriting();
}

// A texture mode outside 0 to 2 counts as no texture, which keeps the result a valid index for the
// layout, shader and stride tables.
int Graphics_D3D11_Batch_Layout() {
  // Screen-space 2D is the only vertex kind the batch is given; its layout
  // is the texture mode.
  const int mode = g_D3D11DrawBatch.textureMode;
  return mode >= kD3D11BatchNoTexture && mode <= kD3D11BatchBlendTexture ? mode : kD3D11BatchNoTexture;
}

int Graphics_D3D11_Batch_Stride() { return kD3D11StandardVertexStrides[Graphics_D3D11_Batch_Layout()]; }

// Rounds down to whole vertices: with a stride of 28 bytes, 65536 / 28 gives 2340. An unknown
// layout holds 0.
int Graphics_D3D11_Batch_Capacity(int layout) {
  if (layout < 0 || layout >= kD3D11StandardInputLayouts) return 0;
  return kD3D11DrawVertexBufferBytes / kD3D11StandardVertexStrides[layout];
}

int Graphics_D3D11_FlushBatch(int nextKind, int loaderThread) {
  // Tests count the flushes on a device through the call trace (one flag
  // test otherwise).
  if (GraphicsApi_ID3D11Device_IsValid()) CallTrace_Record(__func__);
  if (loaderThread != 0) {
    FlushRequest request{};
    request.callback = Graphics_D3D11_FlushBatchRequest;
    request.nextKind = nextKind;
    return AsyncJob_RequestOnMainThread(&request);
  }
  if (!GraphicsApi_ID3D11Device_IsValid()) return -1;
  D3D11DrawBatch& batch = g_D3D11DrawBatch;
  // When the end of the program is requested or skip is set, the vertices are dropped: the count
  // below still goes to 0 and the buffer is rewound. The skip flag is not cleared here.
  if (batch.vertexCount != 0 && Library_IsEndRequested() == 0 && batch.skip == 0) DrawPending();
  if (nextKind >= 0) batch.vertexKind = nextKind;
  batch.vertexCount = 0;
  MapForWriting();
  return 0;
}

unsigned char* Graphics_D3D11_Batch_Reserve(int count, int topology) {
  Graphics_Models_FlushPendingDraw();
  D3D11DrawBatch& batch = g_D3D11DrawBatch;
  // The comparison is >=, so a batch never fills up completely: with a capacity of 2340, 2337
  // waiting vertices and 3 more cause a flush. Room is not tested again afterwards, so count must
  // be below the capacity.
  if (batch.vertexKind != 0 || batch.topology != topology ||
      batch.vertexCount + count >= Graphics_D3D11_Batch_Capacity(Graphics_D3D11_Batch_Layout())) {
    Graphics_D3D11_FlushBatch(0, 0);
    batch.topology = topology;
  }
  return batch.write;
}

void Graphics_D3D11_Batch_Commit(int count) {
  D3D11DrawBatch& batch = g_D3D11DrawBatch;
  // With no mapped memory nothing is counted, so a later flush finds no vertices to draw.
  if (batch.write == nullptr) return;
  batch.write += count * Graphics_D3D11_Batch_Stride();
  batch.vertexCount += count;
}

// Blend mode 0 forces full opacity whatever the blend parameter holds; other modes take its low 8
// bits. With tint bytes 0x10, 0x20, 0x30 and parameter 128 the result is 0x80302010.
unsigned int Graphics_D3D11_GetDiffuseColor() {
  const GraphicsState& g = g_GraphicsState;
  const unsigned int alpha = g.blendMode != 0 ? static_cast<unsigned int>(g.blendParam) & 0xFFu : 0xFFu;
  // The tint lies as blue, green, red bytes; vertex colours on this back end
  // are in the same order.
  const unsigned int rgb = static_cast<unsigned int>(g.tint[0]) | static_cast<unsigned int>(g.tint[1]) << 8 |
                           static_cast<unsigned int>(g.tint[2]) << 16;
  return alpha << 24 | rgb;
}

int Graphics_D3D11_UpdateDrawColor() {
  if (!GraphicsApi_ID3D11Device_IsValid()) return -1;
  g_D3D11DrawBatch.drawColour = Graphics_D3D11_GetDiffuseColor();
  return 0;
}

}  // namespace RuZiv
