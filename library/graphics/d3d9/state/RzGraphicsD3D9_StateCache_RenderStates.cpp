// The render-state setters of the Direct3D 9 state cache: depth, fill,
// specular, shading, culling and the lighting switch. Each skips a value
// the cache holds, flushes what was batched under the old value (all but
// the lighting switch) and sends the new one.

#include "library/core/system/RzCallTrace.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ShaderVariant.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache_Setter.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"

namespace RuZiv {

namespace {

using d3d9::DWORD;

constexpr DWORD kZEnable = 7;
constexpr DWORD kZWriteEnable = 14;
constexpr DWORD kZFunc = 23;
constexpr DWORD kDepthBias = 195;

struct RenderStateSetter {
  int D3D9StateCache::*field;
  DWORD state;
  // What the setter answers while there is no device.
  int withoutDevice;
  // True: a refused device call answers -1 (and leaves the cache).
  bool reportsFailure;
  // True: the cache takes the value before the batch is flushed.
  bool storeBeforeFlush;
};

constexpr RenderStateSetter kDepthEnable = {&D3D9StateCache::depthEnable, kZEnable, -1, false, false};
constexpr RenderStateSetter kDepthWrite = {&D3D9StateCache::depthWriteEnable, kZWriteEnable, -1, false,
                                           false};
constexpr RenderStateSetter kDepthFunc = {&D3D9StateCache::depthFunc, kZFunc, -1, false, false};
constexpr RenderStateSetter kDepthBiasSetter = {&D3D9StateCache::depthBias, kDepthBias, -1, false, false};
constexpr RenderStateSetter kFill = {&D3D9StateCache::fillMode, d3d9::D3DRS_FILLMODE, -1, false, false};
constexpr RenderStateSetter kSpecular = {&D3D9StateCache::specularEnable, d3d9::D3DRS_SPECULARENABLE, 0, true,
                                         false};
constexpr RenderStateSetter kCull = {&D3D9StateCache::cullMode, d3d9::D3DRS_CULLMODE, 0, false, false};
constexpr RenderStateSetter kShade = {&D3D9StateCache::shadeMode, d3d9::D3DRS_SHADEMODE, 0, true, true};

int SetRenderStateValue(const RenderStateSetter& setter, int value, DWORD deviceValue) {
  if (!D3D9StateCache_HasDevice()) return setter.withoutDevice;
  int& cached = g_D3D9StateCache.*setter.field;
  if (D3D9StateCache_Unchanged(cached == value)) return 0;
  if (setter.storeBeforeFlush) cached = value;
  D3D9StateCache_FlushPending();
  const win32::HRESULT result = GraphicsApi_IDirect3DDevice9_SetRenderState(setter.state, deviceValue);
  if (setter.reportsFailure && D3D9StateCache_Result(result) != 0) return -1;
  cached = value;
  g_D3D9DrawSettingChanged = 1;
  return 0;
}

int SetPlainRenderState(const RenderStateSetter& setter, int value) {
  return SetRenderStateValue(setter, value, static_cast<DWORD>(value));
}

DWORD DeviceCullMode(int mode) {
  if (mode == 0) return d3d9::D3DCULL_NONE;
  return mode == 2 ? d3d9::D3DCULL_CW : d3d9::D3DCULL_CCW;
}

}  // namespace

int Graphics_D3D9_StateCache_SetDepthEnable(int value) {
  return SetRenderStateValue(kDepthEnable, value, value == 1 ? 1u : 0u);
}
int Graphics_D3D9_StateCache_SetDepthWriteEnable(int value) {
  return SetPlainRenderState(kDepthWrite, value);
}
int Graphics_D3D9_StateCache_SetDepthFunc(int value) { return SetPlainRenderState(kDepthFunc, value); }
int Graphics_D3D9_StateCache_SetDepthBias(int value) { return SetPlainRenderState(kDepthBiasSetter, value); }
int Graphics_D3D9_StateCache_SetFillMode(int value) { return SetPlainRenderState(kFill, value); }
int Graphics_D3D9_StateCache_SetSpecularEnable(int value) { return SetPlainRenderState(kSpecular, value); }
int Graphics_D3D9_StateCache_SetShadeMode(int value) { return SetPlainRenderState(kShade, value); }
int Graphics_D3D9_StateCache_SetCullMode(int mode) {
  return SetRenderStateValue(kCull, mode, DeviceCullMode(mode));
}

}  // namespace RuZiv
