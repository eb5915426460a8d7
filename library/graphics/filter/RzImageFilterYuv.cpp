// The CPU form of the movie frames' luminance/chroma to RGB conversion
// (kinds 13-16), in 15-bit fixed point. The source graph holds Y in each
// pixel's first byte; the chroma graph holds U and V in its first two
// bytes, one chroma pixel per block of luminance pixels; a graph of 8-bit
// channels (a movie's plane graph) holds them in its first channels. The
// "_RRA" kinds read a source twice as wide as the picture whose right half
// holds the alpha as luminance.

#include <algorithm>

#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/filter/RzImageFilterKinds.h"
#include "library/graphics/filter/RzImageFilter_Pixels.h"

namespace RuZiv {

namespace {

// 1.772, 0.344, 0.714 and 1.402 in units of 1/32768.
constexpr int kBlueFromU = 58064;
constexpr int kGreenFromU = 11272;
constexpr int kGreenFromV = 23396;
constexpr int kRedFromV = 45940;

std::uint8_t ClampFixed15(int sum) {
  return static_cast<std::uint8_t>(sum < 0 ? 0 : sum > 255 * 32768 ? 255 : sum >> 15);
}

std::uint8_t RedOf(int y, int v) { return ClampFixed15(y * 32768 + (v - 128) * kRedFromV); }

// How many luminance pixels one chroma pixel spans along an axis whose
// full length is `full`: 1, 2 or 4 (the runner allows nothing else).
int BlockSpan(int plane, int full) { return plane == full ? 1 : plane == full / 2 ? 2 : 4; }

bool HasAlphaHalf(int kind) { return kind == kImageFilter_Y2uv2ToRgb_RRA || kind == kImageFilter_Y2uv1ToRgb_RRA; }

// The byte of a 32-bit work pixel that holds a plane's first value: red
// for a graph of channels, blue for a colour graph.
int FirstValueByte(bool keepsChannels) { return keepsChannels ? 2 : 0; }

// Converts the work images; `origin` is the source rectangle's top-left in
// the source graph, whose full size the chroma blocks are measured against.
void ConvertPixels(ImageFilterRun* run, const BaseImage& chroma, bool chromaChannels, int fullWidth,
                   int fullHeight, const int* origin, bool alphaHalf) {
  const int spanX = BlockSpan(chroma.width, fullWidth);
  const int spanY = BlockSpan(chroma.height, fullHeight);
  const int alphaOffset = 4 * (fullWidth / 2);
  const int lumaByte = FirstValueByte(ImageFilter_PlaneKeepsChannels(run->sourceGraph));
  const int uByte = FirstValueByte(chromaChannels);
  for (int y = 0; y < run->workHeight; ++y) {
    const std::uint8_t* luma = run->sourceImage.pixels + static_cast<std::int64_t>(y) * run->sourceImage.pitch;
    std::uint8_t* out = run->destImage.pixels + static_cast<std::int64_t>(y) * run->destImage.pitch;
    // An odd full size leaves the last row or column past the plane's last
    // whole block: it takes the plane's edge.
    const int chromaY = std::min((origin[1] + y) / spanY, chroma.height - 1);
    const std::uint8_t* chromaRow = chroma.pixels + static_cast<std::int64_t>(chromaY) * chroma.pitch;
    for (int x = 0; x < run->workWidth; ++x) {
      const std::uint8_t* uv = chromaRow + 4 * std::min((origin[0] + x) / spanX, chroma.width - 1);
      const int u = uv[uByte] - 128;
      const int v = uv[1] - 128;
      const int y32 = luma[4 * x + lumaByte] * 32768;
      std::uint8_t* p = out + 4 * x;
      p[0] = ClampFixed15(y32 + u * kBlueFromU);
      p[1] = ClampFixed15(y32 - u * kGreenFromU - v * kGreenFromV);
      p[2] = ClampFixed15(y32 + v * kRedFromV);
      p[3] = alphaHalf ? RedOf(luma[4 * x + alphaOffset + lumaByte], uv[1]) : 255;
    }
  }
}

}  // namespace

bool ImageFilter_PlaneKeepsChannels(const GraphHandleData* graph) {
  return graph != nullptr && graph->original != nullptr && graph->original->request.channelCount != 0;
}

int ImageFilter_Y2uvToRgb(ImageFilterRun* run, ObjectHandle uvGraph) {
  if (FilterOnDevice()) {
    ImageFilter_Hardware_Y2uvToRgb(run, uvGraph);
    return 0;
  }
  int fullWidth = 0;
  int fullHeight = 0;
  if (Graphics_Graph_QuerySize(run->source, &fullWidth, &fullHeight) < 0) return -1;
  const bool alphaHalf = HasAlphaHalf(run->kind);
  const int* rect = run->sourceRect;
  if (alphaHalf) {
    // The picture is exactly the left half; the right half is read with it.
    if (rect[0] != 0 || rect[1] != 0 || rect[2] != fullWidth / 2 || rect[3] != fullHeight) return -1;
    const int whole[4] = {0, 0, fullWidth, fullHeight};
    if (ImageFilter_Begin(whole, fullWidth / 2, fullHeight, run, 1) < 0) return -1;
  } else if (ImageFilter_Begin(nullptr, -1, -1, run, 1) < 0) {
    return -1;
  }
  BaseImage chroma{};
  if (ImageFilter_GetSourceImage(uvGraph, &chroma, nullptr) < 0) {
    ImageFilter_Abandon(run);
    return -1;
  }
  ConvertPixels(run, chroma, ImageFilter_PlaneKeepsChannels(Graphics_Graph_Lookup(uvGraph)), fullWidth,
                fullHeight, rect, alphaHalf);
  BaseImage_Release(&chroma);
  return ImageFilter_End(run);
}

}  // namespace RuZiv
