// The front end's draw-target slots as Direct3D 11 bindings: the screen,
// a render-target image (with the level and face the slot names) or a
// shadow map in slot 0, further images in slots 1-7, the depth buffer that
// fits the target, the clear of every bound target and the viewport of the
// draw area. A multisampled image is resolved into its texture whenever it
// stops being a target, so that drawing it shows what was drawn.

#include "library/graphics/d3d11/texture/RzGraphicsD3D11_Targets.h"

#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHandleTypes.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d11/device/RzGraphicsD3D11_Device.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/d3d11/present/RzGraphicsD3D11_SwapChainWindow.h"
#include "library/graphics/d3d11/texture/RzGraphicsD3D11_Texture.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/graphics/screen/RzGraphicsCapture.h"

namespace RuZiv {

namespace {

// The image each slot was last bound to by SetRenderTarget.
struct SlotImage {
  ObjectHandle handle = 0;
  int face = 0;
};
// Written only by SetRenderTarget. It keeps handles, not pointers, and the next change of the slot
// looks the handle up again through GraphOf. SetDrawTarget neither reads nor fills it: there the
// image being left comes with the DrawTargetSwitch.
SlotImage g_SlotImage[kD3D11TargetSlots];

// kDrawTargetStoredSize is not counted as a screen code here. GraphOf and ShadowMapOf test for it
// separately, and the clear gives it a branch of its own.
bool IsScreenCode(ObjectHandle handle) {
  return handle == kDrawTargetBackScreen || handle == kDrawTargetAccepted3 || handle == kDrawTargetFrontScreen ||
         handle == kDrawTargetAccepted16;
}

// The graph of a slot, or null for the screen codes and invalid handles.
GraphHandleData* GraphOf(ObjectHandle handle) {
  // None of these values is a graph handle, so they are sorted out before the lookup sees them.
  // Callers can then take null to mean that the slot holds no image.
  if (handle == 0 || IsScreenCode(handle) || handle == kDrawTargetStoredSize) return nullptr;
  return Graphics_Graph_Lookup(handle);
}

ShadowMapEntry* ShadowMapOf(ObjectHandle handle) {
  if (handle == 0 || IsScreenCode(handle) || handle == kDrawTargetStoredSize) return nullptr;
  return Graphics_ShadowMap_Lookup(handle);
}

int ViewIndex(const GraphHandleData* graph, int face, int mip) {
  // The views lie level by level within each face, the layout CreateTargetViews fills. With 3 mip
  // levels, face 2 at level 1 is 2 * 3 + 1 = 7. Neither face nor mip is range-checked, so the
  // caller must pass values the image has.
  return face * Graphics_D3D11_MipLevelsOf(graph->original) + mip;
}

// Null for an image without hardware tiles and for one without a view table, which is only made
// for drawable images. Only the first tile is ever a target. The null test on data also covers
// graph->original, which ViewIndex reads unchecked.
d3d11::ID3D11RenderTargetView* TargetViewOf(const GraphHandleData* graph, int face, int mip) {
  D3D11TextureData* data = Graphics_D3D11_FirstTileOf(graph);
  return data != nullptr && data->targetViews != nullptr ? data->targetViews[ViewIndex(graph, face, mip)] : nullptr;
}

// What was drawn into a multisampled image, into the texture drawing reads.
void ResolveImage(const GraphHandleData* graph, int face) {
  D3D11TextureData* data = Graphics_D3D11_FirstTileOf(graph);
  // Without a multisampled texture the target views lie on the plain texture itself, so what was
  // drawn is already where drawing reads it.
  if (data == nullptr || data->multisampleTexture == nullptr) return;
  // The face serves as the subresource index on both sides; index 0 is the first mip level. Cube
  // maps do not get here, since Graphics_D3D11_CreateTexture never gives them a multisampled
  // texture.
  GraphicsApi_ID3D11DeviceContext_ResolveSubresource(data->texture, static_cast<d3d11::UINT>(face),
                                                     data->multisampleTexture, static_cast<d3d11::UINT>(face),
                                                     static_cast<dxgi::DXGI_FORMAT>(Graphics_D3D11_FormatOf(graph->original)));
}

// What is pending, 2D batch and model alike, belongs to the target as it
// is now: drawn before the target changes or is cleared.
void FlushForTargetChange() { Graphics_Hardware_FlushAll(); }

d3d11::ID3D11Texture2D* DepthTextureOf(const GraphHandleData* graph) {
  D3D11TextureData* data = Graphics_D3D11_FirstTileOf(graph);
  return data != nullptr ? data->depthTexture : nullptr;
}
d3d11::ID3D11DepthStencilView* DepthViewOf(const GraphHandleData* graph, int mip) {
  D3D11TextureData* data = Graphics_D3D11_FirstTileOf(graph);
  // One view per mip level and none per face, because CreateOwnDepth makes a depth texture with a
  // single slice. The index is therefore the level alone, unlike ViewIndex.
  return data != nullptr && data->depthViews != nullptr ? data->depthViews[mip] : nullptr;
}

}  // namespace

// Sets targetHasAlpha to 1 only when slot 0 holds a hardware image with an alpha channel and every
// further slot is empty. The screen, a shadow map or a second bound image gives 0.
int Graphics_D3D11_RefreshTargetTextureFlag() {
  GraphicsState& g = g_GraphicsState;
  bool others = false;
  for (int slot = 1; slot < kDrawTargetSlots; ++slot) others = others || g.drawTargets[slot] != 0;
  const GraphHandleData* graph = others ? nullptr : GraphOf(g.drawTargets[0]);
  const int flag = graph != nullptr && graph->original != nullptr && graph->original->request.alphaChannel != 0 &&
                           graph->original->request.hardware != 0
                       ? 1
                       : 0;
  // Marking the settings as changed makes later drawing set up again, so it is done only when the
  // flag really flips, not at every target change.
  if (flag != g.targetHasAlpha) {
    g.targetHasAlpha = flag;
    // The 2D shaders are chosen again for the new target.
    g_D3D11DrawSettingChanged = 1;
    g.stateChanged = 1;
  }
  return 0;
}

int Graphics_D3D11_SetDepthBufferForTarget() {
  const GraphicsState& g = g_GraphicsState;
  const int mip = g.mipLevel[0];
  d3d11::ID3D11Texture2D* texture = nullptr;
  d3d11::ID3D11DepthStencilView* view = nullptr;
  const D3D11ScreenState& screen = g_D3D11Screen;
  // A shadow map is asked for first and brings its own depth buffer. The depth-buffer graph and
  // the size tests below do not apply to it.
  if (ShadowMapEntry* shadow = ShadowMapOf(g.drawTargets[0]); shadow != nullptr) {
    texture = shadow->depthTexture;
    view = shadow->depthView;
  } else {
    const GraphHandleData* target = GraphOf(g.drawTargets[0]);
    const GraphHandleData* depthGraph = GraphOf(Graphics_DrawTarget_GetDepthGraph());
    if (target != nullptr) {
      // For an image target the depth graph only has to be at least as large both ways: 512x512
      // serves a 256x256 image, while 640x480 does not serve one of 640x512. It goes before the
      // image's own depth buffer.
      if (depthGraph != nullptr && depthGraph->width >= target->width && depthGraph->height >= target->height) {
        texture = DepthTextureOf(depthGraph);
        view = DepthViewOf(depthGraph, mip);
      } else if (DepthTextureOf(target) != nullptr) {
        // The depth texture CreateOwnDepth made for the image, with the view of the mip level slot
        // 0 draws into.
        texture = DepthTextureOf(target);
        view = DepthViewOf(target, mip);
      } else if (target->width == screen.depthWidth && target->height == screen.depthHeight) {
        // The screen's depth buffer serves an image only at exactly its own size. If this fails
        // too, texture and view stay null and the image is drawn without a depth buffer.
        texture = screen.depthTexture;
        view = screen.depthView;
      }
    } else if (depthGraph != nullptr && depthGraph->width == g.targetWidth && depthGraph->height == g.targetHeight) {
      // When the target is no image, the depth graph must match the target size exactly. Being
      // larger is not enough here, and any mismatch falls back to the screen's depth buffer.
      texture = DepthTextureOf(depthGraph);
      view = DepthViewOf(depthGraph, mip);
    } else {
      texture = screen.depthTexture;
      view = screen.depthView;
    }
  }
  // Called with nulls as well, so that a target without a fitting depth buffer does not go on
  // using the one of the target before it.
  Graphics_D3D11_StateCache_SetDepthStencilBuffer(texture, view);
  return 0;
}

int Graphics_D3D11_ApplyTargetDepth() {
  Graphics_D3D11_SetDepthBufferForTarget();
  return 0;
}

// Binds an image to one slot, or empties the slot when the handle names no image. Pending drawing
// is flushed first, then the image the slot held is resolved, and only then does the binding
// change.
int Graphics_D3D11_SetRenderTarget(int slot, int handle, int face, int mip) {
  GraphicsState& g = g_GraphicsState;
  if (g.shadersAvailable != 1 || g_D3D11Device == nullptr) return -1;
  if (slot < 0 || slot >= kD3D11TargetSlots) return -1;
  FlushForTargetChange();
  // The image the slot drew into so far keeps what was drawn. The front end
  // has already recorded the new handle in the slot, so the image bound
  // last is remembered here.
  if (const GraphHandleData* previous = GraphOf(g_SlotImage[slot].handle); previous != nullptr) {
    ResolveImage(previous, g_SlotImage[slot].face);
  }
  if (GraphHandleData* graph = GraphOf(handle); graph != nullptr) {
    // An image not made as drawable has no target views. The refusal comes after the flush and the
    // resolve, and leaves the binding and the remembered image as they were.
    if (graph->original == nullptr || graph->original->request.drawable == 0) return -1;
    D3D11TextureData* data = Graphics_D3D11_FirstTileOf(graph);
    Graphics_D3D11_StateCache_SetRenderTarget(data != nullptr ? data->texture : nullptr,
                                              TargetViewOf(graph, face, mip), slot);
    g_SlotImage[slot] = SlotImage{handle, face};
    // Only slot 0 decides the depth buffer: SetDepthBufferForTarget looks at the handle and mip
    // level of that slot alone.
    if (slot == 0) Graphics_DrawTarget_ApplyDepth();
    return 0;
  }
  // Reached for handle 0, a screen code or a handle that finds no graph. The front end's record of
  // the slot is cleared along with the binding, so both agree that it is empty.
  g_SlotImage[slot] = SlotImage{};
  g.drawTargets[slot] = 0;
  g.surfaceIndex[slot] = 0;
  g.mipLevel[slot] = 0;
  Graphics_D3D11_StateCache_SetRenderTarget(nullptr, nullptr, slot);
  return 0;
}

int Graphics_D3D11_SetDrawTarget(const DrawTargetSwitch* change) {
  if (g_D3D11Device == nullptr || change == nullptr) return -1;
  FlushForTargetChange();
  d3d11::ID3D11ShaderResourceView* none[kD3D11ShaderResourceSlots] = {};
  // The new target may still be bound as a texture from earlier drawing. Direct3D 11 does not let
  // a resource be read and drawn into at once, so every pixel shader slot is emptied before the
  // target is bound.
  Graphics_D3D11_StateCache_SetPSShaderResources(0, kD3D11ShaderResourceSlots, none);
  if (change->oldGraph != nullptr) ResolveImage(change->oldGraph, change->oldSurfaceIndex);

  const GraphicsState& g = g_GraphicsState;
  d3d11::ID3D11Texture2D* texture = nullptr;
  d3d11::ID3D11RenderTargetView* view = nullptr;
  if (change->newShadowMap != nullptr) {
    texture = change->newShadowMap->texture;
    view = change->newShadowMap->targetView;
  } else if (change->newGraph != nullptr) {
    D3D11TextureData* data = Graphics_D3D11_FirstTileOf(change->newGraph);
    texture = data != nullptr ? data->texture : nullptr;
    // Face and level come from the state, not from the change, so the front end must have stored
    // both for slot 0 before this call.
    view = TargetViewOf(change->newGraph, g.surfaceIndex[0], g.mipLevel[0]);
  } else if (g_D3D11Screen.subTargetView != nullptr) {
    // Without a shadow map or image the target is the screen: its sub target if there is one, in
    // the multisampled form when that exists, otherwise the main window's buffer.
    texture = g_D3D11Screen.subMultisampleTexture != nullptr ? g_D3D11Screen.subMultisampleTexture : g_D3D11Screen.subTexture;
    view = g_D3D11Screen.subTargetView;
  } else if (D3D11SwapChainWindow* main = Graphics_D3D11_MainSwapChainWindow(); main != nullptr) {
    texture = main->bufferTexture;
    view = main->bufferTargetView;
  }
  Graphics_D3D11_StateCache_SetRenderTarget(texture, view, 0);
  // Looks at drawTargets[0] and not at the change passed in, so the slot must already hold the new
  // handle.
  Graphics_D3D11_SetDepthBufferForTarget();
  return 0;
}

// The rectangle is ignored: whole views are cleared, whatever the draw area is.
int Graphics_D3D11_ClearDrawTarget(const win32::RECT* /*rect*/) {
  if (g_D3D11Device == nullptr) return 0;
  const GraphicsState& g = g_GraphicsState;
  const int count = g.drawTargetCount < kDrawTargetSlots ? g.drawTargetCount : kDrawTargetSlots;
  // Turns 0-255 components into the 0.0-1.0 floats Direct3D 11 takes; 255 becomes 1.0 and 51
  // becomes 0.2.
  const float colour[4] = {g_GraphicsScreen.clearColor[0] / 255.0f, g_GraphicsScreen.clearColor[1] / 255.0f,
                           g_GraphicsScreen.clearColor[2] / 255.0f, g_GraphicsScreen.clearColor[3] / 255.0f};
  for (int slot = 0; slot < count; ++slot) {
    const ObjectHandle handle = g.drawTargets[slot];
    if (handle == 0) continue;
    GraphHandleData* graph = GraphOf(handle);
    ShadowMapEntry* shadow = graph == nullptr ? ShadowMapOf(handle) : nullptr;
    // Only slot 0 can hold the screen or a shadow map. In further slots, anything that is not an
    // image is passed over.
    if (slot != 0 && graph == nullptr) continue;
    FlushForTargetChange();
    d3d11::ID3D11RenderTargetView* view = nullptr;
    if (shadow != nullptr) {
      view = shadow->targetView;
    } else if (graph != nullptr) {
      view = TargetViewOf(graph, g.surfaceIndex[slot], g.mipLevel[slot]);
    } else if (handle == kDrawTargetStoredSize) {
      // This code names neither a graph nor a screen, so the view the state cache has bound in the
      // slot is the one to clear.
      view = g_D3D11StateCache.targetView[slot];
    } else if (g_D3D11Screen.subTargetView != nullptr) {
      view = g_D3D11Screen.subTargetView;
    } else if (D3D11SwapChainWindow* main = Graphics_D3D11_MainSwapChainWindow(); main != nullptr) {
      view = main->bufferTargetView;
    }
    if (view != nullptr) GraphicsApi_ID3D11DeviceContext_ClearRenderTargetView_ASync(view, colour, 0);
  }
  // Cleared once after the loop, since all slots share the one bound depth buffer. Only the depth
  // flag is passed, so stencil values stay; 1.0 is the far end of the viewport's depth range.
  if (g_D3D11StateCache.depthView != nullptr) {
    GraphicsApi_ID3D11DeviceContext_ClearDepthStencilView_ASync(g_D3D11StateCache.depthView, d3d11::D3D11_CLEAR_DEPTH,
                                                                1.0f, 0, 0);
  }
  return 0;
}

int Graphics_D3D11_ApplyDrawArea() {
  if (g_D3D11Device == nullptr) return -1;
  GraphicsState& g = g_GraphicsState;
  const win32::RECT& a = g.drawArea;
  // An area without width or height is refused before anything changes, so the last viewport stays
  // in force.
  if (a.right == a.left || a.bottom == a.top) return -1;
  d3d11::D3D11_VIEWPORT viewport{};
  viewport.TopLeftX = static_cast<float>(a.left);
  viewport.TopLeftY = static_cast<float>(a.top);
  // The rectangle's right and bottom edges are exclusive: left 100 and right 740 give a width of
  // 640.
  viewport.Width = static_cast<float>(a.right - a.left);
  viewport.Height = static_cast<float>(a.bottom - a.top);
  viewport.MinDepth = 0.0f;
  viewport.MaxDepth = 1.0f;
  Graphics_D3D11_StateCache_SetViewport(&viewport);
  Graphics_D3D11_RefreshProjectionMatrix();
  g.projectionSent = 1;
  Graphics_D3D11_StateCache_SetViewportMatrix(&g.viewportF);
  return 0;
}

}  // namespace RuZiv
