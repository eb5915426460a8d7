#pragma once
// The image filters on Direct3D 11: each kind draws one textured quad per
// pass through the transfer pass with its pixel shader from the filter
// archive. The runner's hardware hooks call these while Direct3D 11 is the
// active API.
//
// Work targets: a pass never reads and writes one texture. A graph split
// over several textures, or lying inside a bigger one, is first gathered
// into a work texture whose pixels line up with the graph's; multi-pass
// kinds alternate between work slot 0 and the destination. Work textures
// are drawable graphs of power-of-two size, made on first use and kept.
//
// Kind functions: 0, or -1 without a device or when their shader cannot be
// made; a pass whose handles do not resolve draws nothing and still counts
// as done.

#include <array>
#include <cstdint>

#include "library/core/handles/RzHandle.h"
#include "library/graphics/filter/RzImageFilter.h"
#include "library/graphics/filter/d3d11/RzImageFilterD3D11_Choice.h"

namespace RuZiv {

// Graph handles by float flag, log2 width, log2 height and slot; a value
// that is no live graph counts as empty.
extern std::array<ObjectHandle, kD3D11WorkTextureCount> g_D3D11FilterWorkTextures;

// A drawable graph of at least width x height (power-of-two sides), or -1
// (logged).
ObjectHandle ImageFilter_D3D11_GetWorkTexture(unsigned width, unsigned height, int floatFlag, int slot);
// The archive member `file` made a shader of `kind` (kShaderKind*), or -1.
ObjectHandle ImageFilter_D3D11_LoadShader(const char* file, int kind);

// Decides the pass's target (*target) and, when the source must first be
// gathered, replaces *source with the gathered work texture. 0 or -1.
int ImageFilter_D3D11_GetWorkTarget(ImageFilterRun* run, ObjectHandle* source, ObjectHandle* target);

// One pass: the run's SourceRect of Source drawn at DestPos into
// Destination with the pixel shader. divisor shrinks the target rectangle
// (DownScale); extraGraph (-1 none) is the second texture of a filter, its
// depth texture when extraUsesDepth; vertices (null: a plain rectangle)
// are four 21-float corners; thirdGraph (-1 none) is sampled at slot 2,
// wrapped when thirdWraps. 0, or -1 when a handle does not resolve.
int ImageFilter_D3D11_DrawPass(const ImageFilterRun* run, ObjectHandle shader, int bilinear, int divisor,
                               ObjectHandle extraGraph, int extraUsesDepth, const float* vertices,
                               ObjectHandle thirdGraph, int thirdWraps);

// ---- Kinds ------------------------------------------------------------------------

int ImageFilter_D3D11_Mono(ImageFilterRun* run, float cb, float cr);
int ImageFilter_D3D11_Gauss(ImageFilterRun* run, int kernelWidth, float power, const float* weights);
int ImageFilter_D3D11_DownScale(ImageFilterRun* run, int divisor);
int ImageFilter_D3D11_BrightClip(ImageFilterRun* run, int cmpType, float clipBright, int useFill,
                                 const float* fillColor, int pma);
int ImageFilter_D3D11_BrightnessScale(ImageFilterRun* run, int minBright, int maxBright, int pma);
int ImageFilter_D3D11_Hsb(ImageFilterRun* run, int hueType, float hueSixths, float saturation, float bright, int pma);
int ImageFilter_D3D11_Invert(ImageFilterRun* run, int pma);
int ImageFilter_D3D11_Level(ImageFilterRun* run, float min, float max, float gamma, float afterMin, float afterMax,
                            int pma);
int ImageFilter_D3D11_TwoColor(ImageFilterRun* run, float threshold, const float* lowColor, const float* highColor,
                               int pma);
int ImageFilter_D3D11_GradientMap(ImageFilterRun* run, ObjectHandle gradientGraph, int reverse, int pma);
int ImageFilter_D3D11_Replacement(ImageFilterRun* run, std::uint32_t target, std::uint32_t replacement, int pma);
int ImageFilter_D3D11_PremultipliedAlpha(ImageFilterRun* run);
int ImageFilter_D3D11_InterpolatedAlpha(ImageFilterRun* run);
int ImageFilter_D3D11_Y2uvToRgb(ImageFilterRun* run, ObjectHandle uvGraph);
int ImageFilter_D3D11_Bicubic(ImageFilterRun* run, int destWidth, int destHeight);
int ImageFilter_D3D11_Lanczos3(ImageFilterRun* run, int destWidth, int destHeight);
int ImageFilter_D3D11_SSAO(ImageFilterRun* run, ObjectHandle depthGraph, float v0, float v1, float v2, float v3,
                           int occlusionColor, float power, ObjectHandle secondGraph);
int ImageFilter_D3D11_FloatColorScale(ImageFilterRun* run, const float* scaleA, const float* scaleB);
int ImageFilter_D3D11_BlendBasic(ImageFilterRun* run, int pma);
int ImageFilter_D3D11_BlendRGBAMix(ImageFilterRun* run, int selectR, int selectG, int selectB, int selectA, int pma);

}  // namespace RuZiv
