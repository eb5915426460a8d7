#pragma once
// What the Direct3D 11 and Direct3D 9 filter passes compute the same way
// for the movie frames' conversion and the resamplers: the shader file, the
// constant values and the tap quad. Each back end keeps its device calls
// and where the values go.

#include "library/graphics/filter/RzImageFilter.h"
#include "library/graphics/filter/d3d11/RzImageFilterD3D11_Choice.h"

namespace RuZiv {

// The rectangle a pass reads of its source (left, top, right, bottom, in
// its texels): the request's source rectangle in the first pass; in a
// later one the previous pass's result, which lies at the destination
// position.
void ImageFilter_PassReadRect(const ImageFilterRun* run, int* out);

// The luminance/chroma conversion's file: with or without a separate
// chroma graph, alpha from the half-size plane (the _RRA kinds) or not.
const char* ImageFilter_Y2uvFile(int kind, bool withUvGraph);

// Register 0 of the conversion: the chroma image's share of its texture
// over the luminance image's (across, down), half the luminance image's
// share across, half the chroma image's share across; register 1: 1 where
// the luminance (x) or the chroma graph (y) keeps its values in its first
// channels (ImageFilter_PlaneKeepsChannels), else 0. Written only where
// the shader reads them (a chroma graph or an alpha plane); answers
// whether they were.
bool ImageFilter_Y2uvConstants(const ImageFilterRun* run, ObjectHandle uvGraph, D3D11FilterConstants* out);

// Floats per corner of a pass's own quad (the resamplers', the Gauss edge
// fill's): x, y, z, rhw, colour bits and eight coordinate pairs.
inline constexpr int kImageFilterQuadVertexFloats = 21;

// The resampling quad over (0, 0)-(width, height), each corner moved by
// `cornerShift` pixels at depth z, its coordinate pairs the base 0 or 1
// moved by the resampler's taps: Bicubic's two columns of four rows,
// Lanczos3's six rows, in texels of a texW x texH texture.
void ImageFilter_ResampleQuad(bool bicubic, int width, int height, int texW, int texH, float cornerShift, float z,
                              float* out);

// The Gauss edge fill's quad over the pixels `fill` (left, top, right,
// bottom), each corner moved by `cornerShift` pixels: coordinate pair 0
// runs across the source texels `row` (left, top, right, bottom: one row)
// and stays at that row's centre height, so that the pass across drawn
// with it repeats its result for that row on every row of the quad.
void ImageFilter_GaussEdgeQuad(const int* row, const int* fill, int texW, int texH, float cornerShift, float* out);

}  // namespace RuZiv
