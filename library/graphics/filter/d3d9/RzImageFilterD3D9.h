#pragma once
// The image filters on Direct3D 9: each kind draws pre-transformed quads
// with its pixel shader from the Direct3D 9 filter archive, selected as
// the front end's user pixel shader, its constants in area 1 of the
// shader-constant cache. The same shader programs, variant rules,
// constants and work-target logic as on Direct3D 11 (filter/d3d11);
// Begin saves the device state for the whole run and End restores it.
//
// Every run draws through a work target: the device is never asked to
// read and write one texture, so a filter of a graph onto itself draws
// into work slot 1 and the runner copies the result back. A shadow map is
// read and drawn into in place; one filtered onto itself is read through
// a copy.
//
// Kind functions: 0, or -1 without a device or when their shader cannot be
// made; a pass whose handles do not resolve draws nothing and still counts
// as done.

#include <array>
#include <cstdint>

#include "library/core/handles/RzHandle.h"
#include "library/graphics/filter/RzImageFilter.h"

namespace d3d9 {
struct IDirect3DSurface9;
}

namespace RuZiv {

// ---- Run -------------------------------------------------------------------------

inline constexpr int kD3D9FilterRenderTargets = 8;

struct D3D9FilterSavedState {
  d3d9::IDirect3DSurface9* renderTargets[kD3D9FilterRenderTargets];
  // A reference held from Begin to End.
  d3d9::IDirect3DSurface9* depthStencil;
  int blend1Mode;
  int blend1Param;
  int blend2Mode;
  int blend2Param;
  int zEnable;
  int filterMode;
  int fog;
  int lighting;
  // The back end's alpha-test override (function, reference).
  int alphaTestFunction;
  int alphaTestReference;
};
extern D3D9FilterSavedState g_D3D9FilterSavedState;

// Pass count and work-target use of the run, the scene begun and the state
// saved. 0.
int ImageFilter_D3D9_Begin(ImageFilterRun* run, const ImageFilterParams* params);
// The state of Begin put back. 0.
int ImageFilter_D3D9_End();
void ImageFilter_D3D9_SaveState(D3D9FilterSavedState* state, int blendOntoTarget);
void ImageFilter_D3D9_RestoreState(D3D9FilterSavedState* state);

// ---- Work textures and targets ----------------------------------------------------

// By float flag, 32-bit-float flag, log2 width, log2 height (0-17 each)
// and slot.
inline constexpr int kD3D9WorkTextureSizeSteps = 18;
inline constexpr int kD3D9WorkTextureCount =
    2 * 2 * kD3D9WorkTextureSizeSteps * kD3D9WorkTextureSizeSteps * 2;
extern std::array<ObjectHandle, kD3D9WorkTextureCount> g_D3D9FilterWorkTextures;

// The table entry of a work texture; -1 beyond the table.
int ImageFilter_D3D9_WorkTextureEntry(unsigned width, unsigned height, int floatFlag, int floatBits,
                                      int slot);
// A drawable graph of at least width x height (power-of-two sides); float
// ones have four channels of floatBits (16 or 32). -1 (logged) on failure.
ObjectHandle ImageFilter_D3D9_GetWorkTexture(unsigned width, unsigned height, int floatFlag, int floatBits,
                                             int slot);
// Decides the pass's target (*target) and, when the source must first be
// gathered, replaces *source with the gathered work texture. 0 or -1.
int ImageFilter_D3D9_GetWorkTarget(ImageFilterRun* run, ObjectHandle* source, ObjectHandle* target);

// ---- Shaders and passes ---------------------------------------------------------

// The archive member `file` made a shader of `kind` (kShaderKind*), or -1.
ObjectHandle ImageFilter_D3D9_LoadShader(const char* file, int kind);

// What a kind call changes of the front end's user-shader selection.
struct FilterShaderSelection {
  ObjectHandle vertexShader;
  ObjectHandle pixelShader;
  ObjectHandle textures[8];
  int textureCount;
};
void ImageFilter_D3D9_SaveShaderSelection(FilterShaderSelection* selection, int textureCount);
void ImageFilter_D3D9_RestoreShaderSelection(const FilterShaderSelection* selection);

// One pass: SourceRect of Source drawn at DestPos into Destination with
// the selected user pixel shader; divisor shrinks the drawn rectangle;
// vertices (null: a plain rectangle) are four 21-float corners (x, y, z,
// rhw, colour bits, eight coordinate pairs). 0, or -1 when a handle does
// not resolve.
int ImageFilter_D3D9_DrawPass(int divisor, const ImageFilterRun* run, const float* vertices);

// ---- Kinds ------------------------------------------------------------------------

int ImageFilter_D3D9_Mono(ImageFilterRun* run, float cb, float cr);
int ImageFilter_D3D9_Gauss(ImageFilterRun* run, int kernelWidth, float power, const float* weights);
int ImageFilter_D3D9_DownScale(ImageFilterRun* run, int divisor);
int ImageFilter_D3D9_BrightClip(ImageFilterRun* run, int cmpType, float clipBright, int useFill,
                                const float* fillColor, int pma);
int ImageFilter_D3D9_BrightnessScale(ImageFilterRun* run, int minBright, int maxBright, int pma);
int ImageFilter_D3D9_Hsb(ImageFilterRun* run, int hueType, float hueSixths, float saturation, float bright,
                         int pma);
int ImageFilter_D3D9_Invert(ImageFilterRun* run, int pma);
int ImageFilter_D3D9_Level(ImageFilterRun* run, float min, float max, float gamma, float afterMin,
                           float afterMax, int pma);
int ImageFilter_D3D9_TwoColor(ImageFilterRun* run, float threshold, const float* lowColor,
                              const float* highColor, int pma);
int ImageFilter_D3D9_GradientMap(ImageFilterRun* run, ObjectHandle gradientGraph, int reverse, int pma);
int ImageFilter_D3D9_Replacement(ImageFilterRun* run, std::uint32_t target, std::uint32_t replacement,
                                 int pma);
int ImageFilter_D3D9_PremultipliedAlpha(ImageFilterRun* run);
int ImageFilter_D3D9_InterpolatedAlpha(ImageFilterRun* run);
int ImageFilter_D3D9_Y2uvToRgb(ImageFilterRun* run, ObjectHandle uvGraph);
int ImageFilter_D3D9_Bicubic(ImageFilterRun* run, int destWidth, int destHeight);
int ImageFilter_D3D9_Lanczos3(ImageFilterRun* run, int destWidth, int destHeight);
int ImageFilter_D3D9_BlendBasic(ImageFilterRun* run, int pma);
int ImageFilter_D3D9_BlendRGBAMix(ImageFilterRun* run, int selectR, int selectG, int selectB, int selectA,
                                  int pma);
// What the occlusion and float-scale hooks answer on this API: nothing drawn.
int Stub_ReturnZero();

}  // namespace RuZiv
