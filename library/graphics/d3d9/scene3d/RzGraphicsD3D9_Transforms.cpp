// World, view and projection on the Direct3D 9 device: the transform for
// the fixed-function path and the transposed matrix for the shaders.

#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/scene3d/RzGraphicsD3D9_Scene3D.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache_Setter.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "library/model/RzModelMath.h"

namespace RuZiv {

namespace {

const d3d9::D3DMATRIX* AsDeviceMatrix(const Matrix4* matrix) {
  static_assert(sizeof(d3d9::D3DMATRIX) == sizeof(Matrix4));
  return reinterpret_cast<const d3d9::D3DMATRIX*>(matrix);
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

}  // namespace RuZiv
