/*
 * Turns a filter's kind and parameters into plain data for a Direct3D 11 pass: a shader file name,
 * a set of constant registers, and the slots of the work textures. No function here keeps state
 * between calls. A kind function typically takes the file name, loads the shader, has a zeroed
 * D3D11FilterConstants filled here, uploads it and draws. The channel mix has a fixed order: the
 * choice comes first, because it may renumber the selectors that its constants are then written
 * from.
 */
#include "library/graphics/filter/d3d11/RzImageFilterD3D11_Choice.h"

namespace RuZiv {

namespace {

const char* PmaSuffix(int pma) { return pma != 0 ? "_PMA" : ""; }

// Offsets in pixels as texture coordinates, two taps per register from
// `first`.
void WriteTaps(const float (*taps)[2], int count, int first, int texW, int texH, D3D11FilterConstants* out) {
  const float w = static_cast<float>(texW);
  const float h = static_cast<float>(texH);
  // With an odd count the last register gets zeros in z and w; a count of 0 writes no register at
  // all.
  for (int i = 0; i < count; i += 2) {
    const float x2 = i + 1 < count ? taps[i + 1][0] / w : 0.0f;
    const float y2 = i + 1 < count ? taps[i + 1][1] / h : 0.0f;
    out->Set(first + i / 2, taps[i][0] / w, taps[i][1] / h, x2, y2);
  }
}

// Indexed by blend mode, so the order must follow the numbering of the kinds. Entry 1 is empty
// because that mode is the channel mix, which picks its shader elsewhere.
constexpr const char* kBlendNames[17] = {
    "Normal",  "",        "Multiple",  "Difference", "Add",       "Screen",         "Overlay",     "Dodge",
    "Burn",    "Darken",  "Lighten",   "SoftLight",  "HardLight", "Exclusion",      "Normal_AlphaCh",
    "Add_AlphaCh", "Multiple_AOnly"};

constexpr char kChannelLetters[4] = {'R', 'G', 'B', 'A'};

bool InRange(int v, int low, int high) { return v >= low && v <= high; }

}  // namespace

// reg is not checked here, so callers must stay within 0 to kD3D11FilterRegisterCount - 1.
void D3D11FilterConstants::Set(int reg, float x, float y, float z, float w) {
  c[reg][0] = x;
  c[reg][1] = y;
  c[reg][2] = z;
  c[reg][3] = w;
  written[reg] = true;
}

std::string D3D11Filter_GaussFile(int pixelWidth) {
  switch (pixelWidth) {
    case 16: return "Gauss_16Pixel_PS.pso";
    case 32: return "Gauss_32Pixel_PS.pso";
    default: return "Gauss_08Pixel_PS.pso";
  }
}

void D3D11Filter_GaussConstants(const float* weights, int passIndex, int texW, int texH, const int* readRect,
                                D3D11FilterConstants* out) {
  // The weights go out for every pass, four to a register in c0-c3, even when the pass index stops
  // the function before the offsets.
  for (int r = 0; r < 4; ++r) out->Set(r, weights[4 * r], weights[4 * r + 1], weights[4 * r + 2], weights[4 * r + 3]);
  if (passIndex != 0 && passIndex != 1) return;
  // Each tap after the centre lies half-way between the two texels it
  // stands for (2i - 1 and 2i), so that bilinear sampling averages them.
  float taps[16][2];
  for (int i = 0; i < 16; ++i) {
    // The centre needs its own case, since the formula would give -0.5 for it. Tap 1 lands at 1.5,
    // between texels 1 and 2, and tap 15 at 29.5, so the kernel reaches 30 texels to one side.
    const float k = i == 0 ? 0.0f : 2.0f * static_cast<float>(i) - 0.5f;
    taps[i][0] = passIndex == 0 ? k : 0.0f;
    taps[i][1] = passIndex == 1 ? k : 0.0f;
  }
  // Sixteen taps at two per register fill c4 to c11, which leaves c12 as the next free register
  // for the bounds.
  WriteTaps(taps, 16, 4, texW, texH, out);
  float bounds[4];
  D3D11Filter_GaussBounds(readRect, texW, texH, bounds);
  out->Set(12, bounds[0], bounds[1], bounds[2], bounds[3]);
}

void D3D11Filter_GaussBounds(const int* readRect, int texW, int texH, float* out) {
  const float w = static_cast<float>(texW);
  const float h = static_cast<float>(texH);
  // The right and bottom edges are exclusive, hence plus a half on one side and minus a half on
  // the other. Columns 0 to 100 of a 128 wide texture give 0.5/128 and 99.5/128; a rectangle one
  // texel wide gives the same value twice.
  out[0] = (static_cast<float>(readRect[0]) + 0.5f) / w;
  out[1] = (static_cast<float>(readRect[1]) + 0.5f) / h;
  out[2] = (static_cast<float>(readRect[2]) - 0.5f) / w;
  out[3] = (static_cast<float>(readRect[3]) - 0.5f) / h;
}

bool D3D11Filter_GaussEdgeFill(const int* sourceRect, int destX, int destY, int textureHeight, int* fromRow,
                               int* toRect) {
  const int w = sourceRect[2] - sourceRect[0];
  const int h = sourceRect[3] - sourceRect[1];
  // On false both output rectangles stay unwritten. Otherwise, a source rectangle from 0 to 100
  // drawn at destY 0 into a texture 128 high gives row 99-100 as the origin and rows 100-128 as
  // the area to fill.
  if (destY + h == textureHeight) return false;
  fromRow[0] = sourceRect[0];
  fromRow[1] = sourceRect[3] - 1;
  fromRow[2] = sourceRect[2];
  fromRow[3] = sourceRect[3];
  toRect[0] = destX;
  toRect[1] = destY + h;
  toRect[2] = destX + w;
  toRect[3] = textureHeight;
  return true;
}

std::string D3D11Filter_DownScaleFile(int divisor) {
  return divisor == 4 ? "DownScaleX4.pso" : divisor == 8 ? "DownScaleX8.pso" : "DownScaleX2.pso";
}

void D3D11Filter_DownScaleConstants(int divisor, int texW, int texH, D3D11FilterConstants* out) {
  // Each tap sits where four texels meet, so one bilinear read averages
  // a 2 x 2 block of the shrunk square.
  float taps[16][2];
  int count = 0;
  if (divisor == 2) {
    taps[count][0] = 0;
    taps[count++][1] = 0;
  } else if (divisor == 4 || divisor == 8) {
    // Steps of 2 keep the 2 x 2 blocks from overlapping. Divisor 4 uses offsets -1 and 1, so 4
    // taps cover 16 texels; divisor 8 uses -3, -1, 1 and 3, so 16 taps cover 64.
    const int reach = divisor == 4 ? 1 : 3;
    for (int y = -reach; y <= reach; y += 2) {
      for (int x = -reach; x <= reach; x += 2) {
        taps[count][0] = static_cast<float>(x);
        taps[count++][1] = static_cast<float>(y);
      }
    }
  }
  WriteTaps(taps, count, 0, texW, texH, out);
}

std::string D3D11Filter_BrightClipFile(int cmpType, int useFill, int pma) {
  // Only the exact values matter here: useFill must be 1 to pick the fill shader, and every
  // cmpType other than 5 picks Less.
  return std::string("BrightClip") + (useFill == 1 ? "Fill" : "") + (cmpType == 5 ? "Greater" : "Less") +
         PmaSuffix(pma) + ".pso";
}

void D3D11Filter_BrightClipConstants(float clipBright, const float* fillColor, D3D11FilterConstants* out) {
  out->Set(0, clipBright, clipBright, clipBright, clipBright);
  out->Set(1, kD3D11FilterLuma[0], kD3D11FilterLuma[1], kD3D11FilterLuma[2], kD3D11FilterLuma[3]);
  // Without a fill colour register 2 is not marked as written.
  if (fillColor != nullptr) out->Set(2, fillColor[0], fillColor[1], fillColor[2], fillColor[3]);
}

std::string D3D11Filter_BrightnessScaleFile(int pma) { return std::string("BrightnessScale") + PmaSuffix(pma) + ".pso"; }

void D3D11Filter_BrightnessScaleConstants(int minBright, int maxBright, D3D11FilterConstants* out) {
  // y stretches the kept range to full scale: 55 and 205 give 255 / 150 = 1.7.
  out->Set(0, static_cast<float>(minBright) / 255.0f, 255.0f / static_cast<float>(maxBright - minBright), 0, 0);
}

std::string D3D11Filter_HsbFile(int hueType, int pma) {
  return std::string("Hsb_HSB_") + (hueType != 0 ? "HLOCK" : "BASE") + PmaSuffix(pma) + ".pso";
}

void D3D11Filter_HsbConstants(float hue, float saturation, float bright, D3D11FilterConstants* out) {
  // Only a positive saturation is scaled: 0.5 becomes 2.5, while -0.5 passes through unchanged.
  out->Set(0, hue, saturation > 0 ? 5 * saturation : saturation, bright, 0);
  out->Set(1, 0.5f, 0.5f, 0.5f, 0.5f);
  out->Set(2, 1, 1, 1, 1);
}

std::string D3D11Filter_LevelFile(int pma) { return std::string("Level") + PmaSuffix(pma) + ".pso"; }

void D3D11Filter_LevelConstants(float min, float max, float afterMin, float afterMax, D3D11FilterConstants* out) {
  out->Set(0, min, 1.0f / (max - min), afterMin, afterMax);
  out->Set(1, max, 0, 0, 0);
}

std::string D3D11Filter_GradientMapFile(int reverse, int pma) {
  return std::string("GradientMap") + (reverse != 0 ? "Rev" : "") + PmaSuffix(pma) + ".pso";
}

void D3D11Filter_GradientMapConstants(D3D11FilterConstants* out) {
  out->Set(0, kD3D11FilterLuma[0], kD3D11FilterLuma[1], kD3D11FilterLuma[2], kD3D11FilterLuma[3]);
}

std::string D3D11Filter_BlendFile(int kind) {
  if (kind < 0 || kind > 33) return "";
  // Kinds 17-33 repeat modes 0-16 in premultiplied form, so the kind alone decides the suffix:
  // kind 19 is mode 2 and gives BasBF_Multiple_PMA.pso.
  const int mode = kind >= 17 ? kind - 17 : kind;
  if (mode == 1) return "";
  return std::string("BasBF_") + kBlendNames[mode] + PmaSuffix(kind >= 17 ? 1 : 0) + ".pso";
}

void D3D11Filter_BlendConstants(float blendParam, D3D11FilterConstants* out) {
  out->Set(0, blendParam, blendParam, blendParam, blendParam);
}

D3D11RGBAMixChoice D3D11Filter_ChooseRGBAMix(int selectR, int selectG, int selectB, int selectA, int pma) {
  D3D11RGBAMixChoice choice{D3D11RGBAMixChoice::kGeneric, -1, "", -1, false, {selectR, selectG, selectB, selectA}};
  // An alias, not a copy: each renumbering below changes choice.select, which the caller then
  // writes into the constants.
  int* s = choice.select;
  const auto generic = [&] {
    choice.source = D3D11RGBAMixChoice::kGeneric;
    choice.file = std::string("RGBAMix_Base") + PmaSuffix(pma) + ".pso";
    return choice;
  };
  const auto all = [&](int low, int high) {
    for (int i = 0; i < 4; ++i)
      if (!InRange(s[i], low, high)) return false;
    return true;
  };
  for (int i = 0; i < 4; ++i)
    if (InRange(s[i], 8, 15)) return generic();
  // All four channels come from the blend image, so exchanging the images lets the table serve
  // this case too: 4, 5, 6, 7 becomes 0, 1, 2, 3.
  if (all(4, 7)) {
    choice.exchange = true;
    for (int i = 0; i < 4; ++i) s[i] -= 4;
  }
  if (all(0, 3)) {
    choice.source = D3D11RGBAMixChoice::kTable;
    // The selectors are base-4 digits with pma as the lowest bit, so 0, 1, 2, 3 gives 2 * 27 = 54,
    // or 55 with pma 1. pma is added as it is and must be 0 or 1.
    choice.tableIndex = pma + 2 * (64 * s[0] + 16 * s[1] + 4 * s[2] + s[3]);
    return choice;
  }
  const auto file = [&] {
    choice.source = D3D11RGBAMixChoice::kFile;
    // Needs colour selectors of 0-3 and an alpha selector of 4-7, which callers ensure first; 0,
    // 0, 0, 7 names RGBAMix_SRSRSRBA.
    choice.file = std::string("RGBAMix_S") + kChannelLetters[s[0]] + "S" + kChannelLetters[s[1]] + "S" +
                  kChannelLetters[s[2]] + "B" + kChannelLetters[s[3] - 4] + PmaSuffix(pma) + ".pso";
  };
  // One colour channel copied to all three.
  if (s[0] == s[1] && s[1] == s[2] && InRange(s[0], 0, 7) && s[0] != 3 && s[0] != 7) {
    // The files take colour from the source only, so a blend channel is renumbered along with the
    // exchange: 5, 5, 5, 2 becomes 1, 1, 1, 6.
    if (s[0] >= 4) {
      choice.exchange = true;
      s[0] -= 4;
      s[1] -= 4;
      s[2] -= 4;
      s[3] += 4;
    }
    // Alpha from the same image as the colour was already handled by the table, so this catches
    // only alpha selectors outside 0-15.
    if (!InRange(s[3], 4, 7)) return generic();
    file();
    choice.fileSlot = pma + 2 * (s[3] + 4 * s[0]);
    return choice;
  }
  // The colour kept in order from one image, the alpha from the other.
  const bool sourceColour = s[0] == 0 && s[1] == 1 && s[2] == 2 && InRange(s[3], 4, 7);
  const bool blendColour = s[0] == 4 && s[1] == 5 && s[2] == 6 && InRange(s[3], 0, 3);
  if (sourceColour || blendColour) {
    // The mirrored case: 4, 5, 6, 3 becomes 0, 1, 2, 7 with the images exchanged.
    if (blendColour) {
      choice.exchange = true;
      s[0] = 0;
      s[1] = 1;
      s[2] = 2;
      s[3] += 4;
    }
    file();
    choice.fileSlot = pma + 2 * s[3];
    return choice;
  }
  return generic();
}

void D3D11Filter_RGBAMixConstants(const int* select, D3D11FilterConstants* out) {
  // The added half keeps a selector clear of whole-number boundaries: 3 is sent as 3.5, which
  // still truncates to 3 after a small rounding error.
  out->Set(0, static_cast<float>(select[0]) + 0.5f, static_cast<float>(select[1]) + 0.5f,
           static_cast<float>(select[2]) + 0.5f, static_cast<float>(select[3]) + 0.5f);
}

int D3D11Filter_WorkSizeLog2(unsigned size) {
  int log = 0;
  while (log < 32 && (static_cast<std::uint64_t>(1) << log) < size) ++log;
  return log;
}

int D3D11Filter_WorkTextureEntry(unsigned width, unsigned height, int floatFlag, int slot) {
  const int logW = D3D11Filter_WorkSizeLog2(width);
  const int logH = D3D11Filter_WorkSizeLog2(height);
  if (logW >= kD3D11WorkTextureSizeSteps || logH >= kD3D11WorkTextureSizeSteps) return -1;
  if (floatFlag < 0 || floatFlag > 1 || slot < 0 || slot > 1) return -1;
  // A mixed-radix index: 1024 x 512 with flag 0 and slot 1 gives (10 * 18 + 9) * 2 + 1 = 379. The
  // largest, 1295, is the table's last entry.
  return ((floatFlag * kD3D11WorkTextureSizeSteps + logW) * kD3D11WorkTextureSizeSteps + logH) * 2 + slot;
}

// With useWorkTarget 1 and two passes, pass 0 draws into slot 0 and pass 1 into the destination;
// with three, only pass 1 uses slot 0.
D3D11WorkTargetChoice D3D11Filter_ChooseWorkTarget(const D3D11WorkTargetFacts& f) {
  const bool destUnusable =
      f.sourceIsGraph && !f.destinationIsScreen && (f.destinationIsSource || f.destinationNotDrawable);
  // Counted back from the last pass, every second pass draws into slot 0
  // and the others into the destination, so the last pass never uses it.
  const bool alternate = f.useWorkTarget == 1 && f.passIndex % 2 == f.passCount % 2;
  const bool gather = f.sourceIsGraph && f.passIndex == 0 && !f.sourceIsPlainGraph;
  D3D11WorkTargetChoice choice{-1, -1};
  if (destUnusable || alternate) choice.targetSlot = alternate ? 0 : 1;
  // Gathering takes the slot the pass does not draw into, so that the two never share a texture.
  if (gather) choice.gatherSlot = choice.targetSlot < 0 ? 0 : 1 - choice.targetSlot;
  return choice;
}

}  // namespace RuZiv
