// The two hardware back ends as the handle life-cycle tests see them.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ConstBuffers.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/d3d11/texture/RzGraphicsD3D11_Targets.h"
#include "library/graphics/d3d11/texture/RzGraphicsD3D11_Texture.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/scene3d/RzGraphicsD3D9_Scene3D.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "tests/library/graphics/d3d9/d3d9_start_fixture.h"
#include "tests/library/graphics/hardware3d/user_handles_fixture.h"

namespace graphics_test {

namespace {

using namespace RuZiv;

// ---- Direct3D 11 ------------------------------------------------------------

void ChooseD3D11() { directx::SetAvailable(directx::Interface::Direct3D11, true); }

// A type other than the vertex buffer's gets the index bind flag, so a caller must pass one of the
// two buffer types. MakeBuffer takes a negative result as failure.
int CreateD3D11Buffer(BufferHandleEntry* entry, int type) {
  return Graphics_D3D11_Buffer_CreateObject(entry, type == kHandleType_VertexBuffer
                                                       ? d3d11::D3D11_BIND_VERTEX_BUFFER
                                                       : d3d11::D3D11_BIND_INDEX_BUFFER);
}
// The type goes unused because this back end keeps both kinds of buffer in the one `buffer`
// member; the parameter is there to fit the record's function pointer, which Direct3D 9 needs it
// for.
std::vector<std::uint8_t> D3D11Bytes(const BufferHandleEntry* entry, int) { return D3D11BufferBytes(entry); }
bool HasD3D11Buffer(const BufferHandleEntry* entry) { return entry->buffer != nullptr; }
int CreateD3D11ShadowMap(ShadowMapEntry* map) { return Graphics_D3D11_ShadowMap_CreateTexture(map, 0); }
// A half-made map counts as incomplete: all five pointers must be set, the same five that the
// record below gives as the objects of one map.
bool D3D11ShadowMapComplete(const ShadowMapEntry* map) {
  return map->texture != nullptr && map->resourceView != nullptr && map->targetView != nullptr &&
         map->depthTexture != nullptr && map->depthView != nullptr;
}
// Adds up the per-kind counters, so a test can compare totals before and after without knowing
// which kind of object changed.
int D3D11LiveObjects() {
  int sum = 0;
  for (const std::int32_t count : g_D3D11ObjectCount) sum += count;
  return sum;
}
// An empty slot's texture matrix puts every position behind the map (w =
// -1); its depth factors are 1 and 0.
void ExpectEmptyD3D11Slot(int slot) {
  // A slot's matrix is 16 floats, 64 bytes, so the byte offset is the slot's start plus four per
  // float. Slot 1, row 2, column 3 is read at 64 + (2 * 4 + 3) * 4 = 108 and must be -1.
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      const float want = column == 3 ? -1.0f : 0.0f;
      EXPECT_EQ(
          Graphics_D3D11_ConstBuffer_ReadFloat(g_D3D11CBTexTransform, slot * 64 + (row * 4 + column) * 4),
          want);
    }
  }
  // The depth factors lie 32 bytes apart per slot, with the second factor four bytes after the
  // first: slot 2 has them at 64 and 68.
  EXPECT_EQ(Graphics_D3D11_ConstBuffer_ReadFloat(g_D3D11CBShadowMap, slot * 32), 1.0f);
  EXPECT_EQ(Graphics_D3D11_ConstBuffer_ReadFloat(g_D3D11CBShadowMap, slot * 32 + 4), 0.0f);
}
float D3D11FirstFactor(int slot) {
  return Graphics_D3D11_ConstBuffer_ReadFloat(g_D3D11CBShadowMap, slot * 32);
}

}  // namespace

// Outside the unnamed namespace because the fixture header declares it for other test files. It
// calls the back end directly: bind the map, clear it, read its first value back. A handle without
// a map or target view gives 0, as does a failed read-back, so a test should choose a red whose
// result is not 0.
std::uint16_t DrawIntoD3D11ShadowMap(ObjectHandle handle, int red) {
  ShadowMapEntry* map = Graphics_ShadowMap_Lookup(handle, 0);
  if (map == nullptr || map->targetView == nullptr) return 0;
  // The switch below bypasses the front end, so the front end's own record of the target is set by
  // hand to agree with it.
  g_GraphicsState.drawTargets[0] = handle;
  const DrawTargetSwitch change{handle, 0, 0, nullptr, nullptr, map, nullptr};
  EXPECT_EQ(Graphics_D3D11_SetDrawTarget(&change), 0);
  EXPECT_EQ(g_D3D11StateCache.targetView[0], map->targetView);
  EXPECT_EQ(g_D3D11StateCache.depthView, map->depthView);
  // Red alone varies, since the map's first value is what gets read back. The clear colour is left
  // changed afterwards; GraphicsTest resets the whole screen state between tests.
  const int colour[4] = {red, 0, 0, 255};
  for (int c = 0; c < 4; ++c) g_GraphicsScreen.clearColor[c] = colour[c];
  EXPECT_EQ(Graphics_D3D11_ClearDrawTarget(nullptr), 0);
  BaseImage back{};
  std::uint16_t half = 0;
  // The pixels may be read only between a setup that returned 0 and the unlock, so both the copy
  // and the unlock sit inside the branch. Two bytes are one 16-bit float, taken as raw bits from
  // the start of the image.
  if (Graphics_D3D11_ReadbackTexture_Setup(map->texture, nullptr, 0, 0, nullptr, &back, &g_D3D11Readback) == 0) {
    std::memcpy(&half, back.pixels, 2);
    Graphics_D3D11_UnlockTarget();
  }
  g_GraphicsState.drawTargets[0] = kDrawTargetBackScreen;
  return half;
}

namespace {

// ---- Direct3D 9 -------------------------------------------------------------

void ChooseD3D9() { SelectDirect3D9(/*drawing=*/true); }

// Hands the handle type straight on, where the Direct3D 11 counterpart has to turn it into a bind
// flag.
int CreateD3D9Buffer(BufferHandleEntry* entry, int type) {
  return Graphics_D3D9_Buffer_CreateObject(entry, type);
}

// Serves vertex and index buffers alike, both through the same lock and unlock calls. A missing
// buffer or a refused lock gives an empty vector, which a test can tell from wrong contents.
template <typename Buffer>
std::vector<std::uint8_t> LockedBytes(Buffer* buffer, std::size_t size) {
  std::vector<std::uint8_t> out;
  void* data = nullptr;
  // The null test comes first, so no lock is tried on a missing buffer.
  if (buffer == nullptr || GraphicsApi_IDirect3DVertexBuffer9_Lock(buffer, 0, static_cast<win32::UINT>(size),
                                                                   &data, d3d9::D3DLOCK_READONLY) < 0)
    return out;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // Copied before the unlock, because the locked pointer is valid only until then.
  out.assign(bytes, bytes + size);
  GraphicsApi_IDirect3DVertexBuffer9_Unlock(buffer);
  return out;
}
// The size comes from the entry, not from the device as on Direct3D 11: 40 vertices of 12 bytes
// lock 480 bytes. The type picks which of the entry's two pointers is read.
std::vector<std::uint8_t> D3D9Bytes(const BufferHandleEntry* entry, int type) {
  const auto size = static_cast<std::size_t>(entry->capacity) * static_cast<std::size_t>(entry->elementSize);
  return type == kHandleType_VertexBuffer ? LockedBytes(entry->d3d9VertexBuffer, size)
                                          : LockedBytes(entry->d3d9IndexBuffer, size);
}
// The two kinds have separate members here, so either one being set is enough.
bool HasD3D9Buffer(const BufferHandleEntry* entry) {
  return entry->d3d9VertexBuffer != nullptr || entry->d3d9IndexBuffer != nullptr;
}
int CreateD3D9ShadowMap(ShadowMapEntry* map) { return Graphics_D3D9_ShadowMap_CreateTexture(map, 0); }
// Three pointers are checked although the record below counts two objects: the colour surface is
// not counted apart from its texture.
bool D3D9ShadowMapComplete(const ShadowMapEntry* map) {
  return map->d3d9Texture != nullptr && map->d3d9Surface != nullptr && map->d3d9DepthSurface != nullptr;
}
// The default-pool objects the device made and has not released.
int D3D9LiveObjects() {
  // Replays the device's log, adding one for an entry that begins with Create and taking one off
  // for Release. The device's own entries share those prefixes and must be skipped first:
  // CreateDevice, two other creations and one release leave 1.
  int live = 0;
  for (const std::string& entry : d3d9::DeviceLifeLog()) {
    if (entry == "CreateDevice" || entry == "ReleaseDevice" || entry == "Reset") continue;
    if (entry.rfind("Create", 0) == 0) ++live;
    if (entry.rfind("Release", 0) == 0) --live;
  }
  return live;
}
// Five shadow parameters per slot, packed across the pixel registers.
constexpr int kD3D9ShadowCellsPerSlot = 5;
// Four cells fill a register, so a slot's parameters can start in the middle of one. Slot 1 begins
// at cell 5, which is register 1, component 1, counted from the first shadow register.
float D3D9ShadowCell(int cell) { return D3D9Register(3, kD3D9PsShadowParameters + cell / 4, cell % 4); }
void ExpectEmptyD3D9Slot(int slot) {
  // Each slot's matrix takes four registers, one per row: slot 2, row 1 is the ninth register
  // after the first. The expected values are those of the empty Direct3D 11 slot.
  for (int row = 0; row < 4; ++row) {
    for (int component = 0; component < 4; ++component) {
      const float want = component == 3 ? -1.0f : 0.0f;
      EXPECT_EQ(D3D9Register(0, kD3D9VsShadowMatrix + 4 * slot + row, component), want);
    }
  }
  EXPECT_EQ(D3D9ShadowCell(slot * kD3D9ShadowCellsPerSlot), 1.0f);
  EXPECT_EQ(D3D9ShadowCell(slot * kD3D9ShadowCellsPerSlot + 1), 0.0f);
}
float D3D9FirstFactor(int slot) { return D3D9ShadowCell(slot * kD3D9ShadowCellsPerSlot); }
// Follows the same steps as the Direct3D 11 version, with the same 0 for a missing map or a failed
// read-back, but reads through a copy and binds the screen again at the end.
std::uint16_t DrawIntoD3D9ShadowMap(ObjectHandle handle, int red) {
  ShadowMapEntry* map = Graphics_ShadowMap_Lookup(handle, 0);
  if (map == nullptr || map->d3d9Surface == nullptr) return 0;
  g_GraphicsState.drawTargets[0] = handle;
  const DrawTargetSwitch change{handle, 0, 0, nullptr, nullptr, map, nullptr};
  EXPECT_EQ(Graphics_D3D9_SetDrawTarget(&change), 0);
  EXPECT_EQ(g_D3D9StateCache.renderTargets[0], map->d3d9Surface);
  const int colour[4] = {red, 0, 0, 255};
  for (int c = 0; c < 4; ++c) g_GraphicsScreen.clearColor[c] = colour[c];
  EXPECT_EQ(Graphics_D3D9_ClearDrawTarget(nullptr), 0);
  std::uint16_t half = 0;
  d3d9::D3DSURFACE_DESC desc{};
  d3d9::IDirect3DSurface9* copy = nullptr;
  d3d9::D3DLOCKED_RECT locked{};
  // A render target in the default pool cannot simply be locked, so it is copied to a
  // system-memory surface, which GetRenderTargetData requires to have the same size and format.
  // The chain stops at the first step that fails, leaving `half` at 0.
  if (GraphicsApi_IDirect3DSurface9_GetDesc(map->d3d9Surface, &desc) == win32::S_OK &&
      GraphicsApi_IDirect3DDevice9_CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                                               d3d9::D3DPOOL_SYSTEMMEM, &copy, nullptr) == win32::S_OK &&
      GraphicsApi_IDirect3DDevice9_GetRenderTargetData(map->d3d9Surface, copy) == win32::S_OK &&
      GraphicsApi_IDirect3DSurface9_LockRect(copy, &locked, nullptr, d3d9::D3DLOCK_READONLY) == win32::S_OK) {
    std::memcpy(&half, locked.pBits, 2);
    GraphicsApi_IDirect3DSurface9_UnlockRect(copy);
  }
  // Outside the branch, because the copy may exist even when a later step of the chain failed.
  if (copy != nullptr) GraphicsApi_IUnknown_Release(copy);
  // The screen again, so that no released map stays bound.
  g_GraphicsState.drawTargets[0] = kDrawTargetBackScreen;
  // The map now stands in the last member, as the target being left, where the first switch had it
  // one place earlier as the target being entered.
  const DrawTargetSwitch back{kDrawTargetBackScreen, 0, 0, nullptr, nullptr, nullptr, map};
  EXPECT_EQ(Graphics_D3D9_SetDrawTarget(&back), 0);
  return half;
}
// Marking the device lost does nothing to the back end by itself; the activation call is what
// makes it notice, and must succeed.
void LoseD3D9Device() {
  d3d9::SetDeviceLost(g_D3D9Device, true);
  EXPECT_EQ(Graphics_Hardware_OnActivate(), 0);
}

}  // namespace

// The values are positional and must keep the order of UserHandlesBackEnd's members. The header's
// extern declaration gives this const external linkage; without it the record would be private to
// this file. The last member is null, so a test must check it before calling.
const UserHandlesBackEnd kUserHandlesOnD3D11 = {"Direct3D11",
                                                &ChooseD3D11,
                                                kGraphicsApiD3D11,
                                                &CreateD3D11Buffer,
                                                &D3D11Bytes,
                                                &HasD3D11Buffer,
                                                &CreateD3D11ShadowMap,
                                                &D3D11ShadowMapComplete,
                                                &D3D11LiveObjects,
                                                5,  // texture, its two views, depth texture and view
                                                &ExpectEmptyD3D11Slot,
                                                &D3D11FirstFactor,
                                                &DrawIntoD3D11ShadowMap,
                                                u"頂点バッファハンドル用の頂点バッファの作成に失敗しました\n",
                                                nullptr};

// The object count has to agree with what D3D9LiveObjects counts, so a change to what a shadow map
// creates must change both this number and the completeness check.
const UserHandlesBackEnd kUserHandlesOnD3D9 = {"Direct3D9",
                                               &ChooseD3D9,
                                               kGraphicsApiD3D9,
                                               &CreateD3D9Buffer,
                                               &D3D9Bytes,
                                               &HasD3D9Buffer,
                                               &CreateD3D9ShadowMap,
                                               &D3D9ShadowMapComplete,
                                               &D3D9LiveObjects,
                                               2,  // texture and depth surface
                                               &ExpectEmptyD3D9Slot,
                                               &D3D9FirstFactor,
                                               &DrawIntoD3D9ShadowMap,
                                               u"頂点バッファの作成に失敗しました\n",
                                               &LoseD3D9Device};

}  // namespace graphics_test
