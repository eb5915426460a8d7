// World, view and projection on the Direct3D 9 device: the transform for
// the fixed-function path and the transposed matrix for the shaders.

#include "library/core/system/RzCallTrace.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/d3d9/scene3d/RzGraphicsD3D9_Scene3D.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache_Setter.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "platform/directx/d3d9/d3d9_fixed_states.h"
#include "library/model/RzModelMath.h"

namespace RuZiv {

namespace {

const d3d9::D3DMATRIX* AsDeviceMatrix(const Matrix4* matrix) {
  static_assert(sizeof(d3d9::D3DMATRIX) == sizeof(Matrix4));
  return reinterpret_cast<const d3d9::D3DMATRIX*>(matrix);
}

// The texture-coordinate transform of stages 0-3 as last sent.
constexpr int kTransformStages = 4;
constexpr d3d9::DWORD kTransformCount3 = 3;
constexpr d3d9::DWORD kTransformOff = 0;
int g_TextureTransformOn[kTransformStages] = {};
Matrix4 g_TextureTransform[kTransformStages] = {};

Matrix4 MatrixOrIdentity(const Matrix4* matrix) {
  if (matrix != nullptr) return *matrix;
  Matrix4 identity{};
  for (int i = 0; i < 4; ++i) identity.m[i * 5] = 1.0f;
  return identity;
}

void SendTextureTransform(int stage, int on, const Matrix4& matrix, bool flagsToo) {
  const auto deviceStage = static_cast<d3d9::DWORD>(stage);
  if (flagsToo)
    GraphicsApi_IDirect3DDevice9_SetTextureStageState(deviceStage, d3d9::D3DTSS_TEXTURETRANSFORMFLAGS,
                                                      on != 0 ? kTransformCount3 : kTransformOff);
  if (on != 0) GraphicsApi_IDirect3DDevice9_SetTransform(d3d9::D3DTS_TEXTURE0 + stage, AsDeviceMatrix(&matrix));
  g_TextureTransformOn[stage] = on != 0 ? 1 : 0;
  g_TextureTransform[stage] = matrix;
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
  const GraphicsState& g = g_GraphicsState;
  Matrix4D product{};
  if (g.transform2DActive != 0) {
    product = g.viewport2DInverse;
  } else {
    ModelMath_Mat4MultiplyD(&product, &g.projection, &g.viewport);
    ModelMath_Mat4MultiplyD(&product, &product, &g.viewport2DInverse);
  }
  if (!D3D9StateCache_HasDevice()) return;
  Matrix4 projection{};
  ModelMath_Mat4DoubleToFloat(&projection, &product);
  GraphicsApi_IDirect3DDevice9_SetTransform(d3d9::D3DTS_PROJECTION, AsDeviceMatrix(&projection));
  D3D9Scene3D_WriteVertexMatrix(kD3D9VsProjection, projection.m);
}

int Graphics_D3D9_SetProjectionMatrix(int) {
  Graphics_D3D9_RefreshProjectionMatrix(1, 0);
  return 0;
}

// Stage -1: all four stages; one stage: only below the device's stage
// count, and nothing when it is off and stays off. A call that sends is
// noted in the call record.
int Graphics_D3D9_SetTextureAddressTransform(int on, const Matrix4F* matrix, int stage) {
  if (!D3D9StateCache_HasDevice()) return 0;
  const Matrix4 value = MatrixOrIdentity(matrix);
  if (stage < 0) {
    D3D9StateCache_FlushPending();
    CallTrace_Record(__func__);
    for (int s = 0; s < kTransformStages; ++s) SendTextureTransform(s, on, value, true);
    return 0;
  }
  if (stage >= kTransformStages || stage >= static_cast<int>(g_D3D9DeviceInfo.textureBlendStages)) return 0;
  if (on == 0 && g_TextureTransformOn[stage] == 0) return 0;
  D3D9StateCache_FlushPending();
  CallTrace_Record(__func__);
  // Switched on, the flags go only when the stage was off.
  SendTextureTransform(stage, on, value, on == 0 || g_TextureTransformOn[stage] == 0);
  return 0;
}

int Graphics_D3D9_TextureTransformOn(int stage) {
  return stage >= 0 && stage < kTransformStages ? g_TextureTransformOn[stage] : 0;
}

}  // namespace RuZiv
