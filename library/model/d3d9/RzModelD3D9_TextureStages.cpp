// The texture stages of a model mesh on Direct3D 9: samplers at fixed
// slots for the built-in shaders, or combiner stages for the
// fixed-function pipeline; and the outline pass's white texture.
#include <cstdint>
#include <cstring>

#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/RzGraphicsTransform.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "library/model/RzModelDefaultTextures.h"
#include "library/core/numeric/RzModelMath.h"
#include "library/model/RzModelSystem.h"
#include "library/model/d3d9/RzModelD3D9_Material.h"
#include "library/model/d3d9/RzModelD3D9_MaterialParts.h"
#include "platform/directx/d3d9/d3d9_fixed_states.h"

namespace RuZiv {

namespace {

using namespace d3d9;

constexpr int kVertexFloatFile = 0;
constexpr int kPixelFloatFile = 3;
constexpr int kMaterialArea = 2;
// Slots 0 to 7 have one fixed use each and shadow maps start at 8, so slots 0 to 10 are handed
// over.
constexpr int kShaderSlots = 11;
constexpr int kBrightnessSlot = 6;
constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFFu;

// Both toon types use ramps. On the fixed-function path type 2 adds a sphere map and the specular
// colour, while type 1 has a specular ramp.
bool IsToon(int type) { return type == 1 || type == 2; }

// The handle's number itself is stored in the pointer field, so the result must not be
// dereferenced. Zero and negative handles become null, meaning no texture.
const void* AsTexture(ObjectHandle graph) {
  return graph > 0 ? reinterpret_cast<const void*>(static_cast<std::intptr_t>(graph)) : nullptr;
}

// Builds combiner stages one after the other.
class StageWriter {
 public:
  explicit StageWriter(D3D9DrawStateRecord* state) : state_(state) {}

  // Count() before this call is the number of the stage it will return, which is why callers set a
  // stage's sampler first and then call Next. The reference points into the record and stays valid
  // after later calls. Nothing checks the array's end; the longest chain built here is six stages,
  // closing stage included.
  D3D9TextureStage& Next(ObjectHandle graph, int texCoord) {
    D3D9TextureStage& stage = state_->stages[count_++];
    stage.texture = AsTexture(graph);
    stage.texCoordIndex = texCoord;
    stage.resultToTemp = 0;
    return stage;
  }
  int Count() const { return count_; }

 private:
  D3D9DrawStateRecord* state_;
  int count_ = 0;
};

void Colour(D3D9TextureStage& s, DWORD op, DWORD arg1, DWORD arg2) {
  s.colorOp = static_cast<std::int16_t>(op);
  s.colorArg1 = static_cast<std::int16_t>(arg1);
  s.colorArg2 = static_cast<std::int16_t>(arg2);
}
void Alpha(D3D9TextureStage& s, DWORD op, DWORD arg1, DWORD arg2) {
  s.alphaOp = static_cast<std::int16_t>(op);
  s.alphaArg1 = static_cast<std::int16_t>(arg1);
  s.alphaArg2 = static_cast<std::int16_t>(arg2);
}
// Alpha passes the given register through.
void AlphaThrough(D3D9TextureStage& s, DWORD arg) { Alpha(s, D3DTOP_SELECTARG1, arg, D3DTA_CURRENT); }

// Stage 0 of both passes: texture x diffuse, colour and alpha.
void ModulateByDiffuse(StageWriter& w, ObjectHandle graph) {
  D3D9TextureStage& s = w.Next(graph, 0);
  Colour(s, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE);
  Alpha(s, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE);
}

// The texture factor's stage when it is not opaque white: mode 11 blends
// towards the factor by its alpha, others scale alpha by it.
void FactorStage(StageWriter& w, const D3D9DrawStateRecord* state, int blendMode) {
  // An opaque white factor would change nothing, so no stage is spent on it. The record's
  // textureFactor must therefore be set before the stages are built.
  if (state->textureFactor == kOpaqueWhite) return;
  D3D9TextureStage& s = w.Next(-1, 0);
  if (blendMode == 11) {
    // The factor's alpha weighs the current colour and the remainder weighs the factor: alpha 255
    // keeps the current colour, alpha 0 gives the factor's colour.
    Colour(s, D3DTOP_BLENDFACTORALPHA, D3DTA_CURRENT, D3DTA_TFACTOR);
    AlphaThrough(s, D3DTA_CURRENT);
  } else {
    Colour(s, D3DTOP_SELECTARG1, D3DTA_CURRENT, D3DTA_TFACTOR);
    // Colour passes through and only alpha is scaled: a factor of 0x80FFFFFF multiplies alpha by
    // 128/255, about 0.5.
    Alpha(s, D3DTOP_MODULATE, D3DTA_CURRENT, D3DTA_TFACTOR);
  }
}

// Direct3D stops the chain at the first stage whose colour operation is disabled. This stage takes
// a place of its own, so Count() includes it.
void ClosingStage(StageWriter& w) {
  D3D9TextureStage& s = w.Next(-1, 0);
  Colour(s, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_DIFFUSE);
  Alpha(s, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_DIFFUSE);
}

// Resets the stages so that those the writer does not reach keep nothing from an earlier draw.
void ClearStages(D3D9DrawStateRecord* state, int count) {
  for (int i = 0; i < count; ++i) state->stages[i] = D3D9TextureStage{nullptr, -1, -1, -1, -1, -1, -1, -1, -1};
}

// Without a diffuse texture white is used, so texture x diffuse comes out as the plain diffuse
// colour. A count above zero with an index out of range gives -1 instead, which binds no texture.
ObjectHandle DiffuseGraph(const ModelMesh* mesh) {
  const ModelMaterial* material = mesh->material;
  if (material->diffuseTextureCount <= 0) return ModelD3D9_WhiteTexture();
  return ModelD3D9_GraphOf(ModelD3D9_TextureAt(mesh, material->diffuseTexture));
}
// The entry whose sampling goes with DiffuseGraph; null when white stands in, and the sampler is
// then left alone.
const ModelTexture* DiffuseEntry(const ModelMesh* mesh) {
  const ModelMaterial* material = mesh->material;
  return material->diffuseTextureCount > 0 ? ModelD3D9_TextureAt(mesh, material->diffuseTexture) : nullptr;
}

// A toon ramp: the model's entry, or the default texture of its negative
// index.
ObjectHandle RampGraph(const ModelMesh* mesh, int index) {
  return index >= 0 ? ModelD3D9_GraphOf(ModelD3D9_TextureAt(mesh, index)) : Model_GetDefaultTexture(index);
}

// Hands the record to the back end. On the shader path the model's own
// pixel shader stays and only the textures are bound. The fixed-function
// path keeps the back end off its 2D shaders: on a device with shaders it
// would take the record for a 2D shader draw, send neither the combiner
// stages nor the coordinate sets, and leave the last 2D draw's in place.
void ApplyStages(D3D9DrawStateRecord* state, bool shaderPath) {
  const int flag = shaderPath ? 1 : 0;
  Graphics_D3D9_DrawState_SetupExternal(state, flag, 1, flag);
}

// ---- Shader path ----------------------------------------------------------------

void SendTexCoordRows(const ModelMesh* mesh) {
  float scaleU = 1.0f;
  float scaleV = 1.0f;
  const bool scaled = ModelD3D9_DiffuseScaled(mesh, &scaleU, &scaleV);
  const ModelFrame* frame = mesh->frame;
  // Identity rows, sent as they are when the frame has no transform and the diffuse texture no
  // scale, so values from the mesh before do not linger in the registers.
  float rows[8] = {1, 0, 0, 0, 0, 1, 0, 0};
  if (frame->textureTransformOn != 0 || scaled) {
    const float* m = frame->textureTransform;
    // The matrix's first two columns become the two registers, each holding the factors of one
    // output coordinate: m[4], row 1 of column 0, lands in rows[1].
    for (int r = 0; r < 4; ++r) {
      rows[r] = m[r * 4 + 0];
      rows[4 + r] = m[r * 4 + 1];
    }
    // Only the two diagonal factors are scaled; the offsets keep their size. With an identity
    // matrix and scaleU 2 the first register is 2 0 0 0.
    rows[0] *= scaleU;
    rows[5] *= scaleV;
  }
  Graphics_D3D9_ShaderConstant_Set(&g_D3D9ShaderConstantCache, kVertexFloatFile, kMaterialArea,
                                   kModelD3D9TexCoordRegister, rows, 2, 0);
}

// The back end's colour-to-full-brightness lookup, bound straight to its
// sampler (the record has no volume textures) and kept in the texture
// cache so that the next bind there is sent.
void BindBrightnessVolume() {
  d3d9::IDirect3DVolumeTexture9* volume = g_D3D9DeviceInfo.maxBrightnessVolume;
  if (volume == nullptr) return;
  GraphicsApi_IDirect3DDevice9_SetTexture(kBrightnessSlot, volume);
  g_D3D9StateCache.textureStages[kBrightnessSlot].texture = volume;
}

// The slot number is both the record's stage and the sampler, so texture and sampling cannot drift
// apart. A null entry changes the texture only.
void ShaderSlot(D3D9DrawStateRecord* state, int slot, ObjectHandle graph, const ModelTexture* sampling) {
  state->stages[slot].texture = AsTexture(graph);
  ModelD3D9_SetSampling(slot, sampling);
}

// Each kind of map has its own slot whether or not the others are present: a missing map leaves a
// gap and never moves the later ones down. This differs from the fixed-function path, where stages
// are packed.
void ShaderPathStages(D3D9DrawStateRecord* state, const ModelMesh* mesh) {
  const ModelMaterial* material = mesh->material;
  const ModelBaseMaterial* base = material->base;
  const int type = base->type;
  // Later steps write only the slots they use, so the textures are emptied first; otherwise a map
  // of the mesh before would stay bound.
  for (int i = 0; i < 12; ++i) state->stages[i].texture = nullptr;
  SendTexCoordRows(mesh);

  ShaderSlot(state, 0, DiffuseGraph(mesh), DiffuseEntry(mesh));
  if (base->normalMapCount != 0) {
    const ModelTexture* normal = ModelD3D9_TextureAt(mesh, base->normalMapTexture);
    ShaderSlot(state, 1, ModelD3D9_GraphOf(normal), normal);
  }
  if (material->specularMapCount != 0) {
    const ModelTexture* map = ModelD3D9_TextureAt(mesh, material->specularMapTexture);
    ShaderSlot(state, 2, ModelD3D9_GraphOf(map), map);
  } else if (IsToon(type)) {
    // Toon types get white in place of a missing specular map; for other types the slot stays
    // empty.
    state->stages[2].texture = AsTexture(ModelD3D9_WhiteTexture());
  }
  if (IsToon(type)) {
    const int diffuseRamp = material->diffuseGradationTexture;
    // A ramp index of 0 or more names an entry of the model. A negative one picks a default
    // texture for type 1, while type 2 gets plain white.
    if (diffuseRamp >= 0) {
      const ModelTexture* ramp = ModelD3D9_TextureAt(mesh, diffuseRamp);
      ShaderSlot(state, 3, ModelD3D9_GraphOf(ramp), ramp);
    } else {
      state->stages[3].texture =
          AsTexture(type == 1 ? Model_GetDefaultTexture(diffuseRamp) : ModelD3D9_WhiteTexture());
    }
    const int specularRamp = material->specularGradationTexture;
    // Null for a negative index, so a default ramp is bound without changing the sampler.
    const ModelTexture* ramp = ModelD3D9_TextureAt(mesh, specularRamp);
    ShaderSlot(state, 4, RampGraph(mesh, specularRamp), ramp);
    if (material->sphereMapTexture >= 0) {
      const ModelTexture* sphere = ModelD3D9_TextureAt(mesh, material->sphereMapTexture);
      ShaderSlot(state, 5, ModelD3D9_SphereGraphOf(sphere, material->sphereMapMode), sphere);
    }
    // Slot 6 is the brightness lookup: linear, clamped.
    ModelD3D9_SetLinearClampedSampling(kBrightnessSlot);
  }
  if (material->diffuseTextureCount > 1) {
    const ModelTexture* layer = ModelD3D9_TextureAt(mesh, material->secondDiffuseTexture);
    ShaderSlot(state, 7, ModelD3D9_GraphOf(layer), layer);
  }
  // Shadow maps follow the mesh's own slots: map 0 goes to slot 8, map 1 to slot 9. A handle of 0
  // or less marks an unused map, whose slot stays empty.
  for (int s = 0; s < kShadowMapSlots; ++s) {
    const ObjectHandle map = g_GraphicsState.shadowMapSlots[s];
    if (map <= 0) continue;
    state->stages[8 + s].texture = AsTexture(map);
    ModelD3D9_SetLinearClampedSampling(8 + s);
  }
  if (IsToon(type)) {
    const float width = material->outlineWidths[0];
    const float inverse = 1.0f / width;
    // Two registers: the outline colour, then the inverse width in all four components. A width of
    // 4 gives 0.25 four times.
    const float toon[8] = {material->outlineColour[0], material->outlineColour[1], material->outlineColour[2],
                           material->outlineColour[3], inverse, inverse, inverse, inverse};
    Graphics_D3D9_ShaderConstant_Set(&g_D3D9ShaderConstantCache, kPixelFloatFile, kMaterialArea,
                                     kModelD3D9ToonRegister, toon, 2, 0);
  }
  state->stageCount = kShaderSlots;
  ApplyStages(state, true);
  // Must follow ApplyStages: the record holds null for slot 6, so applying it later would undo the
  // direct binding. Only type 1 gets the volume.
  if (type == 1 && state->stages[kBrightnessSlot].texture == nullptr) BindBrightnessVolume();
  Graphics_D3D9_StateCache_ResetTexCoordIndex();
}

// ---- Fixed-function path ----------------------------------------------------------

// The mesh's own transform of stages 0-3, sent without taking the front
// end's place: the next 2D or 3D draw puts the front end's back.
void TextureTransforms(const ModelMesh* mesh) {
  float scaleU = 1.0f;
  float scaleV = 1.0f;
  const ModelFrame* frame = mesh->frame;
  Matrix4 matrix;
  // Works on a copy, so the scale is never multiplied into the frame's own matrix.
  std::memcpy(matrix.m, frame->textureTransform, sizeof matrix.m);
  if (ModelD3D9_DiffuseScaled(mesh, &scaleU, &scaleV)) {
    // With the frame's transform off its matrix must not take effect, so the scale is put on an
    // identity matrix and sent as enabled. scaleU 2 with the transform off gives the diagonal 2,
    // 1, 1, 1.
    if (frame->textureTransformOn == 0) ModelMath_Mat4Identity(&matrix);
    matrix.m[0] *= scaleU;
    matrix.m[5] *= scaleV;
    for (int stage = 0; stage < 4; ++stage) Graphics_Transform_SendTextureMatrix(1, &matrix, stage);
  } else {
    for (int stage = 0; stage < 4; ++stage)
      Graphics_Transform_SendTextureMatrix(frame->textureTransformOn, &matrix, stage);
  }
}

// Builds one chain in which each stage reads the result of those before it, so the order of the
// blocks is the order of blending: diffuse, second layer or sphere map, diffuse ramp, highlight,
// texture factor, closing stage. Optional stages are left out and the later ones move down, so a
// stage's number depends on the material.
void FixedPathStages(D3D9DrawStateRecord* state, const ModelMesh* mesh) {
  const ModelMaterial* material = mesh->material;
  const int type = material->base->type;
  TextureTransforms(mesh);
  ClearStages(state, kD3D9TextureStages);
  StageWriter w(state);
  ModelD3D9_SetSampling(0, DiffuseEntry(mesh));
  ModulateByDiffuse(w, DiffuseGraph(mesh));

  if (!IsToon(type) && material->diffuseTextureCount > 1) {
    const ModelTexture* layer = ModelD3D9_TextureAt(mesh, material->secondDiffuseTexture);
    ModelD3D9_SetSampling(w.Count(), layer);
    D3D9TextureStage& s = w.Next(ModelD3D9_GraphOf(layer), 1);
    // Blend values other than 1 to 3 mix by the texture's alpha: at alpha 0.25 the result is a
    // quarter layer and three quarters current colour.
    const DWORD op = material->secondTextureBlend == 1   ? D3DTOP_ADD
                     : material->secondTextureBlend == 2 ? D3DTOP_MODULATE
                     : material->secondTextureBlend == 3 ? D3DTOP_MODULATE2X
                                                         : D3DTOP_BLENDTEXTUREALPHA;
    Colour(s, op, D3DTA_TEXTURE, D3DTA_CURRENT);
    // The layer changes colour only; alpha stays that of the diffuse stage.
    AlphaThrough(s, D3DTA_CURRENT);
  }
  // Mode 3 and a negative index get no stage at all.
  if (type == 2 && material->sphereMapTexture >= 0 && material->sphereMapMode != 3) {
    const ModelTexture* sphere = ModelD3D9_TextureAt(mesh, material->sphereMapTexture);
    ModelD3D9_SetClampedSampling(w.Count(), sphere);
    D3D9TextureStage& s = w.Next(ModelD3D9_SphereGraphOf(sphere, material->sphereMapMode), 2);
    // Modes other than add and multiply pass the colour through.
    Colour(s,
           material->sphereMapMode == 1   ? D3DTOP_ADD
           : material->sphereMapMode == 2 ? D3DTOP_MODULATE
                                          : D3DTOP_SELECTARG2,
           D3DTA_TEXTURE, D3DTA_CURRENT);
    AlphaThrough(s, D3DTA_CURRENT);
  }
  const bool temporary = g_D3D9DeviceInfo.temporaryRegisterSupported != 0;
  // Kept because a type 1 material may later have to send this stage's result to the temporary
  // register.
  D3D9TextureStage* diffuseRampStage = nullptr;
  if (IsToon(type)) {
    const int index = material->diffuseGradationTexture;
    const ModelTexture* ramp = ModelD3D9_TextureAt(mesh, index);
    ModelD3D9_SetClampedSampling(w.Count(), ramp);
    D3D9TextureStage& s = w.Next(RampGraph(mesh, index), 1);
    // Blend values other than 0 and 2 select the current colour, so the stage stays in the chain
    // but the ramp has no effect.
    Colour(s,
           material->diffuseGradationBlend == 0   ? D3DTOP_BLENDTEXTUREALPHA
           : material->diffuseGradationBlend == 2 ? D3DTOP_MODULATE
                                                  : D3DTOP_SELECTARG2,
           D3DTA_TEXTURE, D3DTA_CURRENT);
    AlphaThrough(s, D3DTA_CURRENT);
    diffuseRampStage = &s;
  }
  if (type == 2) {
    D3D9TextureStage& s = w.Next(-1, -1);
    // Adds the lit specular colour inside the chain; the device's own specular addition is
    // switched off for toon meshes on this path.
    Colour(s, D3DTOP_ADD, D3DTA_SPECULAR, D3DTA_CURRENT);
    AlphaThrough(s, D3DTA_CURRENT);
  }
  if (type == 1) {
    const int index = material->specularGradationTexture;
    const int mode = material->specularGradationBlend;
    const ObjectHandle graph =
        !temporary && mode == 1 ? Model_GetDefaultTexture(index) : RampGraph(mesh, index);
    ModelD3D9_SetClampedSampling(w.Count(), ModelD3D9_TextureAt(mesh, index));
    D3D9TextureStage& s = w.Next(graph, 2);
    // Without a temporary register the ramp is combined straight onto the current colour and is
    // not scaled by the specular light.
    if (!temporary) {
      Colour(s, mode == 0 ? D3DTOP_BLENDTEXTUREALPHA : mode == 1 ? D3DTOP_ADD : D3DTOP_SELECTARG2, D3DTA_TEXTURE,
             D3DTA_CURRENT);
      AlphaThrough(s, D3DTA_CURRENT);
    } else {
      // The shaded colour is parked in the temporary register so that the next stage can form ramp
      // x specular on its own in the current register; a third stage then joins the two. The
      // pointer is set here, since type 1 is a toon type.
      diffuseRampStage->resultToTemp = 1;
      Colour(s, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_SPECULAR);
      AlphaThrough(s, D3DTA_CURRENT);
      D3D9TextureStage& c = w.Next(-1, 0);
      if (mode == 0) {
        // The current alpha weighs the ramp result and the remainder weighs the parked colour:
        // alpha 0.25 gives a quarter ramp and three quarters shaded colour.
        Colour(c, D3DTOP_BLENDCURRENTALPHA, D3DTA_CURRENT, D3DTA_TEMP);
      } else if (mode == 1) {
        Colour(c, D3DTOP_ADD, D3DTA_TEMP, D3DTA_CURRENT);
      } else {
        // Other modes take the parked colour and drop the ramp result.
        Colour(c, D3DTOP_SELECTARG1, D3DTA_TEMP, D3DTA_CURRENT);
      }
      // Alpha was parked along with the shaded colour and is taken back from there.
      AlphaThrough(c, D3DTA_TEMP);
    }
  }
  FactorStage(w, state, ModelD3D9_BlendModeOf(mesh));
  ClosingStage(w);
  // The closing stage is counted: a type 1 material using the temporary register, with an opaque
  // white factor, gives 5.
  state->stageCount = static_cast<unsigned>(w.Count());
  ApplyStages(state, false);
}

}  // namespace

void MDL_D3D9_SetupTextureStages(int specular, D3D9DrawStateRecord* state, ModelMesh* mesh, int shaderPath) {
  const bool toon = IsToon(mesh->material->base->type);
  // The device would add the specular colour after the last stage. Toon stages on the
  // fixed-function path place the highlight themselves, so the addition is switched off there; in
  // every other case the caller's value is used.
  Graphics_D3D9_StateCache_SetSpecularEnable(shaderPath == 0 && toon ? 0 : specular);
  if (shaderPath != 0) {
    ShaderPathStages(state, mesh);
  } else {
    FixedPathStages(state, mesh);
  }
}

void MDL_D3D9_SetupPlainTextureStages(ModelMesh* mesh, D3D9DrawStateRecord* state, int shaderPath) {
  if (g_ModelSystem.whiteTexture == -1) {
    Model_CreateDefaultTextures();
    // Direct3D 9 draws have to lie inside a scene, so one is begun after the textures are made and
    // before the outline is drawn.
    Graphics_D3D9_BeginScene();
  }
  const ObjectHandle white = g_ModelSystem.whiteTexture;
  if (shaderPath != 0) {
    state->stageCount = 3;
    state->stages[0].texture = AsTexture(white);
    state->stages[0].texCoordIndex = 0;
    ApplyStages(state, true);
    Graphics_D3D9_StateCache_ResetTexCoordIndex();
    return;
  }
  ClearStages(state, kD3D9TextureStages);
  StageWriter w(state);
  // White x diffuse leaves the vertex's diffuse colour and alpha, which the factor stage may then
  // change.
  ModulateByDiffuse(w, white);
  FactorStage(w, state, ModelD3D9_BlendModeOf(mesh));
  ClosingStage(w);
  state->stageCount = static_cast<unsigned>(w.Count());
  ApplyStages(state, false);
}

}  // namespace RuZiv
