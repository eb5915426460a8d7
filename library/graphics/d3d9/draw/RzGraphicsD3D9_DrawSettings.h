#pragma once
// The 2D drawing's own settings on Direct3D 9: what the front end's draw
// state last handed over, the textures of the next draw, and the blend and
// texture-stage state (or standard pixel shader) built from them.
//
// Every setter compares the new value with the record and returns at once
// when nothing changes; a change first draws the pending batch (and a
// waiting model draw), so that the vertices already in it keep their look.
// While g_D3D9StateForceSet is 1 the comparison and the flush are skipped.

#include <cstdint>

#include "library/graphics/RzGraphicsRecords.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_StagePrograms.h"
#include "platform/directx/d3d9/d3d9.h"

namespace RuZiv {

// The flag word of one draw (D3D9DrawFlags). Bits not listed are ignored.
namespace d3d9_draw_flags {
inline constexpr int kTransparent = 0x00001;
inline constexpr int kPixelAligned = 0x00002;
inline constexpr int kGouraud = 0x00008;
inline constexpr int kUseVertexColor = 0x00020;
inline constexpr int kUseVertexAlpha = 0x00040;
inline constexpr int kFog = 0x00080;
inline constexpr int kKeepBlendState = 0x00100;
inline constexpr int kLighting = 0x00200;
inline constexpr int kSpecular = 0x00400;
inline constexpr int kDepth3D = 0x00800;
inline constexpr int kTextureAddress = 0x01000;
inline constexpr int kKeepUserShader = 0x02000;
inline constexpr int kCulling = 0x04000;
inline constexpr int kTextured = 0x08000;
inline constexpr int kImageAlphaChannel = 0x10000;
inline constexpr int kImageAlphaTest = 0x20000;
}  // namespace d3d9_draw_flags

struct D3D9DrawSetting2D {
  // Flags of the last Graphics_D3D9_ApplyDrawSettings; 0 when a scene begins.
  int lastDrawFlags;
  int alphaChannel;
  int alphaTest;
  // D3DCMPFUNC, -1 = no override; and its reference 0-255.
  int alphaTestFunction;
  int alphaTestReference;
  int blendMode;
  // The whole 2D setup must run again / only the textures changed.
  int settingDirty;
  int textureDirty;
  int keepTargetAlpha;
  int ignoreTextureColor;
  int useDiffuseColor;
  int useDiffuseAlpha;
  // 0 cross-fade by a factor, 1 wipe with a border, 2 mask.
  int blendTextureType;
  int type0Factor;
  int type1BorderPosition;
  int type1BorderRange;
  float blendTextureWidth;
  float blendTextureHeight;
  float blendTextureInvWidth;
  float blendTextureInvHeight;
  // Borrowed, not owned.
  d3d9::IDirect3DTexture9* drawTexture;
  d3d9::IDirect3DTexture9* blendTexture;
};

extern D3D9DrawSetting2D g_D3D9DrawSetting2D;

inline constexpr int kD3D9TextureStages = kD3D9StageProgramStages;

struct D3D9DrawStateRecord {
  int alphaTestEnable;
  int alphaReference;
  int alphaFunction;
  int alphaBlendEnable;
  int separateAlphaBlendEnable;
  // 0xAARRGGBB.
  std::uint32_t textureFactor;
  // -1 leaves the device value.
  int sourceBlend;
  int destinationBlend;
  int blendOperation;
  int sourceBlendAlpha;
  int destinationBlendAlpha;
  int blendOperationAlpha;
  unsigned stageCount;
  D3D9TextureStage stages[kD3D9TextureStages];
};

// What the device was last given by Graphics_D3D9_DrawState_Setup.
extern D3D9DrawStateRecord g_D3D9DrawStateCurrent;
// 1 while the current pixel shader is one of the standard 2D ones.
extern int g_D3D9StandardPixelShaderSet;
// 1 when 2D draws may take the standard pixel shaders: the device took the
// standard shaders at start-up.
bool Graphics_D3D9_StandardShadersUsable();

// ---- Setters: 0, or -1 without a device --------------------------------------

int Graphics_D3D9_StateCache_SetBlendMode2D(int blendMode, int alphaTest, int alphaChannel);
int Graphics_D3D9_StateCache_SetIgnoreTextureColor(int flag);
int Graphics_D3D9_StateCache_SetKeepTargetAlpha(int flag);
int Graphics_D3D9_StateCache_SetAlphaTestOverride(int function, int reference);
int Graphics_D3D9_StateCache_SetUseDiffuseAlpha(int flag);
int Graphics_D3D9_StateCache_SetUseDiffuseColor(int flag);
// Type 0 reads one int (the factor), type 1 two (border position, range),
// type 2 none.
int Graphics_D3D9_StateCache_SetBlendTextureParam(int type, const int* params);
int Graphics_D3D9_StateCache_SetDrawTexture(d3d9::IDirect3DTexture9* texture);
// The size is kept when the texture is the same one.
int Graphics_D3D9_StateCache_SetBlendTexture(d3d9::IDirect3DTexture9* texture, int width, int height);
// Forgets the blend texture (drawing what was batched with it first) so
// that the next draw is set up without it; the front end's blend graph
// stays set and its next graph draw binds it again.
void Graphics_D3D9_DropBlendTexture();
// Forgets a texture about to be released wherever the 2D settings or the
// bound stages name it (drawing what was batched with it first): a later
// re-send, after a present or on a new device, would bind it once gone.
void Graphics_D3D9_ForgetTexture(const void* texture);

// Hands the front end's draw state for a draw with `flags` to the state
// cache, in the steps' order, and records the flags.
void Graphics_D3D9_ApplyDrawSettings(int flags);
// 1 when a draw with `flags` must call Graphics_D3D9_ApplyDrawSettings.
int Graphics_D3D9_DrawSettingsNeeded(int flags);
// The blend and stage state of the next draw: from the 2D settings (null
// record) or from an outside renderer's record. 0, or -1 without a device
// or when nothing was dirty.
int Graphics_D3D9_DrawState_Setup(const D3D9DrawStateRecord* record, int keepOps, int handles, int allowShader);
// The linear filter of the shadow maps in use back on their samplers
// (stages 8-10), where a filter mode set for every sampler replaced it;
// the filter mode stays the draw's.
void Graphics_D3D9_DrawState_RefilterShadowMaps();
// For outside renderers: flushes, sets up, and leaves the 2D settings to
// be rebuilt by the next 2D draw. 0.
int Graphics_D3D9_DrawState_SetupExternal(const D3D9DrawStateRecord* record, int keepOps, int handles,
                                          int allowShader);
// The 2D pipeline's base state again (samplers' addresses, stage indices,
// shade, lighting, cull, dither, constants, shaders, streams). 0, -1
// without a device.
int Graphics_D3D9_Reapply2DBaseState();
// Every stage's texture-coordinate index back to its own stage number
// (the built-in shaders read set i at stage i). 0, -1 without a device.
int Graphics_D3D9_StateCache_ResetTexCoordIndex();
// Forgets what the setup sent (a new device, or the default state).
void Graphics_D3D9_DrawState_ResetCache();

}  // namespace RuZiv
