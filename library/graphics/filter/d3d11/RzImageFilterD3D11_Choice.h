#pragma once
// The Direct3D 11 filter passes' decisions that need no device: which
// pixel shader file a kind draws with, what it writes into the filter
// constants, which texture a pass reads and draws into, and where in the
// table of kept work textures a size lives.

#include <cstdint>
#include <string>

namespace RuZiv {

// ---- Filter constants -----------------------------------------------------------

inline constexpr int kD3D11FilterRegisterCount = 80;

// A kind's writes into the filter constant buffer: registers not marked
// written keep what an earlier kind left there.
struct D3D11FilterConstants {
  float c[kD3D11FilterRegisterCount][4];
  bool written[kD3D11FilterRegisterCount];

  void Set(int reg, float x, float y, float z, float w);
};

// The luma weights several kinds read from their first register.
inline constexpr float kD3D11FilterLuma[4] = {0.299f, 0.587f, 0.114f, 0.0f};

// ---- Shader files and constants by kind -----------------------------------------

// Kernel width 8, 16 or 32 (anything else: 8). weights: the 16 kernel
// weights. Pass 0 blurs across, pass 1 down; other passes write no
// offsets and no bounds. texW, texH: the source texture's size; readRect:
// the rectangle the pass reads of it (left, top, right, bottom).
std::string D3D11Filter_GaussFile(int pixelWidth);
void D3D11Filter_GaussConstants(const float* weights, int passIndex, int texW, int texH, const int* readRect,
                                D3D11FilterConstants* out);

// The register after the blur's taps (c12; c21 on Direct3D 9): where the
// taps may read, the centres of the first and the last texel of the
// rectangle the pass reads (left, top, right, bottom) in coordinates of a
// texW x texH texture. A tap clamped there reads the edge texel, as the
// CPU repeats the edge pixel: nothing outside the rectangle is read (not
// the rest of a larger texture, nor what lies beside the rectangle).
void D3D11Filter_GaussBounds(const int* readRect, int texW, int texH, float* out);

// After the blur's first pass: the source's last row of the rectangle
// (x1, y1, x2, y2), which that pass blurs once more over every target row
// below the drawn area (drawn at destX, destY; target texture height
// textureHeight), so that the second pass reads the blurred last row as
// its edge there. False when the area reaches the texture's bottom.
// Rectangles are left, top, right, bottom.
bool D3D11Filter_GaussEdgeFill(const int* sourceRect, int destX, int destY, int textureHeight, int* fromRow,
                               int* toRect);

// Divisor 2, 4 or 8; any other divisor draws with the 2 file and writes no
// offsets.
std::string D3D11Filter_DownScaleFile(int divisor);
void D3D11Filter_DownScaleConstants(int divisor, int texW, int texH, D3D11FilterConstants* out);

std::string D3D11Filter_BrightClipFile(int cmpType, int useFill, int pma);
void D3D11Filter_BrightClipConstants(float clipBright, const float* fillColor, D3D11FilterConstants* out);

std::string D3D11Filter_BrightnessScaleFile(int pma);
void D3D11Filter_BrightnessScaleConstants(int minBright, int maxBright, D3D11FilterConstants* out);

// hueType 0 or 1; hue in sixths of the circle.
std::string D3D11Filter_HsbFile(int hueType, int pma);
void D3D11Filter_HsbConstants(float hue, float saturation, float bright, D3D11FilterConstants* out);

// All 0-1. The shader also reads max from c1.x: the input range it steps
// over is that of the whole bytes of min and max, which 1 / (max - min)
// alone does not give back exactly.
std::string D3D11Filter_LevelFile(int pma);
void D3D11Filter_LevelConstants(float min, float max, float afterMin, float afterMax, D3D11FilterConstants* out);

std::string D3D11Filter_GradientMapFile(int reverse, int pma);
void D3D11Filter_GradientMapConstants(D3D11FilterConstants* out);

// Blend kinds 0-33 except the channel mixes (1, 18): "" for those.
std::string D3D11Filter_BlendFile(int kind);
void D3D11Filter_BlendConstants(float blendParam, D3D11FilterConstants* out);

// ---- The channel mix's shader ---------------------------------------------------

struct D3D11RGBAMixChoice {
  enum Source : int { kGeneric, kTable, kFile };
  Source source;
  // kTable: the index into the precompiled table.
  int tableIndex;
  // kGeneric and kFile: the archive member.
  std::string file;
  // kFile: the slot within the mix files (PMA + 2 x (A + 4R) for one colour
  // channel copied to all three, PMA + 2A for the colour kept in order).
  int fileSlot;
  // The source and blend source trade places for the draw.
  bool exchange;
  // The selectors as finally used.
  int select[4];
};

D3D11RGBAMixChoice D3D11Filter_ChooseRGBAMix(int selectR, int selectG, int selectB, int selectA, int pma);
void D3D11Filter_RGBAMixConstants(const int* select, D3D11FilterConstants* out);

// ---- Work targets ---------------------------------------------------------------

// Power-of-two sizes up to 2^17 per side, two float forms and two slots.
inline constexpr int kD3D11WorkTextureSizeSteps = 18;
inline constexpr int kD3D11WorkTextureCount = 2 * kD3D11WorkTextureSizeSteps * kD3D11WorkTextureSizeSteps * 2;

// The smallest i with 2^i >= size (0 for 0 and 1).
int D3D11Filter_WorkSizeLog2(unsigned size);
// The table entry of a work texture; -1 beyond the table.
int D3D11Filter_WorkTextureEntry(unsigned width, unsigned height, int floatFlag, int slot);

// What the pass's target decision reads of the run.
struct D3D11WorkTargetFacts {
  bool sourceIsGraph;
  // The source graph is one division lying at texture position (0, 0).
  bool sourceIsPlainGraph;
  bool destinationIsScreen;
  bool destinationIsSource;
  // A graph destination that cannot be drawn into.
  bool destinationNotDrawable;
  int useWorkTarget;
  int passIndex;
  int passCount;
};

struct D3D11WorkTargetChoice {
  // -1: the run's destination itself; else the work slot drawn into.
  int targetSlot;
  // -1: the pass reads its source directly; else the work slot the source
  // graph is first gathered into.
  int gatherSlot;
};

D3D11WorkTargetChoice D3D11Filter_ChooseWorkTarget(const D3D11WorkTargetFacts& facts);

}  // namespace RuZiv
