#pragma once
// The 2D drawing's own settings: what the front end's draw state last
// handed over, the textures of the next draw, and the choice of pixel
// shader, blend, alpha test and shader resources made from them.
//
// Every setter compares the new value with the record and returns at once
// when nothing changes; a change first draws the pending batch (and a
// waiting model draw), so the vertices already in it keep their look.
// While g_D3D11StateForceSet is 1 the comparison is skipped; the texture
// and blend-texture setters then store without drawing.

#include "platform/directx/d3d11/d3d11.h"

namespace RuZiv {

// The flag word of one draw (`HardwareDrawFlags`).
namespace draw_flags {
inline constexpr int kTransparent = 0x1;
inline constexpr int kIntegerCoordinates = 0x2;
inline constexpr int kShape = 0x20;
inline constexpr int kFog = 0x80;
inline constexpr int kNo2DTransfer = 0x100;
inline constexpr int kLighting = 0x200;
inline constexpr int kSpecular = 0x400;
inline constexpr int kDepth3D = 0x800;
inline constexpr int kStageAddressModes = 0x1000;
inline constexpr int kCulling = 0x4000;
inline constexpr int kGraph = 0x8000;
inline constexpr int kAlphaChannel = 0x10000;
inline constexpr int kAlphaTest = 0x20000;
}  // namespace draw_flags

struct D3D11Draw2DSettings {
  // Flags of the last Graphics_D3D11_ApplyDrawSettings.
  int lastDrawFlags;
  // 1: the 2D shader setup must run before the next draw.
  int shaderChoiceDirty;
  // 1: the draw or blend texture changed since the last 2D shader setup.
  int textureChanged;
  // The front end's blend mode (0-31) and the image's alpha flags.
  int blendMode;
  int alphaTest;
  int alphaChannel;
  // -1: chosen by the setup; else a comparison number for the shaders.
  int alphaTestMode;
  int alphaTestRef;
  int keepDestAlpha;
  int shaderVariant;
  int opaqueSwitch3D;
  int pixelShaderSwitch;
  // 0 cross-fade, 1 border transition, 2 plain second texture.
  int blendTextureKind;
  int kind0Ratio;
  int kind1Position;
  int kind1Range;
  float blendTextureSize[2];
  float blendTextureReciprocal[2];
  d3d11::ID3D11Texture2D* drawTexture;
  d3d11::ID3D11ShaderResourceView* drawView;
  d3d11::ID3D11Texture2D* blendTexture;
  d3d11::ID3D11ShaderResourceView* blendView;
  // What the last setup sent: 1 when its alpha test is on with a mode
  // other than 5 (the pixel shaders test it themselves then).
  int alphaTestKind;
};

extern D3D11Draw2DSettings g_D3D11Draw2DSettings;

// All return 0, or -1 without a device.
int Graphics_D3D11_StateCache_SetBlendMode2D(int blendMode, int alphaTest, int alphaChannel);
int Graphics_D3D11_StateCache_SetShaderVariant2D(int on);
int Graphics_D3D11_StateCache_SetOpaqueSwitch3D(int on);
int Graphics_D3D11_StateCache_SetKeepDestAlpha2D(int on);
int Graphics_D3D11_StateCache_SetAlphaTest2D(int mode, int ref);
// Kind 0 reads one parameter (ratio 0-255), kind 1 two (border position
// 0-255, border range), kind 2 none.
int Graphics_D3D11_StateCache_SetBlendTextureParam(int kind, const int* params);
// Compared by texture only, not by view.
int Graphics_D3D11_StateCache_SetDrawTexture(d3d11::ID3D11Texture2D* texture,
                                             d3d11::ID3D11ShaderResourceView* view);
int Graphics_D3D11_StateCache_SetBlendTexture(d3d11::ID3D11Texture2D* texture, d3d11::ID3D11ShaderResourceView* view,
                                              int width, int height);
int Graphics_D3D11_StateCache_SetPixelShaderSwitch(int on);

// Hands the front end's draw state for a draw with `flags` over to the
// state cache and records the flags.
void Graphics_D3D11_ApplyDrawSettings(int flags);
// 1 when a draw with `flags` must hand the draw state over first.
int Graphics_D3D11_DrawSettingsNeeded(int flags);
// Chooses and sets pixel shader, blend, alpha test, factor colour and
// pixel-shader resources for the next 2D vertices, and the batch's
// texture mode.
int Graphics_D3D11_Shader_Normal2DDraw_Setup();
// The common start of every 2D draw: binds `texture` as the draw texture
// (null for an untextured draw clears it) and hands the draw state over
// when needed. -1 without a device.
int Graphics_D3D11_Draw2D_Begin(d3d11::ID3D11Texture2D* texture, d3d11::ID3D11ShaderResourceView* view, int flags);

// The front end's 2D alpha-test setting (-1: automatic) and whether the
// draw target is a render-target graph with an alpha channel. The front end
// keeps no such settings of its own yet, so these answer -1, 0 and 0.
int Graphics_D3D11_FrontAlphaTestMode();
int Graphics_D3D11_FrontAlphaTestRef();
int Graphics_D3D11_TargetHasAlpha();

}  // namespace RuZiv
