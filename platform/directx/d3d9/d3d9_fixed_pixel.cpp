/*
 * Writes the GLSL fragment shader that imitates Direct3D's texture-stage cascade for one key.
 * PixelSource emits the inputs, samplers and uniform block, then one block of code per stage, and
 * finishes with specular, fog and the alpha test. The stages communicate through the GLSL locals
 * current, temp and tex, so their order matters. The inputs come either from the generated vertex
 * stage or, when feeds are given, from an application's vertex shader, with constants standing in
 * for outputs it does not write. The rest of the program is the same text in both cases.
 */
#include <string>

#include "platform/directx/d3d9/d3d9_fixed_glsl.h"

namespace d3d9::fixed_glsl {
namespace {

// Under std140 each vec4 takes 16 bytes, so the stage constants start at byte 64 and the block is
// 192 bytes long. Code that fills the buffer has to keep this order. ff_PixelFog holds start, end
// and density; ff_AlphaReference.x is on the 0-255 scale.
const char* kPixelBlock =
    "layout(std140) uniform ps_cb1 {\n"
    "  vec4 ff_TextureFactor;\n"
    "  vec4 ff_FogColor;\n"
    "  vec4 ff_PixelFog;\n"
    "  vec4 ff_AlphaReference;\n"
    "  vec4 ff_StageConstant[8];\n"
    "};\n";

// Whether an operation takes `reg` through one of its arguments. It has to agree with Operation: a
// texture read missed here would leave tex with an earlier stage's value. Modifier bits are masked
// off, so 0x22 (texture, alpha replicated) still counts as the texture.
bool ReadsRegister(std::uint8_t op, std::uint8_t arg0, std::uint8_t arg1, std::uint8_t arg2, DWORD reg) {
  const auto is = [reg](std::uint8_t arg) { return (arg & D3DTA_SELECTMASK) == reg; };
  switch (op) {
    case D3DTOP_DISABLE:
    case D3DTOP_BUMPENVMAP:
    case D3DTOP_BUMPENVMAPLUMINANCE:
      return false;
    case D3DTOP_SELECTARG1:
    case D3DTOP_PREMODULATE:
      return is(arg1);
    case D3DTOP_SELECTARG2:
      return is(arg2);
    case D3DTOP_MULTIPLYADD:
    case D3DTOP_LERP:
      return is(arg0) || is(arg1) || is(arg2);
    default:
      return is(arg1) || is(arg2);
  }
}

// A stage's argument as a vec4 expression: its register with the
// complement and alpha-replicate modifiers.
std::string Argument(std::uint8_t arg, unsigned stage) {
  std::string reg;
  switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE: reg = "diffuse"; break;
    case D3DTA_CURRENT: reg = "current"; break;
    case D3DTA_TEXTURE: reg = "tex"; break;
    case D3DTA_TFACTOR: reg = "ff_TextureFactor"; break;
    case D3DTA_SPECULAR: reg = "specular"; break;
    case D3DTA_TEMP: reg = "temp"; break;
    case D3DTA_CONSTANT: reg = "ff_StageConstant[" + std::to_string(stage) + "]"; break;
    default: reg = "vec4(0.0)"; break;
  }
  // The modifiers wrap the register from the inside out: 0x32 gives (vec4(1.0) - vec4(tex.a)).
  if ((arg & D3DTA_ALPHAREPLICATE) != 0) reg = "vec4(" + reg + ".a)";
  if ((arg & D3DTA_COMPLEMENT) != 0) reg = "(vec4(1.0) - " + reg + ")";
  return reg;
}

// An operation over the arguments a0, a1, a2 (vec4) in the channels `c`
// (".rgb" or ".a"); empty for operations that leave the register alone.
std::string Operation(std::uint8_t op, const std::string& c) {
  // These are the names of locals that Stage declares and assigns just before the expression is
  // used.
  const std::string a0 = "a0" + c, a1 = "a1" + c, a2 = "a2" + c;
  switch (op) {
    case D3DTOP_SELECTARG1: return a1;
    case D3DTOP_SELECTARG2: return a2;
    case D3DTOP_MODULATE: return a1 + " * " + a2;
    case D3DTOP_MODULATE2X: return a1 + " * " + a2 + " * 2.0";
    case D3DTOP_MODULATE4X: return a1 + " * " + a2 + " * 4.0";
    case D3DTOP_ADD: return a1 + " + " + a2;
    case D3DTOP_ADDSIGNED: return a1 + " + " + a2 + " - 0.5";
    case D3DTOP_ADDSIGNED2X: return "(" + a1 + " + " + a2 + " - 0.5) * 2.0";
    case D3DTOP_SUBTRACT: return a1 + " - " + a2;
    case D3DTOP_ADDSMOOTH: return a1 + " + " + a2 + " - " + a1 + " * " + a2;
    // mix returns its first operand at weight 0, so a2 goes first: a diffuse alpha of 0.25 gives a
    // quarter of a1 and three quarters of a2. The other blends follow the same order.
    case D3DTOP_BLENDDIFFUSEALPHA: return "mix(" + a2 + ", " + a1 + ", diffuse.a)";
    case D3DTOP_BLENDTEXTUREALPHA: return "mix(" + a2 + ", " + a1 + ", tex.a)";
    case D3DTOP_BLENDFACTORALPHA: return "mix(" + a2 + ", " + a1 + ", ff_TextureFactor.a)";
    case D3DTOP_BLENDTEXTUREALPHAPM: return a1 + " + " + a2 + " * (1.0 - tex.a)";
    case D3DTOP_BLENDCURRENTALPHA: return "mix(" + a2 + ", " + a1 + ", current.a)";
    // Modulating with the next stage is not kept apart: the stage passes
    // its first argument on.
    case D3DTOP_PREMODULATE: return a1;
    // The four mixed operations are defined for colour; as alpha
    // operations they take the first argument.
    case D3DTOP_MODULATEALPHA_ADDCOLOR: return c == ".a" ? a1 : a1 + " + a1.a * " + a2;
    case D3DTOP_MODULATECOLOR_ADDALPHA: return c == ".a" ? a1 : a1 + " * " + a2 + " + a1.a";
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR: return c == ".a" ? a1 : "(1.0 - a1.a) * " + a2 + " + " + a1;
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA: return c == ".a" ? a1 : "(1.0 - " + a1 + ") * " + a2 + " + a1.a";
    // Colours hold signed vectors as 0 to 1 with 0.5 as zero. Subtracting 0.5 from both sides
    // halves each component, and the factor 4 makes up for it: (0.5, 0.5, 1.0) with itself gives 4
    // * 0.25 = 1.
    case D3DTOP_DOTPRODUCT3: {
      const std::string dot = "clamp(4.0 * dot(a1.rgb - 0.5, a2.rgb - 0.5), 0.0, 1.0)";
      return c == ".a" ? dot : "vec3(" + dot + ")";
    }
    case D3DTOP_MULTIPLYADD: return a0 + " + " + a1 + " * " + a2;
    case D3DTOP_LERP: return "mix(" + a2 + ", " + a1 + ", " + a0 + ")";
    default: return "";  // disabled, or bump mapping (no bump maps here)
  }
}

// One stage as its own GLSL scope, so the local names can repeat. The outcome is gathered in
// `result` and stored at the end; the alpha arguments therefore still see current and temp as they
// were before the stage, not the colour just computed.
std::string Stage(const FixedFunctionStage& stage, unsigned i) {
  const std::string n = std::to_string(i);
  std::string s = "  {\n";
  if (StageReadsTexture(stage)) {
    if (stage.hasTexture) {
      const bool projected = (stage.transformCount & 0x80) != 0;
      const unsigned count = stage.transformCount & 0x7F;
      std::string coord = "ff_tex" + n + ".xy";
      // Divides by the last transformed component: 0x83 on stage 0 gives ff_tex0.xy / ff_tex0.z.
      if (projected && count >= 2) coord += " / ff_tex" + n + "." + std::string(1, "xyzw"[count - 1]);
      s += "    tex = texture(t" + n + ", " + coord + ");\n";
    } else {
      // With no texture bound the stage reads opaque white, and PixelSource declares no sampler
      // for it.
      s += "    tex = vec4(1.0);\n";
    }
  }
  s += "    vec4 a0, a1, a2;\n";
  // Starting from the destination's old value means that a channel without an operation keeps it.
  s += "    vec4 result = " + std::string(stage.resultToTemp ? "temp" : "current") + ";\n";
  const std::string colour = Operation(stage.colorOp, ".rgb");
  if (!colour.empty()) {
    s += "    a0 = " + Argument(stage.colorArg0, i) + "; a1 = " + Argument(stage.colorArg1, i) + "; a2 = " +
         Argument(stage.colorArg2, i) + ";\n";
    s += "    result.rgb = " + colour + ";\n";
  }
  if (stage.colorOp == D3DTOP_DOTPRODUCT3) {
    // The dot product goes to every channel, alpha too.
    s += "    result.a = result.r;\n";
  } else {
    const std::string alpha = Operation(stage.alphaOp, ".a");
    if (!alpha.empty()) {
      s += "    a0 = " + Argument(stage.alphaArg0, i) + "; a1 = " + Argument(stage.alphaArg1, i) + "; a2 = " +
           Argument(stage.alphaArg2, i) + ";\n";
      s += "    result.a = " + alpha + ";\n";
    } else if (stage.resultToTemp) {
      // With no alpha operation, a stage writing to temp takes its alpha from current, not from
      // what temp held.
      s += "    result.a = current.a;\n";
    }
  }
  // Clamping after every stage keeps an overflow, such as that of MODULATE4X, from reaching the
  // next one.
  s += "    " + std::string(stage.resultToTemp ? "temp" : "current") + " = clamp(result, 0.0, 1.0);\n";
  s += "  }\n";
  return s;
}

// The condition under which a pixel is kept, over the `alpha` and `reference` locals that
// PixelSource declares right before it.
const char* Compare(std::uint8_t func) {
  switch (func) {
    case D3DCMP_NEVER: return "false";
    case D3DCMP_LESS: return "alpha < reference";
    case D3DCMP_EQUAL: return "alpha == reference";
    case D3DCMP_LESSEQUAL: return "alpha <= reference";
    case D3DCMP_GREATER: return "alpha > reference";
    case D3DCMP_NOTEQUAL: return "alpha != reference";
    case D3DCMP_GREATEREQUAL: return "alpha >= reference";
    default: return "true";
  }
}

}  // namespace

bool StageReadsTexture(const FixedFunctionStage& stage) {
  // These blends use tex.a without naming the texture as an argument, so checking the arguments
  // alone would miss them.
  if (stage.colorOp == D3DTOP_BLENDTEXTUREALPHA || stage.colorOp == D3DTOP_BLENDTEXTUREALPHAPM ||
      stage.alphaOp == D3DTOP_BLENDTEXTUREALPHA || stage.alphaOp == D3DTOP_BLENDTEXTUREALPHAPM) {
    return true;
  }
  return ReadsRegister(stage.colorOp, stage.colorArg0, stage.colorArg1, stage.colorArg2, D3DTA_TEXTURE) ||
         (stage.colorOp != D3DTOP_DOTPRODUCT3 &&
          ReadsRegister(stage.alphaOp, stage.alphaArg0, stage.alphaArg1, stage.alphaArg2, D3DTA_TEXTURE));
}

namespace {

// The inputs from a vertex shader: what it writes, with its own
// interpolation; the rest as a vertex without them reads. The fog
// distance is the position's w.
std::string ShaderFedInputs(const FixedFunctionKey& key, const VertexShaderFeeds& feeds) {
  // Indexed by feed: diffuse, specular, fog, then one shared entry for all texture coordinates.
  static const char* const kMissing[kVertexShaderFeedCount] = {
      "vec4(1.0)", "vec4(0.0, 0.0, 0.0, 1.0)", "1.0", "vec4(0.0, 0.0, 0.0, 1.0)"};
  std::string s;
  for (int i = 0; i < kVertexShaderFeedCount; ++i) {
    // Three fixed feeds come before the coordinates, so with two stages the loop handles feeds 0
    // to 4.
    if (i >= 3 + key.stageCount) break;
    const std::string name = kVertexShaderFeedNames[i];
    const char* type = i == 2 ? "float" : "vec4";
    switch (feeds.Of(i)) {
      case Feed::None:
        // A macro under the varying's name lets the shader body read it as if it were an input.
        s += "#define " + name + " " + kMissing[i < 3 ? i : 3] + "\n";
        break;
      case Feed::Smooth:
        s += "in " + std::string(type) + " " + name + ";\n";
        break;
      case Feed::Flat:
        s += "flat in " + std::string(type) + " " + name + ";\n";
        break;
    }
  }
  // gl_FragCoord.w is the reciprocal of the clip-space w, so inverting it gives w back.
  s += "#define ff_depth (1.0 / gl_FragCoord.w)\n";
  return s;
}

}  // namespace

std::string PixelSource(const FixedFunctionKey& key, const VertexShaderFeeds* feeds) {
  const char* interpolation = key.flatShading ? "flat " : "";
  std::string s = "#version 330 core\n";
  if (feeds != nullptr) {
    s += ShaderFedInputs(key, *feeds);
  } else {
    s += std::string(interpolation) + "in vec4 ff_diffuse;\n";
    s += std::string(interpolation) + "in vec4 ff_specular;\n";
    s += "in float ff_fog;\n";
    s += "in float ff_depth;\n";
    for (unsigned i = 0; i < key.stageCount; ++i) s += "in vec4 ff_tex" + std::to_string(i) + ";\n";
  }
  for (unsigned i = 0; i < key.stageCount; ++i) {
    // The same two conditions under which Stage emits a texture call; they must stay in step, or
    // the shader would use an undeclared sampler.
    if (key.stages[i].hasTexture && StageReadsTexture(key.stages[i]))
      s += "uniform sampler2D t" + std::to_string(i) + ";\n";
  }
  s += kPixelBlock;
  s += "out vec4 SV_Target0;\n";
  s += "void main() {\n";
  s += "  vec4 diffuse = ff_diffuse;\n";
  s += "  vec4 specular = ff_specular;\n";
  // The cascade starts from the diffuse colour, so a key without stages outputs plain diffuse.
  s += "  vec4 current = diffuse;\n";
  s += "  vec4 temp = vec4(0.0);\n";
  s += "  vec4 tex = vec4(1.0);\n";
  for (unsigned i = 0; i < key.stageCount; ++i) s += Stage(key.stages[i], i);
  s += "  vec4 colour = current;\n";
  // Specular is added after the last stage and before fog, so highlights fade into the fog as
  // well.
  if (key.specularEnable) s += "  colour.rgb = clamp(colour.rgb + specular.rgb, 0.0, 1.0);\n";
  if (key.fog) {
    // Table fog is worked out per pixel from the depth. Otherwise the factor is the interpolated
    // ff_fog, clamped because a vertex shader may write any value. A factor of 1 leaves the colour
    // as it is, and alpha is never fogged.
    const std::string factor = key.fogTableMode != D3DFOG_NONE
                                   ? FogFactorExpression(key.fogTableMode, "ff_depth", "ff_PixelFog")
                                   : std::string("clamp(ff_fog, 0.0, 1.0)");
    s += "  colour.rgb = mix(ff_FogColor.rgb, colour.rgb, " + factor + ");\n";
  }
  if (key.alphaTest) {
    // Direct3D compares the alpha as a byte with the 0-255 reference.
    s += "  float alpha = floor(colour.a * 255.0 + 0.5);\n";
    s += "  float reference = ff_AlphaReference.x;\n";
    // An alpha of 0.5 rounds to 128, so GREATER against a reference of 128 discards the pixel and
    // GREATEREQUAL keeps it.
    s += "  if (!(" + std::string(Compare(key.alphaFunc)) + ")) discard;\n";
  }
  s += "  SV_Target0 = colour;\n";
  s += "}\n";
  return s;
}

}  // namespace d3d9::fixed_glsl
