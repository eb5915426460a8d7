// The setters of the Direct3D 9 2D draw settings, and the blend graph
// (transition-rule image) as the blend texture.

#include "library/core/system/RzCallTrace.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_DrawSettings.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_DrawStateSend.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache_Setter.h"
#include "library/graphics/d3d9/texture/RzGraphicsD3D9_Texture.h"

namespace RuZiv {

// The one record the setters below share. They only store values and raise dirty marks; the device
// follows when the draw-settings step finds settingDirty or textureDirty set and runs the full
// setup.
D3D9DrawSetting2D g_D3D9DrawSetting2D = {};

namespace {

D3D9DrawSetting2D& Settings() { return g_D3D9DrawSetting2D; }

// Two marks for two readers: settingDirty asks for the full setup, while g_D3D9DrawSettingChanged
// makes Graphics_D3D9_DrawSettingsNeeded answer 1 before the next draw.
void MarkSettingDirty() {
  Settings().settingDirty = 1;
  g_D3D9DrawSettingChanged = 1;
}

// The common start of a setter: false when it has nothing to do (unchanged
// while not forced); otherwise what is batched is drawn first.
bool Begins(bool unchanged) {
  if (D3D9StateCache_Unchanged(unchanged)) return false;
  // Has to run before the caller writes its field, since the vertices already batched belong to
  // the old settings.
  D3D9StateCache_FlushPending();
  return true;
}

// The member pointer picks the field, so the four flag setters share one path. The result is -1
// without a device and 0 both for a stored and for an unchanged value.
int SetFlag(int D3D9DrawSetting2D::*field, int value) {
  if (!D3D9StateCache_HasDevice()) return -1;
  if (!Begins(Settings().*field == value)) return 0;
  Settings().*field = value;
  MarkSettingDirty();
  return 0;
}

// A texture setter: only the textures changed, unless the draw goes from
// none to some texture or back, which changes the whole setup.
void StoreTexture(d3d9::IDirect3DTexture9*& slot, d3d9::IDirect3DTexture9* texture) {
  // Compared before the slot is overwritten. Swapping one texture for another leaves settingDirty
  // alone, while null to a texture, or a texture to null, raises it.
  if ((slot == nullptr) != (texture == nullptr)) Settings().settingDirty = 1;
  slot = texture;
  Settings().textureDirty = 1;
  g_D3D9DrawSettingChanged = 1;
}

}  // namespace

int Graphics_D3D9_StateCache_SetBlendMode2D(int blendMode, int alphaTest, int alphaChannel) {
  if (!D3D9StateCache_HasDevice()) return -1;
  D3D9DrawSetting2D& s = Settings();
  // The three values count as one setting: a change in alphaTest alone stores all of them, with a
  // single flush.
  if (!Begins(s.blendMode == blendMode && s.alphaTest == alphaTest && s.alphaChannel == alphaChannel)) return 0;
  s.blendMode = blendMode;
  s.alphaTest = alphaTest;
  s.alphaChannel = alphaChannel;
  MarkSettingDirty();
  return 0;
}

int Graphics_D3D9_StateCache_SetIgnoreTextureColor(int flag) {
  return SetFlag(&D3D9DrawSetting2D::ignoreTextureColor, flag);
}
int Graphics_D3D9_StateCache_SetKeepTargetAlpha(int flag) { return SetFlag(&D3D9DrawSetting2D::keepTargetAlpha, flag); }
int Graphics_D3D9_StateCache_SetUseDiffuseAlpha(int flag) { return SetFlag(&D3D9DrawSetting2D::useDiffuseAlpha, flag); }
int Graphics_D3D9_StateCache_SetUseDiffuseColor(int flag) { return SetFlag(&D3D9DrawSetting2D::useDiffuseColor, flag); }

int Graphics_D3D9_StateCache_SetAlphaTestOverride(int function, int reference) {
  if (!D3D9StateCache_HasDevice()) return -1;
  D3D9DrawSetting2D& s = Settings();
  if (!Begins(s.alphaTestFunction == function && s.alphaTestReference == reference)) return 0;
  s.alphaTestFunction = function;
  s.alphaTestReference = reference;
  MarkSettingDirty();
  return 0;
}

int Graphics_D3D9_StateCache_SetBlendTextureParam(int type, const int* params) {
  if (!D3D9StateCache_HasDevice()) return -1;
  D3D9DrawSetting2D& s = Settings();
  // params is read only as far as the type needs: type 2 reads nothing, type 1 reads two values,
  // and a null pointer counts as zeros.
  const int first = params != nullptr && type != 2 ? params[0] : 0;
  const int second = params != nullptr && type == 1 ? params[1] : 0;
  // Only the values belonging to the given type are compared. With type 1 holding 128 and 64, a
  // call with 128 and 32 is a change, whereas repeating type 2 never is unless forced.
  bool unchanged = s.blendTextureType == type;
  if (type == 0) unchanged = unchanged && s.type0Factor == first;
  if (type == 1) unchanged = unchanged && s.type1BorderPosition == first && s.type1BorderRange == second;
  if (!Begins(unchanged)) return 0;
  s.blendTextureType = type;
  // Each type writes only its own fields, so the border values of type 1 outlast a spell of type
  // 0.
  if (type == 0) s.type0Factor = first;
  if (type == 1) {
    s.type1BorderPosition = first;
    s.type1BorderRange = second;
  }
  MarkSettingDirty();
  return 0;
}

int Graphics_D3D9_StateCache_SetDrawTexture(d3d9::IDirect3DTexture9* texture) {
  if (!D3D9StateCache_HasDevice()) return -1;
  if (!Begins(Settings().drawTexture == texture)) return 0;
  StoreTexture(Settings().drawTexture, texture);
  return 0;
}

int Graphics_D3D9_StateCache_SetBlendTexture(d3d9::IDirect3DTexture9* texture, int width, int height) {
  if (!D3D9StateCache_HasDevice()) return -1;
  D3D9DrawSetting2D& s = Settings();
  if (!Begins(s.blendTexture == texture)) return 0;
  // Taken before StoreTexture overwrites the slot. It can be true only while setting is forced,
  // and the stored size is then kept.
  const bool same = s.blendTexture == texture;
  StoreTexture(s.blendTexture, texture);
  if (texture != nullptr && !same) {
    s.blendTextureWidth = static_cast<float>(width);
    s.blendTextureHeight = static_cast<float>(height);
    // The inverses are kept beside the size, so a width of 256 also stores 0.00390625. Setting a
    // null texture leaves all four values as they were.
    s.blendTextureInvWidth = 1.0f / static_cast<float>(width);
    s.blendTextureInvHeight = 1.0f / static_cast<float>(height);
  }
  return 0;
}

void Graphics_D3D9_DropBlendTexture() {
  D3D9DrawSetting2D& s = Settings();
  if (g_D3D9StateForceSet == 0) {
    // With no blend texture and no forcing there is nothing to drop, so repeated calls neither
    // flush nor cause a new setup.
    if (s.blendTexture == nullptr) return;
    D3D9StateCache_FlushPending();
  }
  s.textureDirty = 1;
  g_D3D9DrawSettingChanged = 1;
  // Tested before the pointer is cleared below, because only losing an actual texture changes the
  // whole setup.
  if (s.blendTexture != nullptr) s.settingDirty = 1;
  s.blendTexture = nullptr;
}

// Removes every record of a texture kept here, in the current draw state and in the state cache. A
// stale pointer would otherwise make a later texture at the same address look unchanged, and its
// setter would skip it. The address is only compared, never followed.
void Graphics_D3D9_ForgetTexture(const void* texture) {
  if (texture == nullptr) return;
  D3D9DrawSetting2D& s = Settings();
  const bool drawn = s.drawTexture == texture;
  const bool blended = s.blendTexture == texture;
  const bool device = D3D9StateCache_HasDevice();
  // Batched vertices may still draw with this texture, so they go out while it is bound; call this
  // before the texture is destroyed.
  if ((drawn || blended) && device) D3D9StateCache_FlushPending();
  // Stores directly instead of calling the setters, which return -1 without a device and would
  // leave the pointer in place.
  if (drawn) StoreTexture(s.drawTexture, nullptr);
  if (blended) StoreTexture(s.blendTexture, nullptr);
  for (int stage = 0; stage < kD3D9TextureStages; ++stage) {
    // Either record may hold the texture without the other, so a match in one is enough to clear
    // the stage.
    const bool bound = g_D3D9DrawStateCurrent.stages[stage].texture == texture ||
                       g_D3D9StateCache.textureStages[stage].texture == texture;
    if (!bound) continue;
    if (device) {
      Graphics_D3D9_DrawState_BindTexture(stage, nullptr);
    } else {
      // Without a device there is nothing to unbind, so only the two records are cleared.
      g_D3D9DrawStateCurrent.stages[stage].texture = nullptr;
      g_D3D9StateCache.textureStages[stage].texture = nullptr;
    }
  }
}

int Graphics_D3D9_SetBlendGraph(GraphHandleData* graph, int type, const int* params) {
  // The front end's dispatch is checked through the call trace.
  CallTrace_Record(__func__);
  if (!D3D9StateCache_HasDevice()) return -1;
  const D3D9TextureData* data = Graphics_D3D9_FirstTileOf(graph);
  if (data != nullptr) {
    const GraphTextureTile& tile = Graph_Tiles(graph->original)[0];
    // The blend texture and its size come from the graph's first tile alone.
    Graphics_D3D9_StateCache_SetBlendTexture(Graphics_D3D9_PlainTexture(data), tile.textureWidth, tile.textureHeight);
    Graphics_D3D9_StateCache_SetBlendTextureParam(type, params);
    return 0;
  }
  // A graph without a first tile ends blending: the front end's blendGraph becomes -1, type and
  // params go unused, and the call still returns 0.
  g_GraphicsState.blendGraph = -1;
  Graphics_D3D9_DropBlendTexture();
  return 0;
}

}  // namespace RuZiv
