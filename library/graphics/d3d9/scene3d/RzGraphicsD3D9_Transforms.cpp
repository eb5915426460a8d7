// World, view and projection on the Direct3D 9 device: the transform for
// the fixed-function path and the transposed matrix for the shaders; and
// the texture-coordinate transforms of the fixed-function stages.

#include "library/core/system/RzCallTrace.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/RzGraphicsTransform.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/d3d9/scene3d/RzGraphicsD3D9_Scene3D.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache_Setter.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "platform/directx/d3d9/d3d9_fixed_states.h"

namespace RuZiv {

namespace {

const d3d9::D3DMATRIX* AsDeviceMatrix(const Matrix4* matrix) {
  static_assert(sizeof(d3d9::D3DMATRIX) == sizeof(Matrix4));
  return reinterpret_cast<const d3d9::D3DMATRIX*>(matrix);
}

// Three transformed coordinates reach the texture stage.
constexpr d3d9::DWORD kTransformCount3 = 3;
// The stages one call with stage -1 sets.
constexpr int kStagesSetTogether = 4;

void SendTextureTransform(int stage, const d3d9::D3DMATRIX& matrix) {
  GraphicsApi_IDirect3DDevice9_SetTransform(d3d9::D3DTS_TEXTURE0 + stage, &matrix);
}

void SendTransformFlags(int stage, d3d9::DWORD flags) {
  GraphicsApi_IDirect3DDevice9_SetTextureStageState(static_cast<d3d9::DWORD>(stage),
                                                    d3d9::D3DTSS_TEXTURETRANSFORMFLAGS, flags);
}

// A null matrix keeps the one the stage holds. One stage at or beyond the
// device's stages is left alone, as is switching off a stage that is off.
void SetTextureTransform(int on, const Matrix4F* matrix, int stage) {
  D3D9StateCache& cache = g_D3D9StateCache;
  const int turnOn = on != 0 ? 1 : 0;
  if (stage == -1) {
    D3D9StateCache_FlushPending();
    for (int s = 0; s < kStagesSetTogether; ++s) {
      if (matrix != nullptr) cache.textureTransform[s] = *AsDeviceMatrix(matrix);
      SendTransformFlags(s, turnOn != 0 ? kTransformCount3 : d3d9::D3DTTFF_DISABLE);
      if (turnOn != 0) SendTextureTransform(s, cache.textureTransform[s]);
      cache.textureTransformOn[s] = turnOn;
    }
    return;
  }
  if (stage < 0 || stage >= kD3D9TransformedStages ||
      static_cast<unsigned>(stage) >= g_D3D9DeviceInfo.textureBlendStages)
    return;
  if (turnOn == 0 && cache.textureTransformOn[stage] == 0 && g_D3D9StateForceSet == 0) return;
  D3D9StateCache_FlushPending();
  if (matrix != nullptr) cache.textureTransform[stage] = *AsDeviceMatrix(matrix);
  if (turnOn != 0) {
    if (cache.textureTransformOn[stage] == 0 || g_D3D9StateForceSet != 0)
      SendTransformFlags(stage, kTransformCount3);
    SendTextureTransform(stage, cache.textureTransform[stage]);
  } else {
    SendTransformFlags(stage, d3d9::D3DTTFF_DISABLE);
  }
  cache.textureTransformOn[stage] = turnOn;
}

}  // namespace

// The front end flushes before it changes the world, so no flush here.
int Graphics_D3D9_SetWorldMatrix(const Matrix4F* matrix) {
  if (!D3D9StateCache_HasDevice() || matrix == nullptr) return 0;
  GraphicsApi_IDirect3DDevice9_SetTransform(d3d9::D3DTS_WORLD, AsDeviceMatrix(matrix));
  D3D9Scene3D_WriteVertexMatrix(kD3D9VsWorld, matrix->m);
  return 0;
}

int Graphics_D3D9_SetViewMatrix(const Matrix4F* matrix) {
  if (!D3D9StateCache_HasDevice() || matrix == nullptr) return 0;
  GraphicsApi_IDirect3DDevice9_SetTransform(d3d9::D3DTS_VIEW, AsDeviceMatrix(matrix));
  D3D9Scene3D_WriteVertexMatrix(kD3D9VsView, matrix->m);
  D3D9Scene3D_RewriteLightPlacements();
  return 0;
}

void Graphics_D3D9_RefreshProjectionMatrix(int a, int b) {
  if (a == 0 && b == 0) return;
  if (!D3D9StateCache_HasDevice()) return;
  const Matrix4 projection = Graphics_Transform_DeviceProjection();
  GraphicsApi_IDirect3DDevice9_SetTransform(d3d9::D3DTS_PROJECTION, AsDeviceMatrix(&projection));
  D3D9Scene3D_WriteVertexMatrix(kD3D9VsProjection, projection.m);
}

int Graphics_D3D9_SetProjectionMatrix(int) {
  Graphics_D3D9_RefreshProjectionMatrix(1, 0);
  return 0;
}

// The call trace shows the front end's 3D set-up reaching the device.
int Graphics_D3D9_SetTextureAddressTransform(int on, const Matrix4F* matrix, int stage) {
  if (!D3D9StateCache_HasDevice()) return 0;
  SetTextureTransform(on, matrix, stage);
  CallTrace_Record(__func__);
  return 0;
}

}  // namespace RuZiv
