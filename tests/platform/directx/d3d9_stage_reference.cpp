/*
 * Evaluates a list of texture stages for one pixel in floating point. RunStages carries the
 * current and temp registers from stage to stage; for each channel Apply computes the operation,
 * fetching its arguments through Arg, which reads a register and applies the modifiers. Results
 * are clamped after each stage, so the order of stages matters. FromColor and ToColor convert
 * between packed ARGB and the red, green, blue, alpha order used here.
 */
#include "tests/platform/directx/d3d9_stage_reference.h"

#include <algorithm>
#include <cmath>

#include "platform/directx/d3d9/d3d9_fixed_states.h"

namespace d3d9_test {
namespace {

using namespace d3d9;

struct Registers {
  Rgba current, temp, texture;
  const PixelInputs* in;
  unsigned stage;
};

Rgba Register(const Registers& r, int arg) {
  // The mask drops the modifier bits, which Arg handles.
  switch (static_cast<DWORD>(arg) & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE: return r.in->diffuse;
    case D3DTA_CURRENT: return r.current;
    case D3DTA_TEXTURE: return r.texture;
    case D3DTA_TFACTOR: return r.in->factor;
    case D3DTA_SPECULAR: return r.in->specular;
    case D3DTA_TEMP: return r.temp;
    case D3DTA_CONSTANT: return r.in->constants[r.stage];
    default: return {0, 0, 0, 0};
  }
}

// Channel `ch` of an argument after its modifiers.
float Arg(const Registers& r, int arg, int ch) {
  const Rgba v = Register(r, arg);
  // Replication comes before the complement: with both set and an alpha of 0.25, each channel
  // reads 0.75.
  float x = (static_cast<DWORD>(arg) & D3DTA_ALPHAREPLICATE) != 0 ? v[3] : v[ch];
  if ((static_cast<DWORD>(arg) & D3DTA_COMPLEMENT) != 0) x = 1.0f - x;
  return x;
}

// One channel of an operation; `isAlpha` for the alpha operation.
float Apply(int op, const Registers& r, int arg0, int arg1, int arg2, int ch, float previous) {
  // All three arguments are fetched whatever the operation, so unset ones must already have been
  // replaced by defaults.
  const float x0 = Arg(r, arg0, ch), x1 = Arg(r, arg1, ch), x2 = Arg(r, arg2, ch);
  const float a1 = Arg(r, arg1, 3);
  switch (static_cast<DWORD>(op)) {
    case D3DTOP_SELECTARG1: return x1;
    case D3DTOP_SELECTARG2: return x2;
    case D3DTOP_MODULATE: return x1 * x2;
    case D3DTOP_MODULATE2X: return 2 * x1 * x2;
    case D3DTOP_MODULATE4X: return 4 * x1 * x2;
    case D3DTOP_ADD: return x1 + x2;
    case D3DTOP_ADDSIGNED: return x1 + x2 - 0.5f;
    case D3DTOP_ADDSIGNED2X: return 2 * (x1 + x2 - 0.5f);
    case D3DTOP_SUBTRACT: return x1 - x2;
    case D3DTOP_ADDSMOOTH: return x1 + x2 * (1 - x1);
    case D3DTOP_BLENDDIFFUSEALPHA: {
      const float f = r.in->diffuse[3];
      return x1 * f + x2 * (1 - f);
    }
    case D3DTOP_BLENDTEXTUREALPHA: {
      const float f = r.texture[3];
      return x1 * f + x2 * (1 - f);
    }
    case D3DTOP_BLENDFACTORALPHA: {
      const float f = r.in->factor[3];
      return x1 * f + x2 * (1 - f);
    }
    case D3DTOP_BLENDTEXTUREALPHAPM: return x1 + x2 * (1 - r.texture[3]);
    case D3DTOP_BLENDCURRENTALPHA: {
      const float f = r.current[3];
      return x1 * f + x2 * (1 - f);
    }
    case D3DTOP_MODULATEALPHA_ADDCOLOR: return ch == 3 ? x1 : x1 + a1 * x2;
    case D3DTOP_MODULATECOLOR_ADDALPHA: return ch == 3 ? x1 : x1 * x2 + a1;
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR: return ch == 3 ? x1 : (1 - a1) * x2 + x1;
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA: return ch == 3 ? x1 : (1 - x1) * x2 + a1;
    case D3DTOP_DOTPRODUCT3: {
      float sum = 0;
      // Arguments are shifted from 0..1 to -0.5..0.5, so (1, 0.5, 0.5) with itself gives 4 * 0.25
      // = 1.
      for (int c = 0; c < 3; ++c) sum += (Arg(r, arg1, c) - 0.5f) * (Arg(r, arg2, c) - 0.5f);
      return 4 * sum;
    }
    case D3DTOP_MULTIPLYADD: return x0 + x1 * x2;
    case D3DTOP_LERP: return x0 * x1 + (1 - x0) * x2;
    default: return previous;
  }
}

int Or(int value, int fallback) { return value == -1 ? fallback : value; }

}  // namespace

Rgba RunStages(const std::vector<StageEntry>& stages, const PixelInputs& in) {
  // Current starts as diffuse, so a first stage that reads it gets the vertex colour.
  Registers r{in.diffuse, {0, 0, 0, 0}, {}, &in, 0};
  for (unsigned i = 0; i < stages.size(); ++i) {
    const StageEntry& s = stages[i];
    // Must come before textures[i] is read: after eight used stages the terminator has index 8,
    // past that array's end.
    if (static_cast<DWORD>(s.colorOp) == D3DTOP_DISABLE) break;
    r.stage = i;
    r.texture = in.textures[i];
    // Unset arguments keep the device's defaults.
    const int c0 = Or(s.colorArg0, D3DTA_CURRENT), c1 = Or(s.colorArg1, D3DTA_TEXTURE),
              c2 = Or(s.colorArg2, D3DTA_CURRENT);
    const int al0 = Or(s.alphaArg0, D3DTA_CURRENT), al1 = Or(s.alphaArg1, D3DTA_TEXTURE),
              al2 = Or(s.alphaArg2, D3DTA_CURRENT);
    Rgba& out = s.resultToTemp ? r.temp : r.current;
    // A stage writing to temp with its alpha operation disabled takes its alpha from current, not
    // from temp.
    Rgba result = s.resultToTemp ? Rgba{r.temp[0], r.temp[1], r.temp[2], r.current[3]} : r.current;
    // Channels go into a separate copy, so each operation, alpha included, still reads the
    // registers as they were before this stage.
    for (int ch = 0; ch < 3; ++ch) result[ch] = Apply(s.colorOp, r, c0, c1, c2, ch, result[ch]);
    if (static_cast<DWORD>(s.colorOp) == D3DTOP_DOTPRODUCT3) {
      // The dot product fills alpha too, and the stage's alpha operation is ignored.
      result[3] = result[0];
    } else if (static_cast<DWORD>(s.alphaOp) != D3DTOP_DISABLE) {
      result[3] = Apply(s.alphaOp, r, al0, al1, al2, 3, result[3]);
    }
    // Clamping per stage changes later results: 4 * 0.5 * 0.75 becomes 1, and halving it next
    // gives 0.5 rather than 0.75.
    for (float& x : result) x = std::clamp(x, 0.0f, 1.0f);
    out = result;
  }
  return r.current;
}

Rgba FromColor(std::uint32_t argb) {
  return {static_cast<float>((argb >> 16) & 0xFF) / 255.0f, static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
          static_cast<float>(argb & 0xFF) / 255.0f, static_cast<float>(argb >> 24) / 255.0f};
}

std::uint32_t ToColor(const Rgba& c) {
  const auto byte = [](float x) {
    // Rounds to nearest with halves going up: 0.5 is 127.5 and becomes 128.
    return static_cast<std::uint32_t>(std::lround(std::clamp(x, 0.0f, 1.0f) * 255.0f));
  };
  return (byte(c[3]) << 24) | (byte(c[0]) << 16) | (byte(c[1]) << 8) | byte(c[2]);
}

}  // namespace d3d9_test
