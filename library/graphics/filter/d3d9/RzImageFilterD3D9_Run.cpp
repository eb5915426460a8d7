// A Direct3D 9 filter run's frame: the pass count and work-target use
// decided in Begin, the device and draw state saved there for the whole
// run, and put back in End.

#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsLights.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/RzGraphicsTransform.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_DrawSettings.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/d3d9/texture/RzGraphicsD3D9_Texture.h"
#include "library/graphics/filter/d3d9/RzImageFilterD3D9.h"

namespace RuZiv {

D3D9FilterSavedState g_D3D9FilterSavedState{};

namespace {

// The front end's code of a plain copy (source over nothing).
constexpr int kBlendCopy = 14;
constexpr int kFilterBilinear = 1;
constexpr int kCompareAlways = 8;

bool IsHsb(int kind) { return kind == kImageFilter_Hsb || kind == kImageFilter_Hsb + 18; }

// Before the gradient is read, a gradient graph that is the current draw
// target gets its drawn pixels into its texture.
void ResolveDrawnGradient(const ImageFilterRun* run, const ImageFilterParams* params) {
  if (run->drawTargetGraph == nullptr || params == nullptr) return;
  GraphHandleData* gradient = Graphics_Graph_Lookup(params->gradientGraph);
  if (gradient == nullptr || gradient != run->drawTargetGraph) return;
  Graphics_D3D9_EndScene();
  if (D3D9TextureData* data = Graphics_D3D9_FirstTileOf(gradient); data != nullptr) {
    Graphics_D3D9_Texture_ResolveMSAA(data, g_GraphicsState.surfaceIndex[0]);
  }
}

}  // namespace

int ImageFilter_D3D9_Begin(ImageFilterRun* run, const ImageFilterParams* params) {
  run->passCount = -1;
  if (run->isBlend != 0) {
    run->passCount = 1;
    run->useWorkTarget = 0;
  } else {
    const int hueType = params != nullptr ? params->hsbHueType : 0;
    if (IsHsb(run->kind) && hueType == 1) {
      run->passCount = 1;
    } else {
      if (run->kind == kImageFilter_GradientMap || run->kind == kImageFilter_GradientMap + 18)
        ResolveDrawnGradient(run, params);
      run->passCount = run->kind == kImageFilter_Gauss || IsHsb(run->kind) ? 2 : 1;
    }
    run->useWorkTarget = run->kind == kImageFilter_Gauss ? 1 : 0;
  }
  // The device never reads and writes one texture in place here, so every
  // run draws through a work target.
  run->useWorkTarget = 1;
  if (g_GraphicsState.shadersAvailable == 0) run->passCount = 1;
  if (g_D3D9SceneBegun == 0) Graphics_D3D9_BeginScene();
  ImageFilter_D3D9_SaveState(&g_D3D9FilterSavedState, run->blendOntoTarget);
  return 0;
}

int ImageFilter_D3D9_End() {
  ImageFilter_D3D9_RestoreState(&g_D3D9FilterSavedState);
  return 0;
}

void ImageFilter_D3D9_SaveState(D3D9FilterSavedState* state, int blendOntoTarget) {
  for (int slot = 0; slot < kD3D9FilterRenderTargets; ++slot) {
    state->renderTargets[slot] = g_D3D9StateCache.renderTargets[slot];
  }
  for (int slot = 1; slot < kD3D9FilterRenderTargets; ++slot) {
    if (state->renderTargets[slot] != nullptr) Graphics_D3D9_StateCache_SetRenderTarget(nullptr, slot);
  }
  const GraphicsState& g = g_GraphicsState;
  state->zEnable = g.depth3D.enable;
  state->blend1Mode = g.blendMode;
  state->blend1Param = g.blendParam;
  state->blend2Mode = g.blend2Mode;
  state->blend2Param = g.blend2Param;
  state->filterMode = g.drawMode;
  state->fog = g.fog.on;
  state->lighting = g.lightingOff == 0 ? 1 : 0;

  Graphics_DrawState_SetZEnable(0);
  Graphics_DrawState_SetBlend(blendOntoTarget != 0 ? kBlendAlpha : kBlendCopy, 255);
  Graphics_DrawState_SetFilter(kFilterBilinear);
  Graphics_DrawState_SetBlend2(8, 0);
  Graphics_DrawState_SwitchFog(0);
  Graphics_DrawState_SwitchLighting(0);
  // A filter writes every pixel it computes, transparent ones too, as the
  // CPU filters and the Direct3D 11 passes do: the user-shader draw's
  // alpha test lets everything through for the run.
  state->alphaTestFunction = g_D3D9DrawSetting2D.alphaTestFunction;
  state->alphaTestReference = g_D3D9DrawSetting2D.alphaTestReference;
  Graphics_D3D9_StateCache_SetAlphaTestOverride(kCompareAlways, 0);
  state->depthStencil = nullptr;
  if (g_D3D9Device != nullptr) {
    GraphicsApi_IDirect3DDevice9_GetDepthStencilSurface(&state->depthStencil);
    GraphicsApi_IDirect3DDevice9_SetDepthStencilSurface(nullptr);
  }
}

void ImageFilter_D3D9_RestoreState(D3D9FilterSavedState* state) {
  if (g_D3D9Device != nullptr) {
    GraphicsApi_IDirect3DDevice9_SetDepthStencilSurface(state->depthStencil);
    if (state->depthStencil != nullptr) GraphicsApi_IUnknown_Release(state->depthStencil);
  }
  state->depthStencil = nullptr;
  for (int slot = 0; slot < kD3D9FilterRenderTargets; ++slot) {
    if (state->renderTargets[slot] != g_D3D9StateCache.renderTargets[slot])
      Graphics_D3D9_StateCache_SetRenderTarget(state->renderTargets[slot], slot);
  }
  const win32::RECT& area = g_GraphicsState.drawArea;
  const int forced = g_D3D9StateForceSet;
  g_D3D9StateForceSet = 1;
  Graphics_D3D9_StateCache_SetViewportRect(area.left, area.top, area.right, area.bottom);
  g_D3D9StateForceSet = forced;
  Graphics_DrawState_SwitchLighting(state->lighting);
  Graphics_DrawState_SwitchFog(state->fog);
  Graphics_DrawState_SetBlend2(state->blend2Mode, state->blend2Param);
  Graphics_DrawState_SetFilter(state->filterMode);
  Graphics_DrawState_SetBlend(state->blend1Mode, state->blend1Param);
  Graphics_DrawState_SetZEnable(state->zEnable);
  Graphics_D3D9_StateCache_SetAlphaTestOverride(state->alphaTestFunction, state->alphaTestReference);
}

int Stub_ReturnZero() { return 0; }

}  // namespace RuZiv
