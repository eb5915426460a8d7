#pragma once
// Direct3D 9's fixed-function pipeline as generated GLSL. A draw without
// vertex and pixel shaders is drawn with a program made from the device's
// state: the vertex stage transforms (or takes pre-transformed screen
// positions), lights and computes vertex fog; the pixel stage runs the
// texture stages (D3DTOP operations over D3DTA arguments), adds specular,
// applies fog and the alpha test. Only what changes the code is in the
// key; values (matrices, colours, the alpha reference) are uniforms in two
// blocks the device fills.
//
// The GLSL follows the OpenGL core's conventions (platform/opengl/program.h):
//
// Vertex inputs, present as the key's vertex format says:
//   POSITION0  vec4  x, y, z and, pre-transformed, rhw (else w = 1)
//   NORMAL0    vec3
//   COLOR0     vec4  diffuse, as r, g, b, a in 0..1 (a D3DCOLOR's bytes
//                    B, G, R, A fed with OpenGL's GL_BGRA attribute size)
//   COLOR1     vec4  specular, the same way
//   TEXCOORD0..TEXCOORD7 vec2
// Missing diffuse reads as opaque white, missing specular as 0 (with alpha
// 1, so a pre-transformed vertex without specular is unfogged).
//
// Vertex block `vs_cb1` (std140; FixedFunctionVertexConstants below,
// binding 1): matrices are Direct3D's 16 floats as stored (row-vector
// order), which GLSL's column-major mat4 reads as the transpose, so
// `M * v` in the shader is Direct3D's v * M.
// Pixel block `ps_cb1` (std140; FixedFunctionPixelConstants, binding
// kPixelBlockBase + 1).
// Stage i samples `uniform sampler2D ti` (texture unit i).
// Output: SV_Target0.
//
// Positions: a pre-transformed vertex is in the target's pixels with
// Direct3D 9's integer pixel centres; a transformed one goes through world,
// view and projection and lands the same way. Both are moved half a pixel
// right and down from OpenGL's half-integer centres, so that a quad whose
// corners are at -0.5 covers whole pixels exactly as on Windows. The
// viewport the device sets in OpenGL must be the Direct3D viewport, and
// flat shading takes the first vertex's colours (the device sets
// glProvokingVertex(GL_FIRST_VERTEX_CONVENTION)).

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>

#include "platform/directx/d3d9/d3d9_fixed_states.h"
#include "platform/directx/d3d9/d3d9_vertex_shader_feeds.h"
#include "platform/opengl/program.h"

namespace d3d9 {

// One texture stage as the generated code needs it.
struct FixedFunctionStage {
  std::uint8_t colorOp = 0;  // D3DTOP_*
  std::uint8_t colorArg0 = 0, colorArg1 = 0, colorArg2 = 0;  // D3DTA_* with modifiers
  std::uint8_t alphaOp = 0;
  std::uint8_t alphaArg0 = 0, alphaArg1 = 0, alphaArg2 = 0;
  std::uint8_t resultToTemp = 0;    // D3DTSS_RESULTARG is D3DTA_TEMP
  std::uint8_t texCoordIndex = 0;   // low bits of D3DTSS_TEXCOORDINDEX, 0-7
  std::uint8_t hasTexture = 0;      // a texture is bound to the stage
  std::uint8_t transformCount = 0;  // D3DTSS_TEXTURETRANSFORMFLAGS count (0, 2-4), 0x80 when projected
  bool operator==(const FixedFunctionStage&) const = default;
};

// Everything the generated code depends on. Stages from the first one
// whose colour operation is D3DTOP_DISABLE on are left out (zero).
struct FixedFunctionKey {
  std::array<FixedFunctionStage, kFixedFunctionStageCount> stages{};
  std::uint8_t stageCount = 0;  // stages before the first disabled one

  // Vertex format.
  bool preTransformed = false;  // XYZRHW
  bool hasNormal = false;
  bool hasDiffuse = false;
  bool hasSpecular = false;
  std::uint8_t texCoordCount = 0;

  bool flatShading = false;
  bool specularEnable = false;

  bool alphaTest = false;
  std::uint8_t alphaFunc = 0;  // D3DCMP_*

  bool fog = false;
  std::uint8_t fogVertexMode = 0;  // D3DFOG_* of D3DRS_FOGVERTEXMODE
  std::uint8_t fogTableMode = 0;   // D3DFOG_* of D3DRS_FOGTABLEMODE (pixel fog; wins over vertex fog)

  bool lighting = false;  // only with a transformed position
  bool localViewer = false;
  bool normalizeNormals = false;
  // D3DMCS_* of the diffuse, specular, ambient and emissive material
  // sources, already folded with D3DRS_COLORVERTEX and the vertex format
  // (a colour the vertex lacks comes from the material).
  std::uint8_t diffuseSource = 0, specularSource = 0, ambientSource = 0, emissiveSource = 0;
  std::uint8_t lightCount = 0;                                  // enabled lights, at most kMaxLights
  std::array<std::uint8_t, 8> lightTypes{};                     // D3DLIGHT_* of each, in order

  bool operator==(const FixedFunctionKey&) const = default;
};

inline constexpr unsigned kMaxFixedFunctionLights = 8;

struct FixedFunctionKeyHash {
  std::size_t operator()(const FixedFunctionKey& key) const;
};

// The device's state a key is made from.
struct FixedFunctionState {
  // Indexed by D3DRS_*; at least kRenderStateCount values.
  std::span<const DWORD> renderStates;
  // Per stage, indexed by D3DTSS_*; kTextureStageStateCount values each.
  std::array<std::array<DWORD, kTextureStageStateCount>, kFixedFunctionStageCount> stageStates{};
  std::array<bool, kFixedFunctionStageCount> stageHasTexture{};
  // D3DLIGHT_* of the enabled lights in the order they are fed to the
  // vertex block's light array; at most kMaxFixedFunctionLights count.
  std::span<const int> enabledLightTypes;
  // The draw's FVF (a vertex declaration's elements mapped to these bits).
  DWORD fvf = 0;
};

FixedFunctionKey MakeFixedFunctionKey(const FixedFunctionState& state);
// The key of the vertex stage alone, for a pixel shader drawn without a
// vertex shader: what the vertex code needs, with every stage's
// coordinates handed on (ff_tex0..7, from each stage's coordinate index).
FixedFunctionKey MakeFixedFunctionVertexKey(const FixedFunctionState& state);
// The key of the pixel stage alone, for a vertex shader drawn without a
// pixel shader: the stages (stage i reads the shader's ff_texi), specular,
// fog (the shader's ff_fog, or table fog) and the alpha test.
FixedFunctionKey MakeFixedFunctionPixelKey(const FixedFunctionState& state);

// The fields the vertex format contributes, from FVF bits.
void SetVertexFormat(FixedFunctionKey& key, DWORD fvf);

struct GeneratedProgram {
  std::string vertexSource;
  std::string pixelSource;
};

GeneratedProgram FixedFunctionProgram(const FixedFunctionKey& key);

// The uniform blocks, laid out as std140 has them.
struct FixedFunctionLight {
  float diffuse[4];
  float specular[4];
  float ambient[4];
  float position[4];     // world space x, y, z; w = Range
  float direction[4];    // world space x, y, z; w = Falloff
  float attenuation[4];  // Attenuation0, 1, 2; w unused
  float spot[4];         // cos(Theta / 2), cos(Phi / 2); z, w unused
};

struct FixedFunctionVertexConstants {
  float world[16];
  float view[16];
  float projection[16];
  float texture[kFixedFunctionStageCount][16];  // D3DTS_TEXTURE0..7
  float viewport[4];                            // X, Y, Width, Height
  float depthRange[4];                          // MinZ, MaxZ
  float materialDiffuse[4];
  float materialAmbient[4];
  float materialSpecular[4];
  float materialEmissive[4];
  float materialPower[4];  // x = Power
  float ambient[4];        // D3DRS_AMBIENT as r, g, b, a
  float fog[4];            // D3DRS_FOGSTART, FOGEND, FOGDENSITY
  FixedFunctionLight lights[kMaxFixedFunctionLights];
};

struct FixedFunctionPixelConstants {
  float textureFactor[4];  // D3DRS_TEXTUREFACTOR as r, g, b, a
  float fogColor[4];       // D3DRS_FOGCOLOR as r, g, b
  float fog[4];            // D3DRS_FOGSTART, FOGEND, FOGDENSITY (pixel fog)
  float alphaReference[4];  // x = D3DRS_ALPHAREF, 0-255
  float stageConstant[kFixedFunctionStageCount][4];  // D3DTSS_CONSTANT of each stage
};

inline constexpr GLuint kFixedFunctionBlockSlot = 1;

// A D3DCOLOR (0xAARRGGBB) as r, g, b, a in 0..1.
void ColorToFloats(DWORD color, float out[4]);

// Generated programs compiled and linked once per key. Needs the device's
// context current.
class FixedFunctionProgramCache {
 public:
  FixedFunctionProgramCache();
  ~FixedFunctionProgramCache();
  FixedFunctionProgramCache(const FixedFunctionProgramCache&) = delete;
  FixedFunctionProgramCache& operator=(const FixedFunctionProgramCache&) = delete;

  // Null when the driver refuses the program; *log then says why.
  opengl::Program* Get(const FixedFunctionKey& key, std::string* log);
  // The vertex stage of a vertex key alone, to link with a pixel shader.
  const opengl::Shader* VertexStage(const FixedFunctionKey& key, std::string* log);
  // The pixel stage of a pixel key alone, fed by a vertex shader's outputs.
  const opengl::Shader* PixelStage(const FixedFunctionKey& key, const VertexShaderFeeds& feeds, std::string* log);
  std::size_t size() const;

 private:
  struct Entry;
  std::unordered_map<FixedFunctionKey, std::unique_ptr<opengl::Shader>, FixedFunctionKeyHash> vertexStages_;
  std::unordered_map<std::string, std::unordered_map<FixedFunctionKey, std::unique_ptr<opengl::Shader>,
                                                     FixedFunctionKeyHash>>
      pixelStages_;  // by the feeds' text
  std::unordered_map<FixedFunctionKey, std::unique_ptr<Entry>, FixedFunctionKeyHash> entries_;
};

}  // namespace d3d9
