/*
 * Writes the GLSL vertex shader for one key, along with the fog formula that the pixel generator
 * shares. VertexSource declares just the inputs the vertex format has, places the vertex, picks or
 * lights its colours, and then writes fog, depth and one coordinate output per stage.
 * Pre-transformed vertices are mapped from screen pixels back to clip space, while others go
 * through the world, view and projection matrices. Both paths leave a viewPosition local behind,
 * which the lighting, fog and depth code reads, so the position has to come first.
 */
#include <string>

#include "platform/directx/d3d9/d3d9_fixed_glsl.h"

namespace d3d9::fixed_glsl {
namespace {

// All members are vec4 or mat4, so std140 adds no padding: the eleven matrices take 704 bytes, the
// nine vectors 144, and the lights start at byte 848 with 112 bytes each. ff_Viewport is x, y,
// width, height. With eight lights in the array, a key's lightCount must not exceed eight.
const char* kVertexBlock =
    "struct FixedLight {\n"
    "  vec4 diffuse; vec4 specular; vec4 ambient;\n"
    "  vec4 position;     // xyz, w = range\n"
    "  vec4 direction;    // xyz, w = falloff\n"
    "  vec4 attenuation;  // constant, linear, quadratic\n"
    "  vec4 spot;         // cos(theta / 2), cos(phi / 2)\n"
    "};\n"
    "layout(std140) uniform vs_cb1 {\n"
    "  mat4 ff_World;\n"
    "  mat4 ff_View;\n"
    "  mat4 ff_Projection;\n"
    "  mat4 ff_TextureMatrix[8];\n"
    "  vec4 ff_Viewport;\n"
    "  vec4 ff_DepthRange;\n"
    "  vec4 ff_MaterialDiffuse;\n"
    "  vec4 ff_MaterialAmbient;\n"
    "  vec4 ff_MaterialSpecular;\n"
    "  vec4 ff_MaterialEmissive;\n"
    "  vec4 ff_MaterialPower;\n"
    "  vec4 ff_Ambient;\n"
    "  vec4 ff_VertexFog;\n"
    "  FixedLight ff_Lights[8];\n"
    "};\n";

// Direct3D counts vertex colours from 1 and the shader inputs from 0, so COLOR1 as a source means
// the input COLOR0. The key names a vertex colour only if the format has it, so the input is sure
// to be declared.
std::string MaterialColour(std::uint8_t source, const char* material) {
  if (source == D3DMCS_COLOR1) return "COLOR0";
  if (source == D3DMCS_COLOR2) return "COLOR1";
  return material;
}

// Direct3D's lighting in view space: emissive, ambient (global and each
// light's), diffuse by N.L and specular by the half vector, each light
// attenuated by distance and, for spots, by the cone.
std::string Lighting(const FixedFunctionKey& key) {
  std::string s;
  s += "  mat3 worldView = mat3(ff_View * ff_World);\n";
  // The inverse transpose keeps normals perpendicular to the surface under uneven scaling. Without
  // normals N is zero, every lambert term is 0, and only emissive and ambient light remain.
  s += key.hasNormal ? "  vec3 N = transpose(inverse(worldView)) * NORMAL0;\n" : "  vec3 N = vec3(0.0);\n";
  // The test avoids normalizing a zero vector, which is undefined in GLSL.
  if (key.normalizeNormals) s += "  if (dot(N, N) > 0.0) N = normalize(N);\n";
  s += "  vec3 P = viewPosition.xyz;\n";
  s += "  vec3 lightAmbient = vec3(0.0), lightDiffuse = vec3(0.0), lightSpecular = vec3(0.0);\n";
  s += "  vec4 matDiffuse = " + MaterialColour(key.diffuseSource, "ff_MaterialDiffuse") + ";\n";
  s += "  vec4 matSpecular = " + MaterialColour(key.specularSource, "ff_MaterialSpecular") + ";\n";
  s += "  vec4 matAmbient = " + MaterialColour(key.ambientSource, "ff_MaterialAmbient") + ";\n";
  s += "  vec4 matEmissive = " + MaterialColour(key.emissiveSource, "ff_MaterialEmissive") + ";\n";
  for (unsigned i = 0; i < key.lightCount; ++i) {
    const std::string light = "ff_Lights[" + std::to_string(i) + "]";
    s += "  {\n";
    if (key.lightTypes[i] == D3DLIGHT_DIRECTIONAL) {
      // The stored direction is the way the light travels; L has to point back towards the light.
      s += "    vec3 L = normalize(-(mat3(ff_View) * " + light + ".direction.xyz));\n";
      s += "    float strength = 1.0;\n";
    } else {
      s += "    vec3 toLight = (ff_View * vec4(" + light + ".position.xyz, 1.0)).xyz - P;\n";
      s += "    float dist = length(toLight);\n";
      // A vertex exactly at the light gets a fixed direction instead of a division by zero.
      s += "    vec3 L = dist > 0.0 ? toLight / dist : vec3(0.0, 0.0, -1.0);\n";
      s += "    vec3 att = " + light + ".attenuation.xyz;\n";
      // Nothing beyond the range is lit. Attenuation of 1, 0, 0.25 at distance 2 gives 1 / (1 + 0
      // + 1) = 0.5; the lower bound guards against all-zero attenuation.
      s += "    float strength = dist <= " + light + ".position.w ? 1.0 / max(att.x + att.y * dist + att.z * dist * dist, 1e-20) : 0.0;\n";
      if (key.lightTypes[i] == D3DLIGHT_SPOT) {
        // rho is the cosine of the angle off the spot's axis, so larger means nearer the centre.
        // With inner 0.9, outer 0.7 and falloff 1, a rho of 0.8 gets half strength.
        s += "    float rho = dot(-L, normalize(mat3(ff_View) * " + light + ".direction.xyz));\n";
        s += "    float inner = " + light + ".spot.x, outer = " + light + ".spot.y;\n";
        s += "    strength *= rho > inner ? 1.0 : rho <= outer ? 0.0 : pow(max((rho - outer) / (inner - outer), 0.0), " +
             light + ".direction.w);\n";
      }
    }
    s += "    float lambert = max(dot(N, L), 0.0);\n";
    // Ambient light is attenuated but does not depend on the surface's angle.
    s += "    lightAmbient += strength * " + light + ".ambient.rgb;\n";
    s += "    lightDiffuse += strength * lambert * " + light + ".diffuse.rgb;\n";
    if (key.specularEnable) {
      // The eye is the origin of view space, so -P points at it. Without a local viewer one
      // direction towards the eye serves every vertex, sparing a normalize.
      s += key.localViewer ? "    vec3 H = normalize(normalize(-P) + L);\n"
                           : "    vec3 H = normalize(vec3(0.0, 0.0, -1.0) + L);\n";
      // The lambert test keeps highlights off surfaces that face away from the light.
      s += "    if (lambert > 0.0) lightSpecular += strength * pow(max(dot(N, H), 0.0), ff_MaterialPower.x) * " +
           light + ".specular.rgb;\n";
    }
    s += "  }\n";
  }
  // Replaces the vertex colours that VertexSource put in diffuse and specular. Lights do not
  // affect alpha, which comes from the material source alone.
  s += "  diffuse = clamp(vec4(matEmissive.rgb + matAmbient.rgb * (ff_Ambient.rgb + lightAmbient) + matDiffuse.rgb * lightDiffuse, matDiffuse.a), 0.0, 1.0);\n";
  s += "  specular = clamp(vec4(matSpecular.rgb * lightSpecular, matSpecular.a), 0.0, 1.0);\n";
  return s;
}

// A GLSL expression with x, y, z of `params` as start, end and density. Linear fog from 10 to 50
// at distance 20 gives (50 - 20) / 40 = 0.75. An unknown mode gives 1.0, no fog.
std::string FogFactor(std::uint8_t mode, const char* distance, const char* params) {
  const std::string d = distance, p = params;
  switch (mode) {
    case D3DFOG_LINEAR:
      return "clamp((" + p + ".y - " + d + ") / (" + p + ".y - " + p + ".x), 0.0, 1.0)";
    case D3DFOG_EXP:
      return "clamp(exp(-" + p + ".z * " + d + "), 0.0, 1.0)";
    case D3DFOG_EXP2:
      return "clamp(exp(-(" + p + ".z * " + d + ") * (" + p + ".z * " + d + ")), 0.0, 1.0)";
    default:
      return "1.0";
  }
}

}  // namespace

std::string FogFactorExpression(std::uint8_t mode, const char* distance, const char* params) {
  return FogFactor(mode, distance, params);
}

std::string VertexSource(const FixedFunctionKey& key) {
  const char* interpolation = key.flatShading ? "flat " : "";
  std::string s = "#version 330 core\n";
  s += "in vec4 POSITION0;\n";
  if (key.hasNormal) s += "in vec3 NORMAL0;\n";
  if (key.hasDiffuse) s += "in vec4 COLOR0;\n";
  if (key.hasSpecular) s += "in vec4 COLOR1;\n";
  for (unsigned i = 0; i < key.texCoordCount; ++i) s += "in vec2 TEXCOORD" + std::to_string(i) + ";\n";
  s += kVertexBlock;
  s += std::string(interpolation) + "out vec4 ff_diffuse;\n";
  s += std::string(interpolation) + "out vec4 ff_specular;\n";
  s += "out float ff_fog;\n";
  s += "out float ff_depth;\n";
  for (unsigned i = 0; i < key.stageCount; ++i) s += "out vec4 ff_tex" + std::to_string(i) + ";\n";

  s += "void main() {\n";
  if (key.preTransformed) {
    // Screen pixels with integer centres; OpenGL's centres are half a
    // pixel further, so every position moves by half a pixel.
    s += "  float w = POSITION0.w != 0.0 ? 1.0 / POSITION0.w : 1.0;\n";
    s += "  vec2 ndc = vec2((POSITION0.x + 0.5 - ff_Viewport.x) / ff_Viewport.z * 2.0 - 1.0,\n";
    // Screen y grows downwards and OpenGL's upwards, hence the flip.
    s += "                  1.0 - (POSITION0.y + 0.5 - ff_Viewport.y) / ff_Viewport.w * 2.0);\n";
    s += "  float depthSpan = ff_DepthRange.y - ff_DepthRange.x;\n";
    s += "  float z = depthSpan != 0.0 ? (POSITION0.z - ff_DepthRange.x) / depthSpan : 0.0;\n";
    s += "  gl_Position = vec4(ndc * w, z * w, w);\n";
    s += "  vec4 viewPosition = vec4(0.0, 0.0, POSITION0.z, 1.0);\n";
  } else {
    // User clip planes are in world space for the fixed-function stage.
    s += "  vec4 worldPosition = ff_World * vec4(POSITION0.xyz, 1.0);\n";
    s += "  device_clip_point = worldPosition;\n";
    s += "  device_clip_given = true;\n";
    s += "  vec4 viewPosition = ff_View * worldPosition;\n";
    s += "  vec4 clip = ff_Projection * viewPosition;\n";
    // The half-pixel shift again, now in clip space: the normalized range is 2 wide, so half a
    // pixel is 1 / width, and the factor clip.w survives the perspective divide.
    s += "  clip.xy += vec2(1.0 / ff_Viewport.z, -1.0 / ff_Viewport.w) * clip.w;\n";
    s += "  gl_Position = clip;\n";
  }
  // A vertex without colours counts as white diffuse and black specular; the specular alpha of 1
  // means no fog when it serves as the fog factor.
  s += key.hasDiffuse ? "  vec4 diffuse = COLOR0;\n" : "  vec4 diffuse = vec4(1.0);\n";
  s += key.hasSpecular ? "  vec4 specular = COLOR1;\n" : "  vec4 specular = vec4(0.0, 0.0, 0.0, 1.0);\n";
  if (key.lighting) s += Lighting(key);
  s += "  ff_diffuse = diffuse;\n";
  s += "  ff_specular = specular;\n";
  if (key.preTransformed) {
    s += "  ff_fog = specular.a;\n";
  } else {
    s += "  ff_fog = " + FogFactor(key.fogVertexMode, "viewPosition.z", "ff_VertexFog") + ";\n";
  }
  s += "  ff_depth = viewPosition.z;\n";
  for (unsigned i = 0; i < key.stageCount; ++i) {
    const FixedFunctionStage& stage = key.stages[i];
    const std::string n = std::to_string(i);
    // A stage that asks for a coordinate set the vertex lacks reads (0, 0) rather than an
    // undeclared input.
    const std::string coord =
        stage.texCoordIndex < key.texCoordCount ? "TEXCOORD" + std::to_string(stage.texCoordIndex) : "vec2(0.0)";
    // The projected bit is masked off, since the division happens per pixel in the fragment
    // shader.
    if ((stage.transformCount & 0x7F) != 0) {
      // Two-component coordinates are taken as (u, v, 1, 0), so a 2D
      // translation sits in the matrix's third row.
      s += "  ff_tex" + n + " = ff_TextureMatrix[" + n + "] * vec4(" + coord + ", 1.0, 0.0);\n";
    } else {
      s += "  ff_tex" + n + " = vec4(" + coord + ", 0.0, 1.0);\n";
    }
  }
  s += "}\n";
  return s;
}

}  // namespace d3d9::fixed_glsl
