// The vertex batch: static areas that live as long as the back end, the
// vertex formats of each set and kind, and the flush that draws what the
// batch holds with one DrawPrimitiveUP.

#include "library/graphics/d3d9/draw/RzGraphicsD3D9_VertexBatch.h"

#include <cstring>

#include "library/core/system/RzCallTrace.h"
#include "library/core/system/RzSystem.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/dxcalls/RzGraphicsApi_MainThreadCall.h"
#include "library/graphics/RzGraphicsRoomHooks.h"

namespace RuZiv {

// Gathers the vertices of consecutive draws in static memory and sends them to the device in one
// call. A writer reserves room, fills it from the returned pointer and commits the count; the
// flush draws from the start of the area and rewinds. The global batch carries set, kind,
// primitive type, count and write position between these calls, so they have to describe the same
// area. A change of set or type, or a full area, forces a flush. Capacities are area bytes divided
// by stride, rounded down: 64512 / 20 gives 3225.
const D3D9VertexLayout kD3D9VertexLayouts[kD3D9VertexSets][kD3D9VertexKindsPerSet] = {
    {{0x044, 20, 64512, 3225}, {0x144, 28, 65536, 2340}, {0x2C4, 40, 65536, 1638}},
    {{0x042, 16, 65536, 4096}, {0x142, 24, 65536, 2730}, {0, 0, 0, 0}},
};

// Entries 1-3 and 5-6 must equal the formats in the layout table: the flush takes the stride from
// that table but the format from this one.
const d3d9::DWORD kD3D9StandardFvf[10] = {0x144, 0x044, 0x144, 0x2C4, 0x2C4, 0x042, 0x142, 0x2D2, 0x2D2, 0x844};

D3D9VertexBatch g_D3D9VertexBatch = {};

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
// Offsets inside a 2D vertex: z, rhw, and the wide vertex's second colour.
constexpr int kVertexZ = 8;
constexpr int kVertexRhw = 12;
constexpr int kWideVertexSecondColour = 20;

// These sizes must agree with areaBytes in the layout table, from which the capacity limits
// follow.
alignas(16) unsigned char g_Area2DUntextured[64512];
alignas(16) unsigned char g_Area2DTextured[65536];
alignas(16) unsigned char g_Area2DBlendTextured[65536];
// The 3D kinds share one area.
alignas(16) unsigned char g_Area3D[65536];

void StoreFloat(unsigned char* at, float value) { std::memcpy(at, &value, sizeof value); }

int FlushOnMainThread() { return Graphics_D3D9_FlushBatch(0); }

}  // namespace

unsigned char* Graphics_D3D9_VertexBatch_Area(int set, int kind) {
  if (set == 1) return g_Area3D;
  switch (kind) {
    case 1: return g_Area2DTextured;
    case 2: return g_Area2DBlendTextured;
    default: return g_Area2DUntextured;
  }
}

// The flush rewinds without clearing, so constants stored here last from batch to batch until a
// writer overwrites them. The 3D area is left out: its vertices have no rhw, and its kinds lay
// different strides over the same bytes.
void Graphics_D3D9_VertexBatch_Prepare() {
  for (int kind = 0; kind < kD3D9VertexKindsPerSet; ++kind) {
    const D3D9VertexLayout& layout = kD3D9VertexLayouts[0][kind];
    unsigned char* area = Graphics_D3D9_VertexBatch_Area(0, kind);
    for (int i = 0; i < layout.capacity; ++i) {
      unsigned char* vertex = area + i * layout.stride;
      StoreFloat(vertex + kVertexZ, 0.0f);
      StoreFloat(vertex + kVertexRhw, 1.0f);
      if (kind == 2) std::memset(vertex + kWideVertexSecondColour, 0xFF, 4);
    }
  }
  D3D9VertexBatch& batch = g_D3D9VertexBatch;
  batch = D3D9VertexBatch{};
  batch.drawColour = kWhite;
  batch.primitiveType = d3d9::D3DPT_TRIANGLELIST;
  batch.write = Graphics_D3D9_VertexBatch_Area(0, 0);
}

// Set 0 kind 2 gives 3 and set 1 kind 1 gives 6, the positions of their formats in
// kD3D9StandardFvf.
int Graphics_D3D9_VertexTypeIndex(int set, int kind) { return set == 1 ? 5 + kind : 1 + kind; }

// Call this with an empty batch. The vertex count is kept, so vertices still waiting would be
// drawn from the new kind's area with its stride.
void Graphics_D3D9_VertexBatch_UseKind(int kind) {
  D3D9VertexBatch& batch = g_D3D9VertexBatch;
  batch.vertexKind = kind;
  batch.write = Graphics_D3D9_VertexBatch_Area(batch.vertexSet, kind);
}

// Lists drop an incomplete last primitive: 7 vertices make 2 triangles. In a strip or fan each
// vertex after the second adds one, so 6 make 4.
int Graphics_D3D9_PrimitiveCount(int primitiveType, int vertices) {
  switch (primitiveType) {
    case d3d9::D3DPT_POINTLIST: return vertices;
    case d3d9::D3DPT_LINELIST: return vertices / 2;
    case d3d9::D3DPT_LINESTRIP: return vertices - 1;
    case d3d9::D3DPT_TRIANGLELIST: return vertices / 3;
    case d3d9::D3DPT_TRIANGLESTRIP:
    case d3d9::D3DPT_TRIANGLEFAN: return vertices - 2;
    default: return 0;
  }
}

int Graphics_D3D9_SetVertexFormatForDraw(int vertexTypeIndex) {
  if (vertexTypeIndex < 0 || vertexTypeIndex >= 10) return -1;
  return Graphics_D3D9_StateCache_SetFVF(kD3D9StandardFvf[vertexTypeIndex]);
}

int Graphics_D3D9_FlushBatch(int fromLoadingThread) {
  // Tests count the flushes on a device through the call trace.
  if (g_D3D9Device != nullptr) CallTrace_Record(__func__);
  // The main thread runs the same flush with 0, so the request is not passed on a second time.
  if (fromLoadingThread != 0) return GraphicsApi_CallAsync<&FlushOnMainThread>(true);
  if (g_D3D9Device == nullptr) return -1;
  D3D9VertexBatch& batch = g_D3D9VertexBatch;
  // Once the end of the program is requested nothing is drawn, yet the batch is still emptied
  // below.
  if (batch.vertexCount > 0 && Library_IsEndRequested() == 0) {
    Graphics_D3D9_BeginScene();
    if (batch.skip == 0) {
      const D3D9VertexLayout& layout = kD3D9VertexLayouts[batch.vertexSet][batch.vertexKind];
      Graphics_D3D9_SetVertexFormatForDraw(Graphics_D3D9_VertexTypeIndex(batch.vertexSet, batch.vertexKind));
      GraphicsApi_IDirect3DDevice9_DrawPrimitiveUP(
          batch.primitiveType,
          static_cast<win32::UINT>(Graphics_D3D9_PrimitiveCount(batch.primitiveType, batch.vertexCount)),
          Graphics_D3D9_VertexBatch_Area(batch.vertexSet, batch.vertexKind), static_cast<win32::UINT>(layout.stride));
      ++g_GraphicsState.frameDrawCalls;
    }
  }
  // DrawPrimitiveUP has finished with the caller's memory when it returns, so the area can be
  // refilled at once.
  batch.vertexCount = 0;
  batch.write = Graphics_D3D9_VertexBatch_Area(batch.vertexSet, batch.vertexKind);
  return 0;
}

unsigned char* Graphics_D3D9_VertexBatch_Reserve(int set, int primitiveType, int count) {
  if (g_D3D9Device == nullptr) return nullptr;
  Graphics_Models_FlushPendingDraw();
  D3D9VertexBatch& batch = g_D3D9VertexBatch;
  const D3D9VertexLayout& layout = kD3D9VertexLayouts[set][batch.vertexKind];
  // With 3225 places and 3222 taken, 6 more make 3228 and flush first; with 3219 taken they fit
  // exactly. There is no second check after the flush, so `count` itself must stay within the
  // capacity.
  if (batch.vertexSet != set || batch.primitiveType != primitiveType ||
      batch.vertexCount + count > layout.capacity) {
    Graphics_Hardware_FlushBatch(0);
    // Changed only after the flush, which still needs the old set and type to draw what is
    // waiting. It also rewound to the old set's area, hence the new write pointer.
    batch.vertexSet = set;
    batch.primitiveType = primitiveType;
    batch.write = Graphics_D3D9_VertexBatch_Area(set, batch.vertexKind);
  }
  return batch.write;
}

// Pass the number of vertices really written after a reserve; until then the flush does not see
// them.
void Graphics_D3D9_VertexBatch_Commit(int count) {
  D3D9VertexBatch& batch = g_D3D9VertexBatch;
  batch.write += count * kD3D9VertexLayouts[batch.vertexSet][batch.vertexKind].stride;
  batch.vertexCount += count;
}

// tint[0] lands in the lowest byte, which is blue. Tint {0x10, 0x20, 0x30} with parameter 128 in a
// mode other than 0 gives 0x80302010.
std::uint32_t Graphics_D3D9_GetDiffuseColor() {
  const GraphicsState& g = g_GraphicsState;
  // The front end has no always-use-parameter switch: mode 0 draws opaque.
  const std::uint32_t alpha = g.blendMode != 0 ? static_cast<std::uint32_t>(g.blendParam) & 0xFFu : 0xFFu;
  const std::uint32_t rgb = static_cast<std::uint32_t>(g.tint[0]) | static_cast<std::uint32_t>(g.tint[1]) << 8 |
                            static_cast<std::uint32_t>(g.tint[2]) << 16;
  return alpha << 24 | rgb;
}

int Graphics_D3D9_UpdateDrawColor() {
  if (g_D3D9Device == nullptr) return -1;
  g_D3D9VertexBatch.drawColour = Graphics_D3D9_GetDiffuseColor();
  return 0;
}

}  // namespace RuZiv
