// What every Direct3D 9 model draw starts from.
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsLights.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/RzGraphicsTransform.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_DrawSettings.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/mask/RzMask.h"
#include "library/model/RzModelSystem.h"
#include "library/model/d3d9/RzModelD3D9_Draw.h"

namespace RuZiv {

namespace {

constexpr int kPixelFloats = 3;
constexpr int kGouraud = 2;

// Masked drawing: a bracket over the draw area stays open for the model.
void OpenMaskBracket() {
  if (g_MaskState.active == 0 || g_MaskState.deferredEnd != 0) return;
  Mask_DrawBegin(g_GraphicsState.drawArea);
  g_MaskState.deferredEnd = 1;
}

}  // namespace

int MDL_D3D9_DrawBegin(ModelHandleData* model) {
  // Area 0 for the draw's matrices, area 2 for material and textures.
  Graphics_D3D9_ShaderConstant_SetUseArea(&g_D3D9ShaderConstantCache, 5);
  OpenMaskBracket();
  Graphics_Hardware_FlushAll();
  Graphics_Light_ApplyAll();
  g_ModelSystem.worldIsIdentity = 0;
  Graphics_D3D9_BeginScene();

  Graphics_D3D9_StateCache_SetDepthEnable(model->depthEnable);
  Graphics_D3D9_StateCache_SetDepthWriteEnable(model->depthWrite);
  Graphics_D3D9_StateCache_SetDepthFunc(model->depthFunction);
  Graphics_D3D9_StateCache_SetDepthBias(model->depthBias);
  Graphics_D3D9_StateCache_SetShadeMode(kGouraud);
  Graphics_Hardware_ReapplyFogSwitch();
  for (int sampler = 0; sampler < 3; ++sampler) Graphics_D3D9_StateCache_SetMaxAnisotropy(model->maxAnisotropy, sampler);
  Graphics_D3D9_StateCache_SetFillMode(model->wireframe != 0 ? 2 : 3);

  // The model replaces the world matrix: the front end sends its own
  // transforms again at its next 3D draw.
  if (g_GraphicsState.transforms3DSent == 0 && Graphics_DrawsOnHardware()) Graphics_Hardware_Begin3D(0);
  g_GraphicsState.worldSent = 0;
  g_GraphicsState.transforms3DSent = 0;

  // The next 2D draw rebuilds its filters, blend and stages.
  g_D3D9StateCache.filterMode = 3;
  g_D3D9DrawSetting2D.settingDirty = 1;
  g_D3D9DrawSettingChanged = 1;

  ModelD3D9_WritePixelFlag(model->premultipliedAlpha != 0);
  return 0;
}

void ModelD3D9_WritePixelFlag(bool premultiplied) {
  const float flag[4] = {premultiplied ? 1.0f : 0.0f, g_GraphicsState.rgbConstantF[0],
                         g_GraphicsState.rgbConstantF[1], g_GraphicsState.rgbConstantF[2]};
  Graphics_D3D9_ShaderConstant_Set(&g_D3D9ShaderConstantCache, kPixelFloats, 0, kModelD3D9PixelFlagRegister, flag, 1,
                                   1);
}

}  // namespace RuZiv
