#include "library/graphics/d3d9/draw/RzGraphicsD3D9_UserShaderDraw.h"

#include <cstdint>

#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_DrawSettings.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_VertexBatch.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_BlendModeTable.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ShaderHandles.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_Shaders.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache_Setter.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "platform/directx/d3d9/d3d9_fixed_states.h"

namespace RuZiv {

namespace {

constexpr int kUserShaderFlags = 0x7500;
// Standard vertex types without a user vertex shader.
constexpr int kTwoDTwoSets = 4;
constexpr int kThreeDTwoSets = 8;

// The blend of the front end's blend mode as it is now; mode 3 subtracts
// where the device can. Not the mode the last 2D draw sent: a user-shader
// draw skips that transfer, so it would be whatever drew last (an additive
// box before a movie's frame conversion added the frame onto the one the
// graph held).
void BlendOf(D3D9DrawStateRecord* r) {
  const int mode = g_GraphicsState.blendMode;
  int rowIndex = mode >= 0 && mode < kD3D9BlendModeRows ? mode : 0;
  if (rowIndex == 3 && g_D3D9DeviceInfo.blendOperationSupported != 0) {
    r->sourceBlend = d3d9::D3DBLEND_SRCALPHA;
    r->destinationBlend = d3d9::D3DBLEND_ONE;
    r->blendOperation = d3d9::D3DBLENDOP_REVSUBTRACT;
    rowIndex = 3;
  }
  const D3D9BlendModeRow& row = g_D3D9BlendModeTable[rowIndex];
  if (r->sourceBlend == -1) {
    r->sourceBlend = row.source;
    r->destinationBlend = row.destination;
    r->blendOperation = row.operation;
  }
  r->sourceBlendAlpha = row.sourceAlpha;
  r->destinationBlendAlpha = row.destinationAlpha;
  r->blendOperationAlpha = row.alphaOperation;
  r->alphaBlendEnable = row.blending;
  r->separateAlphaBlendEnable = row.separateAlpha;
}

// Each user-shader slot's graph at its stage, read with coordinate set i;
// the stage passes the texture on (the pixel shader reads it anyway).
unsigned StagesOf(D3D9DrawStateRecord* r) {
  unsigned count = 0;
  for (int i = 0; i < kD3D9TextureStages && i < kUserShaderTextureSlots; ++i) {
    D3D9TextureStage& st = r->stages[i];
    const ObjectHandle bound = g_GraphicsState.userShaderTextures[i];
    st.texture = bound > 0 ? reinterpret_cast<const void*>(static_cast<std::intptr_t>(bound)) : nullptr;
    st.texCoordIndex = i;
    st.resultToTemp = -1;
    st.colorOp = st.alphaOp = static_cast<std::int16_t>(d3d9::D3DTOP_SELECTARG1);
    st.colorArg1 = st.alphaArg1 = static_cast<std::int16_t>(d3d9::D3DTA_TEXTURE);
    st.colorArg2 = st.alphaArg2 = static_cast<std::int16_t>(d3d9::D3DTA_CURRENT);
    if (bound > 0) count = static_cast<unsigned>(i + 1);
  }
  return count;
}

}  // namespace

int Graphics_D3D9_SetupUserShaderDraw(int flags, int vertexTypeIndex, int twoD, int areaFlag) {
  if (g_D3D9Device == nullptr) return -1;
  D3D9DrawSetting2D& s = g_D3D9DrawSetting2D;
  if (s.drawTexture != nullptr) {
    D3D9StateCache_FlushPending();
    s.drawTexture = nullptr;
    s.textureDirty = 1;
    s.settingDirty = 1;
    g_D3D9DrawSettingChanged = 1;
  }
  if (Graphics_D3D9_DrawSettingsNeeded(flags | kUserShaderFlags) != 0) {
    Graphics_D3D9_ApplyDrawSettings(flags | kUserShaderFlags);
  }
  Graphics_D3D9_ShaderConstant_SetUseArea(&g_D3D9ShaderConstantCache, areaFlag != 0 ? 3u : 9u);
  if (g_D3D9StateCache.vertexDeclaration != nullptr || g_D3D9StateForceSet != 0) {
    GraphicsApi_IDirect3DDevice9_SetVertexDeclaration(nullptr);
    g_D3D9StateCache.vertexDeclaration = nullptr;
    g_D3D9StateCache.fvf = 0;
    g_D3D9DrawSettingChanged = 1;
  }

  D3D9DrawStateRecord r{};
  r.alphaTestEnable = 1;
  if (s.alphaTestFunction != -1) {
    r.alphaFunction = s.alphaTestFunction;
    r.alphaReference = s.alphaTestReference;
  } else {
    r.alphaFunction = d3d9::D3DCMP_GREATER;
    r.alphaReference = 0;
  }
  r.textureFactor = 0xFFFFFFFFu;
  r.sourceBlend = r.destinationBlend = r.blendOperation = -1;
  BlendOf(&r);
  r.stageCount = StagesOf(&r);
  D3D9StateCache_FlushPending();
  // The stages are sent with their coordinate sets; the user's pixel
  // shader replaces whatever shader the set-up chose.
  Graphics_D3D9_DrawState_Setup(&r, 0, 1, 0);
  s.settingDirty = 1;
  s.textureDirty = 1;
  g_D3D9DrawSettingChanged = 1;

  const GraphicsState& g = g_GraphicsState;
  if (vertexTypeIndex >= 0 && g.userVertexShader > 0) {
    if (vertexTypeIndex < kD3D9StandardDeclarations)
      Graphics_D3D9_StateCache_SetVertexDeclaration(g_D3D9StandardShaders.declarations[vertexTypeIndex]);
    Graphics_D3D9_Shader_SetVertexShaderHandle(g.userVertexShader);
  } else {
    Graphics_D3D9_StateCache_ResetVertexShader(0);
    Graphics_D3D9_SetVertexFormatForDraw(twoD != 0 ? kTwoDTwoSets : kThreeDTwoSets);
  }
  return Graphics_D3D9_Shader_SetPixelShaderHandle(g.userPixelShader);
}

}  // namespace RuZiv
