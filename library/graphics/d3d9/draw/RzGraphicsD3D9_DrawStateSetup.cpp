// The blend and texture-stage state of the next draw: built from the 2D
// settings through the blend-mode table and the stage programs (or a
// standard 2D pixel shader), or taken from an outside renderer's record.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_DrawSettings.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_DrawStateSend.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_VertexBatch.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_BlendModeTable.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_Shaders.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_StagePrograms.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache_Setter.h"
#include "library/graphics/d3d9/texture/RzGraphicsD3D9_Texture.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/hardware3d/RzGraphicsShadowMap.h"
#include "platform/directx/d3d9/d3d9_fixed_states.h"

namespace RuZiv {

// Decides how the next draw is blended and textured, and passes the result to
// Graphics_D3D9_DrawState_Send as one complete record. For 2D draws the dirty flags choose between
// doing nothing, rebinding textures and a full rebuild; the rebuild picks a blend row, then one of
// three set-ups for no texture, one texture, or a texture with a blend texture. An outside
// renderer's record skips those steps but joins the same tail, which refreshes filters, adds the
// ending stage and binds shadow maps. The order in that tail matters, since later steps override
// earlier ones.
D3D9DrawStateRecord g_D3D9DrawStateCurrent = {};
int g_D3D9StandardPixelShaderSet = 0;

namespace {

using d3d9::DWORD;

// A value the device may hold anything in: the next setup sends it.
constexpr int kUnknown = -0x7FFF;
// The factor each 2D rebuild starts with; the cross-fade and the wipe replace it with their own.
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// Holds the count as it was before the tail adds the ending stage or the shadow maps, so it is not
// the count handed to Send.
unsigned g_CachedStageCount = 0;

D3D9DrawSetting2D& Setting2D() { return g_D3D9DrawSetting2D; }
bool SetupForced() { return g_D3D9StateForceSet != 0; }

const void* TextureOfGraph(ObjectHandle handle) {
  const D3D9TextureData* data = Graphics_D3D9_FirstTileOf(Graphics_Graph_Lookup(handle));
  return data != nullptr ? data->texture : nullptr;
}

// The texture behind a handle of an outside record: a live graph's, else a
// live shadow map's, else none (also when a pending load failed).
const void* TextureOfHandle(ObjectHandle handle) {
  // A live graph settles the matter even when its texture is null; the shadow maps are not tried
  // after it.
  if (Graphics_Graph_Lookup(handle) != nullptr) return TextureOfGraph(handle);
  const ShadowMapEntry* map = Graphics_ShadowMap_Lookup(handle, 0);
  return map != nullptr ? map->d3d9Texture : nullptr;
}

// The shadow maps in use sit at stages 8-10 by slot, sampled clamped and
// filtered linearly (the draw's own filter would blur or block the depths
// at the maps' edges); the stages reach up to the last map.
constexpr int kShadowMapFirstStage = 8;
constexpr int kMagFilter = 16;
constexpr int kMinFilter = 17;
constexpr int kMipFilter = 18;

// The map of a slot; null for an empty slot or a map that is gone.
const ShadowMapEntry* SlotMap(int slot) { return Graphics_ShadowMap_Lookup(g_GraphicsState.shadowMapSlots[slot], 0); }

void BindShadowMaps(D3D9DrawStateRecord* r) {
  for (int slot = 0; slot < kShadowMapSlots; ++slot) {
    const int stage = kShadowMapFirstStage + slot;
    const ShadowMapEntry* map = SlotMap(slot);
    // Replaces whatever the record had at this stage, an outside renderer's texture included; an
    // empty slot leaves it unbound.
    r->stages[stage].texture = map != nullptr ? map->d3d9Texture : nullptr;
    if (map == nullptr) continue;
    Graphics_D3D9_StateCache_SetTextureAddress(d3d9::D3DTADDRESS_CLAMP, stage);
    for (const int kind : {kMinFilter, kMagFilter, kMipFilter})
      Graphics_D3D9_StateCache_SetSampleFilter(stage, kind, d3d9::D3DTEXF_LINEAR);
    // A map in slot 2 sits at stage 10 and raises the count to at least 11. SendStages walks up to
    // this count when shadow maps are in use, so a lower one could end the walk before the map is
    // bound.
    r->stageCount = std::max(r->stageCount, static_cast<unsigned>(stage + 1));
  }
}

// Sends no operations, so it fits only while the program of the last full setup still stands. The
// stage numbers must match those in SetupTextured and SetupBlendTextured; a change there has to be
// repeated here.
void BindTexturesOnly() {
  const D3D9DrawSetting2D& s = Setting2D();
  if (s.blendTexture == nullptr) {
    Graphics_D3D9_DrawState_BindTexture(0, s.drawTexture);
    return;
  }
  switch (s.blendTextureType) {
    case 0:
      Graphics_D3D9_DrawState_BindTexture(0, s.blendTexture);
      Graphics_D3D9_DrawState_BindTexture(1, s.drawTexture);
      Graphics_D3D9_DrawState_BindTexture(3, s.drawTexture);
      break;
    case 1:
      Graphics_D3D9_DrawState_BindTexture(0, s.blendTexture);
      // The wipe's draw texture moves up one stage when there is an alpha channel, as drawStage
      // does in SetupBlendTextured.
      Graphics_D3D9_DrawState_BindTexture(s.alphaChannel == 1 ? 2 : 1, s.drawTexture);
      break;
    default:
      Graphics_D3D9_DrawState_BindTexture(0, s.drawTexture);
      Graphics_D3D9_DrawState_BindTexture(1, s.blendTexture);
      break;
  }
}

int ChooseRow() {
  const D3D9DrawSetting2D& s = Setting2D();
  int row = s.blendMode >= 0 && s.blendMode < kD3D9BlendModeRows ? s.blendMode : 0;
  // Subtraction is left to the blender where the device has blend operations. Without them row 3
  // stays, and SetupUntextured lets the stages subtract.
  if (row == 3 && g_D3D9DeviceInfo.blendOperationSupported != 0) return kD3D9BlendRowReverseSubtract;
  // Past this point only mode 0, or a number outside the table, is left, and the row follows from
  // the target and the textures.
  if (row != 0) return row;
  if (g_GraphicsState.targetHasAlpha != 0) row = kD3D9BlendRowCopy;
  // Row 1 replaces the copy row chosen above when the image needs its alpha. An alpha test alone
  // counts only together with a blend texture: with alphaTest 1 and no alpha channel, a plain draw
  // keeps its row while a cross-fade or mask gets row 1. A wipe takes row 1 in each case.
  if (s.drawTexture != nullptr) {
    const bool eitherAlpha = s.alphaChannel == 1 || s.alphaTest == 1;
    if ((s.blendTexture == nullptr && s.alphaChannel == 1) ||
        (s.blendTexture != nullptr && s.blendTextureType != 1 && eitherAlpha) ||
        (s.blendTexture != nullptr && s.blendTextureType == 1))
      row = 1;
  }
  return row;
}

// Turning the test off leaves the record's reference and function untouched.
void AlphaTest(D3D9DrawStateRecord* r, int enable, int reference, int function) {
  r->alphaTestEnable = enable;
  if (enable == 0) return;
  r->alphaReference = reference;
  r->alphaFunction = function;
}

void CopyProgram(D3D9DrawStateRecord* r, const D3D9StageProgram& program) {
  // The copy is bytewise, so both stage arrays must have the same size; this stops the build if
  // one of them changes.
  static_assert(sizeof r->stages == sizeof program.stages);
  std::memcpy(r->stages, program.stages, sizeof r->stages);
  r->stageCount = static_cast<unsigned>(Graphics_D3D9_StageProgramCount(program));
  // Cleared after the count has been read, so that nothing from the program's texture fields gets
  // bound. Callers must therefore name their textures after this call, not before it.
  for (D3D9TextureStage& stage : r->stages) stage.texture = nullptr;
}

// Ignore-texture-colour in a program without blend texture: the texture's
// colour is replaced by the texture factor's.
void IgnoreColourWithoutBlend(D3D9DrawStateRecord* r) {
  std::int16_t& arg = r->stages[0].colorArg1;
  // Only the source bits change and modifiers survive: a complemented texture, 0x12, becomes a
  // complemented factor, 0x13. As the factor is white on this path, the plain argument reads as
  // white and the complemented one as black.
  if ((arg & d3d9::D3DTA_SELECTMASK) == d3d9::D3DTA_TEXTURE)
    arg = static_cast<std::int16_t>((arg & ~d3d9::D3DTA_SELECTMASK) | d3d9::D3DTA_TFACTOR);
}

void SetupUntextured(D3D9DrawStateRecord* r, const D3D9BlendModeRow& row, int rowIndex, bool shaderPath,
                     d3d9::IDirect3DPixelShader9** shader) {
  D3D9VertexBatch& batch = g_D3D9VertexBatch;
  // Clears the mark a finished wipe may have left, or this draw would inherit it.
  batch.skip = 0;
  if (shaderPath) {
    *shader = Graphics_D3D9_UntexturedPixelShader(row.stageKind, 0);
    // The shader needs no stage program; the tail still raises the count to 1, and stage 0 stays
    // without a texture.
    r->stageCount = 0;
  } else if (rowIndex == 3) {
    // Only reached without device blend operations: the stages subtract.
    CopyProgram(r, Graphics_D3D9_UntexturedSubtractProgram());
  } else {
    CopyProgram(r, Graphics_D3D9_UntexturedStageProgram(row.stageKind));
    // The times-four kinds multiply by a texture: the white one.
    if (row.stageKind == kD3D9StageTimesFour || row.stageKind == kD3D9StageTimesFourPremultiplied)
      r->stages[0].texture = TextureOfGraph(Graphics_Graph_WhiteTexture());
  }
  r->alphaTestEnable = 0;
  // With the test off these two do not matter, so the cached values are carried over and an
  // unforced send finds nothing to change.
  r->alphaReference = g_D3D9DrawStateCurrent.alphaReference;
  r->alphaFunction = g_D3D9DrawStateCurrent.alphaFunction;
  // Kind 0 here, 1 in SetupTextured and 2 in SetupBlendTextured, so the batch is told which of the
  // three cases follows.
  Graphics_D3D9_VertexBatch_UseKind(0);
}

void SetupTextured(D3D9DrawStateRecord* r, const D3D9BlendModeRow& row, bool shaderPath,
                   d3d9::IDirect3DPixelShader9** shader) {
  const D3D9DrawSetting2D& s = Setting2D();
  // An alpha channel wins over an alpha test. An enabled depth buffer picks the alpha-test program
  // too, but the reference of 16 below depends on s.alphaTest alone.
  const int m = s.alphaChannel != 0                                       ? kD3D9AlphaChannel
                : (s.alphaTest != 0 || g_D3D9StateCache.depthEnable == 1) ? kD3D9AlphaTest
                                                                          : kD3D9AlphaNone;
  g_D3D9VertexBatch.skip = 0;
  Graphics_D3D9_VertexBatch_UseKind(1);
  if (shaderPath) {
    r->stageCount = 1;
    *shader =
        Graphics_D3D9_TexturedPixelShader(kD3D9BlendTextureNone, row.stageKind, s.ignoreTextureColor, m, 0);
  } else {
    CopyProgram(r, Graphics_D3D9_StageProgram(row.stageKind, kD3D9BlendTextureNone, s.useDiffuseColor != 0,
                                              s.useDiffuseAlpha != 0, m));
    if (s.ignoreTextureColor != 0) IgnoreColourWithoutBlend(r);
  }
  if (s.alphaTest != 0) {
    // Alpha 16 is discarded and 17 passes.
    AlphaTest(r, 1, 16, d3d9::D3DCMP_GREATER);
  } else if (row.blending != 0 && row.alphaTestOnBlend != 0) {
    // Drops just the pixels whose alpha is exactly 0, for rows that ask for it.
    AlphaTest(r, 1, 0, d3d9::D3DCMP_GREATER);
  } else {
    AlphaTest(r, 0, 0, 0);
  }
  // Has to follow CopyProgram, which clears the texture fields.
  r->stages[0].texture = s.drawTexture;
}

// The wipe's texture factor and stage-0/1 alpha operations for a soft
// border of `range` at `position`.
void WipeFactor(D3D9DrawStateRecord* r, int position, int range) {
  struct Band {
    int span, threshold, shift, multiplier, modulate;
  };
  // The range merely picks one of three widths, so 2 and 64 give the same border. In each band the
  // threshold is the span less 256 and equals 1 shifted left by shift, which lets the shift below
  // act as the division by the threshold.
  const Band band = range <= 64    ? Band{1280, 1024, 10, 64, d3d9::D3DTOP_MODULATE4X}
                    : range <= 128 ? Band{768, 512, 9, 128, d3d9::D3DTOP_MODULATE2X}
                                   : Band{512, 256, 8, 255, d3d9::D3DTOP_MODULATE};
  // Runs from 0 at position 0 down to -span at position 255; w is the same distance counted from
  // the far end.
  const int v = -(position * band.span / 255);
  const int w = v + band.span;
  int t = 0;
  // Position 128 with range 64 gives v = -642 and w = 638, below 1024, so t = 255 - 158 = 97 and
  // stage 0 subtracts. A mask value of 97 less that factor is 0, while 161 leaves 64, which times
  // four is full: a border of 64 steps.
  if (w < band.threshold) {
    t = 255 - ((w * 255) >> band.shift);
    r->stages[0].alphaOp = d3d9::D3DTOP_SUBTRACT;
  } else {
    // Early positions add instead. In the narrowest band, position 0 gives t = 64, which times
    // four is already full, and position 51 gives v = -256 and t = 0, where subtraction takes
    // over.
    t = ((v + 256) * band.multiplier) >> 8;
    r->stages[0].alphaOp = d3d9::D3DTOP_ADD;
  }
  r->stages[1].alphaOp = static_cast<std::int16_t>(band.modulate);
  // For positions 0 to 255 t stays within 0 to 255, so the mask cuts nothing off; the colour part
  // stays white.
  r->textureFactor = static_cast<std::uint32_t>(t & 0xFF) << 24 | 0x00FFFFFFu;
}

void SetupBlendTextured(D3D9DrawStateRecord* r, const D3D9BlendModeRow& row) {
  const D3D9DrawSetting2D& s = Setting2D();
  const int m = s.alphaChannel != 0 ? kD3D9AlphaChannel : s.alphaTest != 0 ? kD3D9AlphaTest : kD3D9AlphaNone;
  Graphics_D3D9_VertexBatch_UseKind(2);
  // The type is added to the first blend-texture case, so it must be 0 to 2 and the cases must
  // keep that order.
  CopyProgram(r, Graphics_D3D9_StageProgram(row.stageKind, kD3D9BlendTextureCrossFade + s.blendTextureType,
                                            s.useDiffuseColor != 0, s.useDiffuseAlpha != 0, m));
  const bool eitherAlpha = s.alphaChannel != 0 || s.alphaTest != 0;
  const auto arg = [](int v) { return static_cast<std::int16_t>(v); };
  switch (s.blendTextureType) {
    case 0:
      g_D3D9VertexBatch.skip = 0;
      AlphaTest(r, eitherAlpha || row.blending != 0 ? 1 : 0, 0, d3d9::D3DCMP_GREATER);
      // Just the low eight bits count: a factor of 128 gives 0x80FFFFFF.
      r->textureFactor = static_cast<std::uint32_t>(s.type0Factor & 0xFF) << 24 | 0x00FFFFFFu;
      r->stages[0].texture = s.blendTexture;
      r->stages[1].texture = s.drawTexture;
      r->stages[3].texture = s.drawTexture;
      // Stage 0 supplies the diffuse colour and the later stages pass it on, so neither texture's
      // colour gets through; the alpha operations are left alone and the fade still works.
      if (s.ignoreTextureColor != 0) {
        r->stages[0].colorOp = arg(d3d9::D3DTOP_SELECTARG1);
        r->stages[0].colorArg1 = arg(d3d9::D3DTA_DIFFUSE);
        // The count is still the program's own here, as the tail adds the ending stage later;
        // stage 2 is changed only in a three-stage program.
        for (unsigned i = 1; i < 3 && (i < 2 || r->stageCount == 3); ++i) {
          r->stages[i].colorOp = arg(d3d9::D3DTOP_SELECTARG1);
          r->stages[i].colorArg1 = arg(d3d9::D3DTA_CURRENT);
        }
      }
      break;
    case 1: {
      // Position 255 is the end of the wipe, and the batch is marked to be skipped.
      g_D3D9VertexBatch.skip = s.type1BorderPosition == 255 ? 1 : 0;
      const int drawStage = s.alphaChannel != 0 ? 2 : 1;
      r->stages[0].texture = s.blendTexture;
      r->stages[drawStage].texture = s.drawTexture;
      // A range below 2 means a hard edge, made by the alpha test alone with blending off.
      if (s.type1BorderRange < 2) {
        // At position 0 a reference of 0 would pass every pixel, so images with alpha use 1 to
        // keep fully transparent ones out.
        const int reference = s.type1BorderPosition == 0 && eitherAlpha ? 1 : s.type1BorderPosition;
        AlphaTest(r, 1, reference, d3d9::D3DCMP_GREATEREQUAL);
        r->alphaBlendEnable = 0;
        r->textureFactor = 0x00FFFFFFu;
      } else {
        AlphaTest(r, 0, 0, 0);
        // A soft border has partial alpha, so blending goes on whatever the row says.
        r->alphaBlendEnable = 1;
        WipeFactor(r, s.type1BorderPosition, s.type1BorderRange);
      }
      if (s.ignoreTextureColor != 0) {
        D3D9TextureStage& st = r->stages[drawStage];
        // The texture's colour is taken out according to the operation: a plain selection passes
        // on the current colour, while a product keeps just its second argument, which also drops
        // any times two or four.
        if ((st.colorArg1 & d3d9::D3DTA_SELECTMASK) == d3d9::D3DTA_TEXTURE) {
          if (st.colorOp == d3d9::D3DTOP_SELECTARG1) {
            st.colorArg1 = arg((st.colorArg1 & ~d3d9::D3DTA_SELECTMASK) | d3d9::D3DTA_CURRENT);
          } else if (st.colorOp == d3d9::D3DTOP_MODULATE || st.colorOp == d3d9::D3DTOP_MODULATE2X ||
                     st.colorOp == d3d9::D3DTOP_MODULATE4X) {
            st.colorOp = arg(d3d9::D3DTOP_SELECTARG2);
          }
        }
      }
      break;
    }
    default:
      g_D3D9VertexBatch.skip = 0;
      // The test depends on the row's blending alone here, unlike the cross-fade, which also turns
      // it on for an alpha channel or alpha test.
      AlphaTest(r, row.blending != 0 ? 1 : 0, 0, d3d9::D3DCMP_GREATER);
      r->stages[0].texture = s.drawTexture;
      r->stages[1].texture = s.blendTexture;
      if (s.ignoreTextureColor != 0) r->stages[0].colorArg1 = arg(d3d9::D3DTA_DIFFUSE);
      break;
  }
}

}  // namespace

bool Graphics_D3D9_StandardShadersUsable() { return g_D3D9ProgrammableShadersInUse != 0; }

void Graphics_D3D9_DrawState_RefilterShadowMaps() {
  if (g_GraphicsState.shadowMapsInUse <= 0) return;
  for (int slot = 0; slot < kShadowMapSlots; ++slot) {
    // Samplers of empty slots keep the filter that was set for the draw.
    if (SlotMap(slot) == nullptr) continue;
    for (const int kind : {kMinFilter, kMagFilter, kMipFilter})
      Graphics_D3D9_StateCache_HoldSampleFilter(kShadowMapFirstStage + slot, kind, d3d9::D3DTEXF_LINEAR);
  }
}

void Graphics_D3D9_DrawState_ResetCache() {
  D3D9DrawStateRecord& c = g_D3D9DrawStateCurrent;
  c.alphaTestEnable = c.alphaReference = c.alphaFunction = c.alphaBlendEnable = c.separateAlphaBlendEnable = kUnknown;
  c.textureFactor = 0;
  c.sourceBlend = c.destinationBlend = c.blendOperation = kUnknown;
  c.sourceBlendAlpha = c.destinationBlendAlpha = c.blendOperationAlpha = kUnknown;
  c.stageCount = 0;
  for (D3D9TextureStage& st : c.stages) {
    st = D3D9TextureStage{nullptr, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown};
  }
  // Zero makes the next setup with any stages send the filter and anisotropy again.
  g_CachedStageCount = 0;
  Graphics_D3D9_DrawState_ForgetFactorConstant();
  g_D3D9StandardPixelShaderSet = 0;
  D3D9DrawSetting2D& s = Setting2D();
  s = D3D9DrawSetting2D{};
  // Zero would count as an override in the tail of the setup, so the cleared settings need this
  // -1.
  s.alphaTestFunction = -1;
  // Both flags are raised, or the next setup would return before sending anything.
  s.settingDirty = 1;
  s.textureDirty = 1;
}

int Graphics_D3D9_DrawState_Setup(const D3D9DrawStateRecord* record, int keepOps, int handles, int allowShader) {
  if (!D3D9StateCache_HasDevice()) return -1;
  D3D9DrawSetting2D& s = Setting2D();
  // The standard shaders cover draws without a blend texture; with one, the stage programs are
  // used even if the caller allows shaders.
  bool shaderPath = Graphics_D3D9_StandardShadersUsable() && allowShader != 0 && s.blendTexture == nullptr;
  D3D9DrawStateRecord r{};
  r.separateAlphaBlendEnable = 0;
  // The -1 lets SendBlend keep the device's alpha factors until a row or a record names others.
  r.sourceBlendAlpha = r.destinationBlendAlpha = r.blendOperationAlpha = -1;
  d3d9::IDirect3DPixelShader9* shader = nullptr;

  if (record != nullptr) {
    std::memcpy(&r, record, sizeof r);
    for (unsigned i = 0; i < kD3D9TextureStages; ++i) {
      const void* texture = record->stages[i].texture;
      // With handles set, the texture fields carry object handles stored as pointers. They are
      // resolved into the local copy, so the caller's record stays unchanged.
      if (handles != 0 && texture != nullptr)
        texture = TextureOfHandle(static_cast<ObjectHandle>(reinterpret_cast<std::intptr_t>(texture)));
      r.stages[i].texture = texture;
    }
  } else {
    // A forced setup goes past this test and rebuilds everything, dirty or not.
    if (!SetupForced() && s.settingDirty == 0) {
      if (s.textureDirty == 0) return -1;
      BindTexturesOnly();
      g_D3D9DrawSettingChanged = 1;
      s.textureDirty = 0;
      return 0;
    }
    g_D3D9DrawSettingChanged = 1;
    // A full rebuild binds the textures too, so it settles both flags.
    s.settingDirty = 0;
    s.textureDirty = 0;
    const int rowIndex = ChooseRow();
    const D3D9BlendModeRow& row = g_D3D9BlendModeTable[rowIndex];
    r.sourceBlend = row.source;
    r.destinationBlend = row.destination;
    r.blendOperation = row.operation;
    r.sourceBlendAlpha = row.sourceAlpha;
    r.destinationBlendAlpha = row.destinationAlpha;
    r.blendOperationAlpha = row.alphaOperation;
    r.alphaBlendEnable = row.blending;
    r.separateAlphaBlendEnable = row.separateAlpha;
    r.textureFactor = kWhite;
    if (s.drawTexture == nullptr) {
      SetupUntextured(&r, row, rowIndex, shaderPath, &shader);
    } else if (s.blendTexture == nullptr) {
      SetupTextured(&r, row, shaderPath, &shader);
    } else {
      shaderPath = false;
      SetupBlendTextured(&r, row);
    }
  }

  // The common tail.
  if (r.stageCount != g_CachedStageCount) {
    // The filter mode and anisotropy are applied again whenever the number of stages in use
    // changes.
    g_CachedStageCount = r.stageCount;
    const int saved = g_D3D9StateForceSet;
    const int filter = g_D3D9StateCache.filterMode;
    const int anisotropy = g_D3D9StateCache.maxAnisotropyAll;
    // The values set here are the ones already cached, so without the forced flag the setters
    // would see no change and return. The old flag is put back so that Send compares as the caller
    // intended.
    g_D3D9StateForceSet = 1;
    if (filter >= 0 && filter <= 2) Graphics_D3D9_SetFilter(filter);
    if (anisotropy > 0) Graphics_D3D9_StateCache_SetMaxAnisotropy(anisotropy, -1);
    g_D3D9StateForceSet = saved;
  }
  // Adds the disabled stage after the program, since SendStages sends operations only below the
  // count. It comes after the comparison above, which needs the plain count, and a full record of
  // 16 stages has no room for it.
  if (r.stageCount < kD3D9TextureStages) ++r.stageCount;
  // Applied after the set-ups, so the override beats the test they chose; an outside record is not
  // affected.
  if (record == nullptr && s.alphaTestFunction != -1) AlphaTest(&r, 1, s.alphaTestReference, s.alphaTestFunction);
  const bool shadowMaps = g_GraphicsState.shadowMapsInUse > 0;
  // Follows the filter refresh above, which would otherwise replace the maps' linear filter.
  if (shadowMaps) BindShadowMaps(&r);
  // Zero times source plus one times target leaves the target's alpha as it was under blending. It
  // comes last so that it overrides the row's alpha factors.
  if (record == nullptr && s.keepTargetAlpha != 0) {
    r.separateAlphaBlendEnable = 1;
    r.sourceBlendAlpha = d3d9::D3DBLEND_ZERO;
    r.destinationBlendAlpha = d3d9::D3DBLEND_ONE;
    r.blendOperationAlpha = d3d9::D3DBLENDOP_ADD;
  }

  Graphics_D3D9_DrawState_Send(r, keepOps, shaderPath, shader, shadowMaps);
  return 0;
}

int Graphics_D3D9_DrawState_SetupExternal(const D3D9DrawStateRecord* record, int keepOps, int handles,
                                          int allowShader) {
  // Vertices already batched belong to the old state and must be drawn before it changes.
  D3D9StateCache_FlushPending();
  Graphics_D3D9_DrawState_Setup(record, keepOps, handles, allowShader);
  D3D9DrawSetting2D& s = Setting2D();
  // The device now follows the outside record, so the next 2D draw has to rebuild even if none of
  // its settings changed.
  s.settingDirty = 1;
  s.textureDirty = 1;
  g_D3D9DrawSettingChanged = 1;
  return 0;
}

int Graphics_D3D9_StateCache_ResetTexCoordIndex() {
  if (!D3D9StateCache_HasDevice()) return -1;
  const int limit = static_cast<int>(g_D3D9DeviceInfo.textureBlendStages);
  // Bounded both by the size of the cached record and by the stages the device has.
  for (int i = 0; i < kD3D9TextureStages && i < limit; ++i) {
    int& cached = g_D3D9DrawStateCurrent.stages[i].texCoordIndex;
    if (!SetupForced() && cached == i) continue;
    GraphicsApi_IDirect3DDevice9_SetTextureStageState(static_cast<DWORD>(i), d3d9::D3DTSS_TEXCOORDINDEX,
                                                      static_cast<DWORD>(i));
    // This is the field SendStages compares with, so a later program with another index sees the
    // difference and sends its own again.
    cached = i;
  }
  return 0;
}

}  // namespace RuZiv
