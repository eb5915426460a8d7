/*
 * Boils Direct3D 9 fixed-function state down to the small key from which the GLSL generators write
 * a program. The full key serves draws with neither shader; the vertex and pixel variants serve
 * draws where the application supplies the other stage, and both start from the full key and copy
 * over what their side needs. Settings that cannot affect the program are folded to one value, so
 * that states differing only in those share a key. The vertex format has to be decoded first,
 * because the texture transforms, fog, lighting and material sources depend on it.
 */
#include "platform/directx/d3d9/d3d9_fixed_function.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace d3d9 {
namespace {

// States past the end of the array read as 0, which the callers here take as off or none.
DWORD RenderState(const FixedFunctionState& state, DWORD which) {
  return which < state.renderStates.size() ? state.renderStates[which] : 0;
}

// The material source of one colour: the vertex's colour only where vertex
// colours are switched on and the vertex has that colour.
std::uint8_t MaterialSource(DWORD asked, bool colorVertex, const FixedFunctionKey& key) {
  if (!colorVertex) return D3DMCS_MATERIAL;
  if (asked == D3DMCS_COLOR1 && key.hasDiffuse) return D3DMCS_COLOR1;
  if (asked == D3DMCS_COLOR2 && key.hasSpecular) return D3DMCS_COLOR2;
  return D3DMCS_MATERIAL;
}

// The count from the low byte, with 0x80 added when the coordinates are projected. Counts of 0 and
// 1, and those above 4, become 0, meaning no transform. Flags of 259 (256 + 3) give 0x83.
std::uint8_t TransformCount(DWORD flags) {
  const DWORD count = flags & 0xFF;
  if (count < 2 || count > 4) return 0;
  return static_cast<std::uint8_t>(count | ((flags & D3DTTFF_PROJECTED) != 0 ? 0x80 : 0));
}

}  // namespace

void SetVertexFormat(FixedFunctionKey& key, DWORD fvf) {
  // The whole position field is compared, not one bit, since the blend-weight formats share bits
  // with XYZRHW (XYZB1 is 0x006).
  key.preTransformed = (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
  key.hasNormal = (fvf & D3DFVF_NORMAL) != 0;
  key.hasDiffuse = (fvf & D3DFVF_DIFFUSE) != 0;
  key.hasSpecular = (fvf & D3DFVF_SPECULAR) != 0;
  // The field can hold up to 15, so it is capped at the eight stages. An fvf of 0x142 is position,
  // diffuse and one coordinate set: (0x142 & 0xF00) >> 8 = 1.
  key.texCoordCount = static_cast<std::uint8_t>(
      std::min<DWORD>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT, kFixedFunctionStageCount));
}

FixedFunctionKey MakeFixedFunctionKey(const FixedFunctionState& state) {
  FixedFunctionKey key;
  SetVertexFormat(key, state.fvf);

  for (unsigned i = 0; i < kFixedFunctionStageCount; ++i) {
    const auto& s = state.stageStates[i];
    // The first disabled stage ends the cascade, as in Direct3D; whatever is set on later stages
    // stays out of the key.
    if (s[D3DTSS_COLOROP] == D3DTOP_DISABLE || s[D3DTSS_COLOROP] == 0) break;
    FixedFunctionStage& stage = key.stages[i];
    stage.colorOp = static_cast<std::uint8_t>(s[D3DTSS_COLOROP]);
    stage.colorArg0 = static_cast<std::uint8_t>(s[D3DTSS_COLORARG0]);
    stage.colorArg1 = static_cast<std::uint8_t>(s[D3DTSS_COLORARG1]);
    stage.colorArg2 = static_cast<std::uint8_t>(s[D3DTSS_COLORARG2]);
    stage.alphaOp = static_cast<std::uint8_t>(s[D3DTSS_ALPHAOP]);
    stage.alphaArg0 = static_cast<std::uint8_t>(s[D3DTSS_ALPHAARG0]);
    stage.alphaArg1 = static_cast<std::uint8_t>(s[D3DTSS_ALPHAARG1]);
    stage.alphaArg2 = static_cast<std::uint8_t>(s[D3DTSS_ALPHAARG2]);
    stage.resultToTemp = (s[D3DTSS_RESULTARG] & D3DTA_SELECTMASK) == D3DTA_TEMP ? 1 : 0;
    stage.texCoordIndex = static_cast<std::uint8_t>(s[D3DTSS_TEXCOORDINDEX] & 0x7);
    stage.hasTexture = state.stageHasTexture[i] ? 1 : 0;
    // Pre-transformed vertices skip the texture matrices too, so their flags must not tell keys
    // apart.
    stage.transformCount = key.preTransformed ? 0 : TransformCount(s[D3DTSS_TEXTURETRANSFORMFLAGS]);
    key.stageCount = static_cast<std::uint8_t>(i + 1);
  }

  key.flatShading = RenderState(state, D3DRS_SHADEMODE) == D3DSHADE_FLAT;
  key.specularEnable = RenderState(state, D3DRS_SPECULARENABLE) != 0;

  const DWORD alphaFunc = RenderState(state, D3DRS_ALPHAFUNC);
  // A test that always passes is keyed as no test, and so is a function outside 1 to 8, such as
  // the 0 of a state that was never set.
  key.alphaTest = RenderState(state, D3DRS_ALPHATESTENABLE) != 0 && alphaFunc != D3DCMP_ALWAYS &&
                  alphaFunc >= D3DCMP_NEVER && alphaFunc <= D3DCMP_ALWAYS;
  key.alphaFunc = key.alphaTest ? static_cast<std::uint8_t>(alphaFunc) : 0;

  if (RenderState(state, D3DRS_FOGENABLE) != 0) {
    const auto mode = [](DWORD m) { return static_cast<std::uint8_t>(m <= D3DFOG_LINEAR ? m : D3DFOG_NONE); };
    key.fogTableMode = mode(RenderState(state, D3DRS_FOGTABLEMODE));
    // Table fog wins over vertex fog: the vertex mode is looked at only when the table mode is
    // none. Unknown modes count as none.
    key.fogVertexMode = key.fogTableMode == D3DFOG_NONE ? mode(RenderState(state, D3DRS_FOGVERTEXMODE)) : 0;
    // Pre-transformed vertices carry their fog in the specular alpha.
    key.fog = key.fogTableMode != D3DFOG_NONE || key.fogVertexMode != D3DFOG_NONE || key.preTransformed;
    if (key.preTransformed) key.fogVertexMode = 0;
  }

  key.lighting = RenderState(state, D3DRS_LIGHTING) != 0 && !key.preTransformed;
  // The lighting fields are filled in only for lit draws; otherwise they keep their defaults and
  // unlit draws share keys.
  if (key.lighting) {
    key.localViewer = RenderState(state, D3DRS_LOCALVIEWER) != 0;
    key.normalizeNormals = RenderState(state, D3DRS_NORMALIZENORMALS) != 0;
    const bool colorVertex = RenderState(state, D3DRS_COLORVERTEX) != 0;
    key.diffuseSource = MaterialSource(RenderState(state, D3DRS_DIFFUSEMATERIALSOURCE), colorVertex, key);
    key.specularSource = MaterialSource(RenderState(state, D3DRS_SPECULARMATERIALSOURCE), colorVertex, key);
    key.ambientSource = MaterialSource(RenderState(state, D3DRS_AMBIENTMATERIALSOURCE), colorVertex, key);
    key.emissiveSource = MaterialSource(RenderState(state, D3DRS_EMISSIVEMATERIALSOURCE), colorVertex, key);
    // Unknown kinds are skipped without leaving a gap: types 3, 9, 1 give lightTypes 3, 1 and a
    // count of 2. The generated code pairs ff_Lights[i] with lightTypes[i], so the uniform data
    // has to be packed in this same order.
    for (const int type : state.enabledLightTypes) {
      if (key.lightCount == kMaxFixedFunctionLights) break;
      if (type != D3DLIGHT_POINT && type != D3DLIGHT_SPOT && type != D3DLIGHT_DIRECTIONAL) continue;
      key.lightTypes[key.lightCount++] = static_cast<std::uint8_t>(type);
    }
  }
  return key;
}

std::size_t FixedFunctionKeyHash::operator()(const FixedFunctionKey& key) const {
  // The key is all small integers and flags; hash them field by field so
  // that padding never counts.
  std::size_t h = 1469598103934665603ull;
  // Xor then multiply makes the result depend on order, so equal values in different fields still
  // hash apart.
  const auto mix = [&h](unsigned value) { h = (h ^ value) * 1099511628211ull; };
  for (const FixedFunctionStage& s : key.stages) {
    for (unsigned v : {s.colorOp, s.colorArg0, s.colorArg1, s.colorArg2, s.alphaOp, s.alphaArg0, s.alphaArg1,
                       s.alphaArg2, s.resultToTemp, s.texCoordIndex, s.hasTexture, s.transformCount}) {
      mix(v);
    }
  }
  // A braced list needs a single element type, hence the conversions to unsigned. A field added to
  // the key belongs here as well, or keys that differ only in it will collide.
  for (unsigned v : {unsigned{key.stageCount}, unsigned{key.preTransformed}, unsigned{key.hasNormal},
                     unsigned{key.hasDiffuse}, unsigned{key.hasSpecular}, unsigned{key.texCoordCount},
                     unsigned{key.flatShading}, unsigned{key.specularEnable}, unsigned{key.alphaTest},
                     unsigned{key.alphaFunc}, unsigned{key.fog}, unsigned{key.fogVertexMode},
                     unsigned{key.fogTableMode}, unsigned{key.lighting}, unsigned{key.localViewer},
                     unsigned{key.normalizeNormals}, unsigned{key.diffuseSource}, unsigned{key.specularSource},
                     unsigned{key.ambientSource}, unsigned{key.emissiveSource}, unsigned{key.lightCount}}) {
    mix(v);
  }
  for (unsigned v : key.lightTypes) mix(v);
  return h;
}

// Unpacks an ARGB colour into red, green, blue, alpha order: 0x80FF0000 becomes 1, 0, 0 and about
// 0.502. `out` must have room for four floats.
void ColorToFloats(DWORD color, float out[4]) {
  out[0] = static_cast<float>((color >> 16) & 0xFF) / 255.0f;
  out[1] = static_cast<float>((color >> 8) & 0xFF) / 255.0f;
  out[2] = static_cast<float>(color & 0xFF) / 255.0f;
  out[3] = static_cast<float>((color >> 24) & 0xFF) / 255.0f;
}

// The key of a generated vertex stage that feeds an application's pixel shader. Lighting and
// vertex fog come from the full key, while the settings that only the generated pixel stage reads
// stay at their defaults.
FixedFunctionKey MakeFixedFunctionVertexKey(const FixedFunctionState& state) {
  FixedFunctionKey full = MakeFixedFunctionKey(state);
  FixedFunctionKey key;
  SetVertexFormat(key, state.fvf);
  // The coordinates are read from the state again because the full key stops at the first disabled
  // stage, whereas a pixel shader may read a coordinate set whatever the stage operations say. All
  // eight outputs are therefore written.
  for (unsigned i = 0; i < kFixedFunctionStageCount; ++i) {
    const auto& s = state.stageStates[i];
    key.stages[i].texCoordIndex = static_cast<std::uint8_t>(s[D3DTSS_TEXCOORDINDEX] & 0x7);
    key.stages[i].transformCount = key.preTransformed ? 0 : TransformCount(s[D3DTSS_TEXTURETRANSFORMFLAGS]);
  }
  key.stageCount = kFixedFunctionStageCount;
  // The pixel shader's inputs are declared without a qualifier and GLSL
  // links only when both sides agree: the stage feeding a pixel shader
  // interpolates, whatever the shade mode.
  key.flatShading = false;
  key.fogVertexMode = full.fogVertexMode;
  key.lighting = full.lighting;
  key.localViewer = full.localViewer;
  key.normalizeNormals = full.normalizeNormals;
  key.diffuseSource = full.diffuseSource;
  key.specularSource = full.specularSource;
  key.ambientSource = full.ambientSource;
  key.emissiveSource = full.emissiveSource;
  key.lightCount = full.lightCount;
  key.lightTypes = full.lightTypes;
  key.specularEnable = full.specularEnable;
  return key;
}

// The key of a generated pixel stage that follows an application's vertex shader. Fog depends on
// the enable state alone here, since the shader may supply a fog output even when both fog modes
// are none.
FixedFunctionKey MakeFixedFunctionPixelKey(const FixedFunctionState& state) {
  // The shader places its own positions: the vertex format is left out.
  FixedFunctionState shaderFed = state;
  // Any format that is not pre-transformed would do: with XYZRHW the full key would drop the
  // transform counts, and the projected divide in the pixel stage needs them.
  shaderFed.fvf = D3DFVF_XYZ;
  FixedFunctionKey full = MakeFixedFunctionKey(shaderFed);
  FixedFunctionKey key;
  key.stages = full.stages;
  key.stageCount = full.stageCount;
  // With a vertex shader, stage i reads the shader's coordinates i.
  for (FixedFunctionStage& stage : key.stages) stage.texCoordIndex = 0;
  key.specularEnable = full.specularEnable;
  key.alphaTest = full.alphaTest;
  key.alphaFunc = full.alphaFunc;
  // Fog: the table's, else the shader's fog output.
  key.fog = RenderState(state, D3DRS_FOGENABLE) != 0;
  // If this is none while fog is on, PixelSource blends by ff_fog instead of computing a factor
  // from the depth.
  key.fogTableMode = full.fogTableMode;
  return key;
}

}  // namespace d3d9
