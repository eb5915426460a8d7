// The setters of the 2D draw settings.

#include "library/graphics/d3d11/draw/RzGraphicsD3D11_Draw2DSettings.h"

#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Buffers.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Setter.h"

namespace RuZiv {

// Shared record: the setters below write it, and the graph draws read drawTexture and
// textureChanged from it to decide whether to bind a texture or run the shader setup.
D3D11Draw2DSettings g_D3D11Draw2DSettings = {};

namespace {

D3D11Draw2DSettings& Settings() { return g_D3D11Draw2DSettings; }

// The common end of a setter that changed something.
void MarkChanged() {
  // For settings that take part in the shader or blend choice. Setters that write a shader
  // constant themselves raise shaderChoiceDirty alone.
  Settings().shaderChoiceDirty = 1;
  g_D3D11DrawSettingChanged = 1;
}

// The settings a shader reads, as 1.0 or 0.0 floats of the pixel base buffer.
void WriteSwitchFloats(int offset, int count, int on) {
  // A nonzero switch becomes 1.0, so 2 and 1 look the same to the shader although the record tells
  // them apart. The count must not exceed the three values held here.
  const float value = on != 0 ? 1.0f : 0.0f;
  const float values[3] = {value, value, value};
  Graphics_D3D11_ConstBuffer_WriteFloats(g_D3D11CBPixelBase, offset, values, count);
}

// Places in the pixel base buffer; they must agree with the buffer layout the pixel shaders
// declare.
constexpr int kVariantFloats = 48;
constexpr int kOpaqueFloat = 60;
constexpr int kPixelShaderSwitch = 36;

// A texture setter: compared by texture; while forced it stores without
// drawing. A change between none and some texture changes the shader.
template <typename Store>
int SetTexture(d3d11::ID3D11Texture2D*& recorded, d3d11::ID3D11Texture2D* texture, Store store) {
  if (!StateCache_HasDevice()) return -1;
  if (g_D3D11StateForceSet == 0) {
    if (recorded == texture) return 0;
    // Must run before the record changes, because the batched vertices belong to the old texture.
    StateCache_FlushPending();
  }
  // Compared before the record is overwritten. Going from null to a texture marks the shader
  // choice dirty; going from one texture to another raises textureChanged alone.
  if ((recorded == nullptr) != (texture == nullptr)) Settings().shaderChoiceDirty = 1;
  recorded = texture;
  store();
  Settings().textureChanged = 1;
  g_D3D11DrawSettingChanged = 1;
  return 0;
}

}  // namespace

int Graphics_D3D11_StateCache_SetBlendMode2D(int blendMode, int alphaTest, int alphaChannel) {
  if (!StateCache_HasDevice()) return -1;
  D3D11Draw2DSettings& s = Settings();
  // The three values count as one setting, so changing several of them in one call costs a single
  // flush.
  if (StateCache_Unchanged(s.blendMode == blendMode && s.alphaTest == alphaTest && s.alphaChannel == alphaChannel))
    return 0;
  StateCache_FlushPending();
  s.blendMode = blendMode;
  s.alphaTest = alphaTest;
  s.alphaChannel = alphaChannel;
  MarkChanged();
  return 0;
}

int Graphics_D3D11_StateCache_SetShaderVariant2D(int on) {
  if (!StateCache_HasDevice()) return -1;
  D3D11Draw2DSettings& s = Settings();
  if (StateCache_Unchanged(s.shaderVariant == on)) return 0;
  StateCache_FlushPending();
  s.shaderVariant = on;
  // Written after the flush, since the pending vertices must be drawn with the old constant.
  WriteSwitchFloats(kVariantFloats, 3, on);
  s.shaderChoiceDirty = 1;
  return 0;
}

int Graphics_D3D11_StateCache_SetOpaqueSwitch3D(int on) {
  if (!StateCache_HasDevice()) return -1;
  D3D11Draw2DSettings& s = Settings();
  if (StateCache_Unchanged(s.opaqueSwitch3D == on)) return 0;
  StateCache_FlushPending();
  s.opaqueSwitch3D = on;
  WriteSwitchFloats(kOpaqueFloat, 1, on);
  s.shaderChoiceDirty = 1;
  return 0;
}

int Graphics_D3D11_StateCache_SetKeepDestAlpha2D(int on) {
  if (!StateCache_HasDevice()) return -1;
  D3D11Draw2DSettings& s = Settings();
  if (StateCache_Unchanged(s.keepDestAlpha == on)) return 0;
  StateCache_FlushPending();
  s.keepDestAlpha = on;
  MarkChanged();
  return 0;
}

int Graphics_D3D11_StateCache_SetAlphaTest2D(int mode, int ref) {
  if (!StateCache_HasDevice()) return -1;
  D3D11Draw2DSettings& s = Settings();
  // Mode and reference are compared as a pair; a new reference under the same mode still flushes
  // the batch.
  if (StateCache_Unchanged(s.alphaTestMode == mode && s.alphaTestRef == ref)) return 0;
  StateCache_FlushPending();
  s.alphaTestMode = mode;
  s.alphaTestRef = ref;
  MarkChanged();
  return 0;
}

int Graphics_D3D11_StateCache_SetBlendTextureParam(int kind, const int* params) {
  if (!StateCache_HasDevice()) return -1;
  D3D11Draw2DSettings& s = Settings();
  // Other kinds, like a forced set, are stored without comparison and without a flush.
  const bool known = kind >= 0 && kind <= 2;
  if (known && g_D3D11StateForceSet == 0) {
    bool same = s.blendTextureKind == kind;
    // Null parameters for kind 0 or 1 count as a change, yet the stored numbers stay as they are.
    // Kind 2 is compared by kind alone. With kind 1 recorded at 128 and 64, a call with 128 and 32
    // differs in the range and flushes.
    if (same && kind == 0) same = params != nullptr && s.kind0Ratio == params[0];
    if (same && kind == 1) same = params != nullptr && s.kind1Position == params[0] && s.kind1Range == params[1];
    if (same) return 0;
    StateCache_FlushPending();
  }
  s.blendTextureKind = kind;
  if (params != nullptr && kind == 0) s.kind0Ratio = params[0];
  if (params != nullptr && kind == 1) {
    s.kind1Position = params[0];
    s.kind1Range = params[1];
  }
  MarkChanged();
  return 0;
}

int Graphics_D3D11_StateCache_SetDrawTexture(d3d11::ID3D11Texture2D* texture, d3d11::ID3D11ShaderResourceView* view) {
  D3D11Draw2DSettings& s = Settings();
  return SetTexture(s.drawTexture, texture, [&] { s.drawView = view; });
}

int Graphics_D3D11_StateCache_SetBlendTexture(d3d11::ID3D11Texture2D* texture, d3d11::ID3D11ShaderResourceView* view,
                                              int width, int height) {
  D3D11Draw2DSettings& s = Settings();
  // The callback runs after the comparison, so passing the recorded texture with another width or
  // height changes nothing unless the set is forced.
  return SetTexture(s.blendTexture, texture, [&] {
    s.blendView = view;
    // Clearing the texture drops the view but keeps the last size and reciprocals.
    if (texture == nullptr) return;
    s.blendTextureSize[0] = static_cast<float>(width);
    s.blendTextureSize[1] = static_cast<float>(height);
    // A 256 x 128 texture stores 1/256 and 1/128. A size of zero or less stores 0 instead of
    // dividing by it.
    s.blendTextureReciprocal[0] = width > 0 ? 1.0f / static_cast<float>(width) : 0.0f;
    s.blendTextureReciprocal[1] = height > 0 ? 1.0f / static_cast<float>(height) : 0.0f;
  });
}

int Graphics_D3D11_StateCache_SetPixelShaderSwitch(int on) {
  if (!StateCache_HasDevice()) return -1;
  D3D11Draw2DSettings& s = Settings();
  if (StateCache_Unchanged(s.pixelShaderSwitch == on)) return 0;
  StateCache_FlushPending();
  s.pixelShaderSwitch = on;
  // The shader reads this switch as an integer, unlike the float switches above.
  Graphics_D3D11_ConstBuffer_WriteInt(g_D3D11CBPixelBase, kPixelShaderSwitch, on != 0 ? 1 : 0);
  s.shaderChoiceDirty = 1;
  return 0;
}

}  // namespace RuZiv
