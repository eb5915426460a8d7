// The viewport, scissor rectangle, render targets and the scene bracket of
// the Direct3D 9 state cache.

#include "library/core/log/RzLog.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_DrawSettings.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache_Setter.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"

namespace RuZiv {

namespace {

// Decides where the device draws and which part of it, and opens the scene for drawing. The
// setters compare with the cache, flush the batch that belongs to the old state, call the device
// and then store the new value. Viewport and scissor changes also end the scene first, so drawing
// after them has to go through BeginScene again. A change of render target 0 leads on to the
// viewport setter. Viewports are compared by area alone, without their depth range.
bool SameArea(const d3d9::D3DVIEWPORT9& a, const d3d9::D3DVIEWPORT9& b) {
  return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height;
}

bool SameRect(const win32::RECT& a, const win32::RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

int Graphics_D3D9_StateCache_SetViewport(const d3d9::D3DVIEWPORT9* viewport) {
  if (!D3D9StateCache_HasDevice() || viewport == nullptr) return -1;
  D3D9StateCache& cache = g_D3D9StateCache;
  if (D3D9StateCache_Unchanged(SameArea(cache.viewport, *viewport))) return 0;
  D3D9StateCache_FlushPending();
  Graphics_D3D9_EndScene();
  const win32::HRESULT result = GraphicsApi_IDirect3DDevice9_SetViewport(viewport);
  if (!win32::SUCCEEDED(result)) {
    Log_PrintfShiftJis("ビューポートのセットに失敗しました ErrorCode %x\n", static_cast<unsigned>(result));
    return -1;
  }
  // Stored only after the device took it, so a refused viewport is not mistaken for the current
  // one and is tried again next time.
  cache.viewport = *viewport;
  g_D3D9DrawSettingChanged = 1;
  return 0;
}

// The right and bottom edges lie outside the area: (10, 20, 110, 70) gives a viewport of 100 by 50
// at (10, 20).
int Graphics_D3D9_StateCache_SetViewportRect(int x1, int y1, int x2, int y2) {
  const d3d9::D3DVIEWPORT9 viewport = {static_cast<d3d9::DWORD>(x1),
                                       static_cast<d3d9::DWORD>(y1),
                                       static_cast<d3d9::DWORD>(x2 - x1),
                                       static_cast<d3d9::DWORD>(y2 - y1),
                                       0.0f,
                                       1.0f};
  return Graphics_D3D9_StateCache_SetViewport(&viewport);
}

int Graphics_D3D9_StateCache_SetScissorRect(const win32::RECT* rect) {
  if (!D3D9StateCache_HasDevice() || rect == nullptr) return -1;
  D3D9StateCache& cache = g_D3D9StateCache;
  // scissorSet makes the first rectangle go out even if it equals what the cache happens to hold.
  if (D3D9StateCache_Unchanged(cache.scissorSet && SameRect(cache.scissor, *rect))) return 0;
  D3D9StateCache_FlushPending();
  Graphics_D3D9_EndScene();
  GraphicsApi_IDirect3DDevice9_SetScissorRect(rect);
  cache.scissor = *rect;
  cache.scissorSet = true;
  return 0;
}

int Graphics_D3D9_StateCache_SetRenderTarget(d3d9::IDirect3DSurface9* surface, int slot) {
  if (slot < 0 || slot >= kD3D9RenderTargets || !D3D9StateCache_HasDevice()) return -1;
  D3D9StateCache& cache = g_D3D9StateCache;
  if (D3D9StateCache_Unchanged(cache.renderTargets[slot] == surface)) return 0;
  D3D9StateCache_FlushPending();
  GraphicsApi_IDirect3DDevice9_SetRenderTarget(static_cast<d3d9::DWORD>(slot), surface);
  cache.renderTargets[slot] = surface;
  g_D3D9DrawSettingChanged = 1;
  d3d9::D3DSURFACE_DESC desc = {};
  // Direct3D 9 resets the viewport to the whole surface when target 0 changes, and this brings the
  // cache along. A caller that wants a smaller area has to set it again afterwards.
  if (slot == 0 && surface != nullptr &&
      win32::SUCCEEDED(GraphicsApi_IDirect3DSurface9_GetDesc(surface, &desc)))
    Graphics_D3D9_StateCache_SetViewportRect(0, 0, static_cast<int>(desc.Width),
                                             static_cast<int>(desc.Height));
  return 0;
}

int Graphics_D3D9_BeginScene() {
  if (GraphicsApi_IDirect3D9_IsValid() == 0 || g_D3D9SceneBegun != 0) return 0;
  // The flag is set only on success, so after a refusal the next call tries again.
  if (win32::SUCCEEDED(GraphicsApi_IDirect3DDevice9_BeginScene())) g_D3D9SceneBegun = 1;
  // The first draw of a scene hands the whole draw state over again.
  g_D3D9DrawSetting2D.lastDrawFlags = 0;
  return 0;
}

}  // namespace RuZiv
