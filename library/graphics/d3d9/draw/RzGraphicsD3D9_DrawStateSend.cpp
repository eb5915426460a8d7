// Sending a draw's blend and texture-stage state to the device, value by
// value where it differs from what the device holds.

#include "library/graphics/d3d9/draw/RzGraphicsD3D9_DrawStateSend.h"

#include <cstdint>
#include <cstring>

#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "platform/directx/d3d9/d3d9_fixed_states.h"

namespace RuZiv {

namespace {

using d3d9::DWORD;

// Brings the device in line with one D3D9DrawStateRecord, the header's render states first, then
// the pixel shader and the stages. The small senders share one pattern: compare with
// g_D3D9DrawStateCurrent, call the device, then store the value. That works only while the cached
// record tells the truth, so code that sets one of these states elsewhere must update the same
// field. A -1 in a blend or stage field means that the device keeps what it has, and the cache is
// then left alone too.
constexpr int kPixelFloatFile = 3;
constexpr int kTextureFactorRegister = 5;

// -1 lies outside the 0 to 1 of a real factor, so the first comparison fails and the constant is
// sent.
float g_TextureFactorConstant[4] = {-1, -1, -1, -1};

bool Forced() { return g_D3D9StateForceSet != 0; }

// The member pointer selects the cached field, so one body serves the int render states.
// ResetCache fills these fields with a negative mark that no real value equals, which makes the
// next call send.
void SendRenderState(int D3D9DrawStateRecord::*field, DWORD state, int value) {
  int& cached = g_D3D9DrawStateCurrent.*field;
  if (!Forced() && cached == value) return;
  GraphicsApi_IDirect3DDevice9_SetRenderState(state, static_cast<DWORD>(value));
  cached = value;
}

// A blend factor or operation of -1 leaves the device value; while forced
// the cached one (when it is a real value) goes again.
void SendBlend(int D3D9DrawStateRecord::*field, DWORD state, int value) {
  int& cached = g_D3D9DrawStateCurrent.*field;
  // The -1 is not stored: the cache must go on naming the factor the device holds, or a later real
  // value would be compared with the wrong thing.
  if (value == -1) {
    if (Forced() && cached > 1) GraphicsApi_IDirect3DDevice9_SetRenderState(state, static_cast<DWORD>(cached));
    return;
  }
  SendRenderState(field, state, value);
}

void SendHeader(const D3D9DrawStateRecord& r, bool shaderPath) {
  SendRenderState(&D3D9DrawStateRecord::alphaFunction, d3d9::D3DRS_ALPHAFUNC, r.alphaFunction);
  SendRenderState(&D3D9DrawStateRecord::alphaReference, d3d9::D3DRS_ALPHAREF, r.alphaReference);
  SendRenderState(&D3D9DrawStateRecord::alphaTestEnable, d3d9::D3DRS_ALPHATESTENABLE, r.alphaTestEnable);
  SendRenderState(&D3D9DrawStateRecord::alphaBlendEnable, d3d9::D3DRS_ALPHABLENDENABLE, r.alphaBlendEnable);
  // On the shader path the render state and its cached copy both stay as they are, so the next
  // fixed-path draw still compares with what the device really has.
  if (!shaderPath) {
    std::uint32_t& cached = g_D3D9DrawStateCurrent.textureFactor;
    if (Forced() || cached != r.textureFactor) {
      GraphicsApi_IDirect3DDevice9_SetRenderState(d3d9::D3DRS_TEXTUREFACTOR, r.textureFactor);
      cached = r.textureFactor;
    }
  }
  SendRenderState(&D3D9DrawStateRecord::separateAlphaBlendEnable, d3d9::D3DRS_SEPARATEALPHABLENDENABLE,
                  r.separateAlphaBlendEnable);
  SendBlend(&D3D9DrawStateRecord::sourceBlend, d3d9::D3DRS_SRCBLEND, r.sourceBlend);
  SendBlend(&D3D9DrawStateRecord::destinationBlend, d3d9::D3DRS_DESTBLEND, r.destinationBlend);
  SendBlend(&D3D9DrawStateRecord::blendOperation, d3d9::D3DRS_BLENDOP, r.blendOperation);
  SendBlend(&D3D9DrawStateRecord::sourceBlendAlpha, d3d9::D3DRS_SRCBLENDALPHA, r.sourceBlendAlpha);
  SendBlend(&D3D9DrawStateRecord::destinationBlendAlpha, d3d9::D3DRS_DESTBLENDALPHA, r.destinationBlendAlpha);
  SendBlend(&D3D9DrawStateRecord::blendOperationAlpha, d3d9::D3DRS_BLENDOPALPHA, r.blendOperationAlpha);
  // The shaders read the factor from a constant, blue, green, red, alpha;
  // forced, it goes again like every other value (the constant image may
  // have been started afresh).
  const float factor[4] = {static_cast<float>(r.textureFactor & 0xFF) / 255.0f,
                           static_cast<float>((r.textureFactor >> 8) & 0xFF) / 255.0f,
                           static_cast<float>((r.textureFactor >> 16) & 0xFF) / 255.0f,
                           static_cast<float>(r.textureFactor >> 24) / 255.0f};
  // A factor of 0x80FFFFFF becomes 1, 1, 1 and 128/255, about 0.502. This runs on the fixed path
  // as well, so the constant is current when a shader draw follows.
  if (Forced() || std::memcmp(factor, g_TextureFactorConstant, sizeof factor) != 0) {
    std::memcpy(g_TextureFactorConstant, factor, sizeof factor);
    Graphics_D3D9_ShaderConstant_Set(&g_D3D9ShaderConstantCache, kPixelFloatFile, 0, kTextureFactorRegister, factor, 1,
                                     0);
  }
}

void SendStageState(std::int16_t D3D9TextureStage::*field, int stage, DWORD type, int value) {
  // Tested before the forced flag, so even a forced send skips a -1.
  if (value == -1) return;
  std::int16_t& cached = g_D3D9DrawStateCurrent.stages[stage].*field;
  if (!Forced() && cached == value) return;
  GraphicsApi_IDirect3DDevice9_SetTextureStageState(static_cast<DWORD>(stage), type, static_cast<DWORD>(value));
  cached = static_cast<std::int16_t>(value);
}

// Takes the cached and the device value apart because they can differ: a resultToTemp of 1 goes
// out as D3DTA_TEMP. A -1 is not filtered here, so callers must test for it first.
void SendStageInt(int D3D9TextureStage::*field, int stage, DWORD type, int value, DWORD deviceValue) {
  int& cached = g_D3D9DrawStateCurrent.stages[stage].*field;
  if (!Forced() && cached == value) return;
  GraphicsApi_IDirect3DDevice9_SetTextureStageState(static_cast<DWORD>(stage), type, deviceValue);
  cached = value;
}

void SendTexture(int stage, const void* texture) {
  if (!Forced() && g_D3D9DrawStateCurrent.stages[stage].texture == texture) return;
  Graphics_D3D9_DrawState_BindTexture(stage, texture);
}

void SendOps(int i, const D3D9TextureStage& st) {
  // The result argument is touched only where the device reports a temporary register; elsewhere
  // the stage keeps writing to the current register.
  if (g_D3D9DeviceInfo.temporaryRegisterSupported != 0 && st.resultToTemp != -1)
    SendStageInt(&D3D9TextureStage::resultToTemp, i, d3d9::D3DTSS_RESULTARG, st.resultToTemp,
                 st.resultToTemp != 0 ? d3d9::D3DTA_TEMP : d3d9::D3DTA_CURRENT);
  SendStageState(&D3D9TextureStage::alphaOp, i, d3d9::D3DTSS_ALPHAOP, st.alphaOp);
  SendStageState(&D3D9TextureStage::alphaArg1, i, d3d9::D3DTSS_ALPHAARG1, st.alphaArg1);
  SendStageState(&D3D9TextureStage::alphaArg2, i, d3d9::D3DTSS_ALPHAARG2, st.alphaArg2);
  SendStageState(&D3D9TextureStage::colorOp, i, d3d9::D3DTSS_COLOROP, st.colorOp);
  SendStageState(&D3D9TextureStage::colorArg1, i, d3d9::D3DTSS_COLORARG1, st.colorArg1);
  SendStageState(&D3D9TextureStage::colorArg2, i, d3d9::D3DTSS_COLORARG2, st.colorArg2);
}

void SendStages(const D3D9DrawStateRecord& r, int keepOps, bool shaderPath, d3d9::IDirect3DPixelShader9* shader,
                bool shadowMaps) {
  // Stage operations and coordinate indices stop at this device limit, while textures are bound on
  // all kD3D9TextureStages samplers.
  const int limit = static_cast<int>(g_D3D9DeviceInfo.textureBlendStages);
  const int count = static_cast<int>(r.stageCount);
  // With keepOps set, the pixel shader and the stage operations stay as the caller left them, and
  // just textures and coordinate indices are sent.
  if (keepOps == 0) {
    if (shaderPath) {
      if (Forced() || g_D3D9StateCache.pixelShader != shader) Graphics_D3D9_StateCache_SetPixelShader(shader, 1);
      g_D3D9StandardPixelShaderSet = 1;
    } else if (g_D3D9StateCache.pixelShader != nullptr || g_D3D9StandardPixelShaderSet != 0) {
      // A bound pixel shader would override the stage operations, so it has to go before the fixed
      // path can show.
      Graphics_D3D9_StateCache_SetPixelShader(nullptr, 0);
      g_D3D9StandardPixelShaderSet = 0;
      g_D3D9DrawSettingChanged = 1;
    }
  }
  // Past the program (or stage 2 without shadow maps) the walk ends after
  // the first disabled stage.
  const int stopAt = shadowMaps ? count : 2;
  for (int i = 0; i < kD3D9TextureStages; ++i) {
    // Setup raises the stage count by one so that the disabled ending stage is sent. A one-stage
    // program thus sends stages 0 and 1, finds stage 1 disabled at i = 2 and ends; a two-stage
    // program ends at i = 3. With keepOps set the walk does not end early.
    if (!Forced() && i >= stopAt && i > 0 && keepOps == 0 &&
        (shaderPath || g_D3D9DrawStateCurrent.stages[i - 1].alphaOp == d3d9::D3DTOP_DISABLE)) {
      for (int rest = i; rest < kD3D9TextureStages; ++rest) {
        // Stages below 4 are cleared even if the record already says null, which empties the
        // vertex samplers of the same numbers as well.
        if (g_D3D9DrawStateCurrent.stages[rest].texture != nullptr || rest < 4) Graphics_D3D9_DrawState_BindTexture(rest, nullptr);
      }
      return;
    }
    // A forced send puts the stages past the count into a known state instead of ending early: no
    // texture, coordinate set 0, and disabled operations unless keepOps is set.
    if (Forced() && i >= count) {
      Graphics_D3D9_DrawState_BindTexture(i, nullptr);
      if (i < limit && !shaderPath) {
        SendStageInt(&D3D9TextureStage::texCoordIndex, i, d3d9::D3DTSS_TEXCOORDINDEX, 0, 0);
        const D3D9TextureStage defaults{nullptr, 0, 0, 0, 0, static_cast<std::int16_t>(d3d9::D3DTOP_DISABLE), 0, 0,
                                        static_cast<std::int16_t>(d3d9::D3DTOP_DISABLE)};
        if (keepOps == 0) SendOps(i, defaults);
      }
      continue;
    }
    const D3D9TextureStage& st = r.stages[i];
    SendTexture(i, st.texture);
    if (!shaderPath && st.texCoordIndex != -1 && i < limit)
      SendStageInt(&D3D9TextureStage::texCoordIndex, i, d3d9::D3DTSS_TEXCOORDINDEX, st.texCoordIndex,
                   static_cast<DWORD>(st.texCoordIndex));
    if (keepOps == 0 && !shaderPath && i < count && i < limit) SendOps(i, st);
  }
}

}  // namespace

// Sends without comparing, so it also serves callers that must rebind the same texture. The stage
// has to be below kD3D9TextureStages, and both caches are written because each holds its own copy
// of the binding.
void Graphics_D3D9_DrawState_BindTexture(int stage, const void* texture) {
  auto* t = static_cast<d3d9::IDirect3DBaseTexture9*>(const_cast<void*>(texture));
  GraphicsApi_IDirect3DDevice9_SetTexture(static_cast<DWORD>(stage), t);
  if (stage < 4) GraphicsApi_IDirect3DDevice9_SetTexture(d3d9::D3DVERTEXTEXTURESAMPLER0 + static_cast<DWORD>(stage), t);
  g_D3D9DrawStateCurrent.stages[stage].texture = texture;
  g_D3D9StateCache.textureStages[stage].texture = texture;
}

// Only the textures changed: bound where the program of the settings
// expects them.

void Graphics_D3D9_DrawState_Send(const D3D9DrawStateRecord& record, int keepOps, bool shaderPath,
                                  d3d9::IDirect3DPixelShader9* shader, bool shadowMaps) {
  SendHeader(record, shaderPath);
  SendStages(record, keepOps, shaderPath, shader, shadowMaps);
}

void Graphics_D3D9_DrawState_ForgetFactorConstant() {
  for (float& v : g_TextureFactorConstant) v = -1;
}

}  // namespace RuZiv
