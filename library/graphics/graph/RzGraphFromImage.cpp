// Graphs made to fit a base image: the store chosen from the image's
// format (palette, channels, block compression, mips), then the transfer.

#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/graph/RzGraphCreate.h"

namespace RuZiv {

namespace {

// Turns decoded base images into the pixels of a graph. Graphics_Graph_CreateFromBaseImages works
// on copies of the image descriptors: a reload writes into the existing store of the same size,
// while a first load has Graphics_Graph_FillFromBaseImages derive creation parameters from the
// image's format and make the store. Both paths end in Graphics_Graph_TransferBaseImage, which
// must come after the store exists. Graphics_Graph_CreateFromBaseImage wraps this with a new
// handle and a default request.
constexpr int kCubeFaces = 6;
constexpr int kPalette4BitEntries = 16;

// Any one of the three signs is enough: a four-channel format counts as having alpha even when its
// mask and width are both 0.
bool HasAlpha(const BaseImage* image) {
  return image->format.alphaMask != 0 || image->format.alphaWidth != 0 || image->format.channelCount == 4;
}

bool SameSize(const BaseImage* a, const BaseImage* b) { return a->width == b->width && a->height == b->height; }

// One byte per pixel is not enough: the masks must be the plain 8-bit red, green and blue layout,
// and a separate alpha image rules a palette out. The last term refuses images with alpha only
// while drawing is not on hardware.
bool IsPaletteImage(const BaseImage* image, const BaseImage* alphaImage, const GraphCreateParams& params) {
  const ColorFormat& f = image->format;
  return f.kind == 0 && f.channelCount == 0 && f.bytesPerPixel == 1 && f.redMask == 0xFF0000 &&
         f.greenMask == 0xFF00 && f.blueMask == 0xFF && alphaImage == nullptr &&
         params.noPaletteTexture == 0 && !(!Graphics_DrawsOnHardware() && HasAlpha(image));
}

// A highestPaletteIndex of 0 or 255 is not relied on; the index then comes from
// BaseImage_PaletteMaxIndex. With 4-bit support, a highest index of 15 gives 4 bits and 16 gives
// 8.
int PaletteBits(const BaseImage* image) {
  if (g_GraphicsState.textureCaps.palette4Bit == 0 || image->format.colorBits != 8) return 8;
  const int field = image->format.highestPaletteIndex;
  const int used = field != 0 && field != 255 ? field : BaseImage_PaletteMaxIndex(image);
  return used < kPalette4BitEntries ? 4 : 8;
}

}  // namespace

// Makes the store only; the pixels are still to be transferred by the caller when this returns 0.
// Images of different sizes are refused before anything is created.
int Graphics_Graph_FillFromBaseImages(const GraphCreateParams* params, ObjectHandle handle, const BaseImage* image,
                                      const BaseImage* alphaImage, int ignored, int noWait) {
  if (g_GraphicsState.initialised == 0 || image == nullptr) return -1;
  if (noWait == 0) Graphics_WaitWhileInactive();
  if (alphaImage != nullptr && !SameSize(image, alphaImage)) return -1;
  // The format-dependent changes below go into a copy, so the caller's parameters stay as they
  // were.
  GraphCreateParams p = *params;
  if (image->cubeFlag == kCubeFaces) p.cubeMap = 1;
  const bool palette = IsPaletteImage(image, alphaImage, p);
  const int paletteBits = palette ? PaletteBits(image) : 0;
  const ColorFormat& f = image->format;
  // Both values must be set for the image to override the requested channel layout. A float image
  // with 4 channels of 16 bits gives channelBits 16 and then fills either the drawable fields or
  // the plain ones, never both.
  if (f.channelCount != 0 && f.bitsPerChannel != 0) {
    p.channelBits = f.bitsPerChannel;
    if (p.drawable != 0) {
      p.drawableFloat = f.isFloat;
      p.drawableChannelCount = f.channelCount;
    } else {
      p.floatChannels = f.isFloat;
      p.channelCount = f.channelCount;
    }
  }
  const int alpha = HasAlpha(image) || alphaImage != nullptr ? 1 : 0;
  // A mipCount of 5 is passed on as 5; 1 or less becomes -1, the value
  // Graphics_TextureRequest_Fill reads as "take the count from the parameters".
  return Graphics_Graph_CreateStore(&p, handle, image->width, image->height, ignored, alpha, palette ? 1 : 0,
                                    paletteBits, f.kind, image->mipCount > 1 ? image->mipCount : -1, noWait);
}

int Graphics_Graph_CreateFromBaseImages(const GraphLoadRequest* request, int reload, ObjectHandle handle,
                                        const BaseImage* image, const BaseImage* alphaImage, int ignored, int noWait) {
  if (image == nullptr) return -1;
  BaseImage bled{};
  const bool bleeding = reload == 0 && request->bleedEdges != 0 && request->noKeying == 0;
  if (bleeding) {
    if (Graphics_BaseImage_BleedEdges(image, request->create.transparentColor, &bled) < 0) return -1;
    // From here on the image is the local bled copy, which has to outlive the transfer and is
    // released at the end.
    image = &bled;
  }
  // Only the descriptor is copied, and the pixels stay shared. The mask update therefore never
  // touches the caller's format.
  BaseImage colour = *image;
  ColorFormat_UpdateUnusedMask(&colour.format);
  BaseImage alpha{};
  if (alphaImage != nullptr) {
    alpha = *alphaImage;
    ColorFormat_UpdateUnusedMask(&alpha.format);
  }
  const BaseImage* alphaUsed = alphaImage != nullptr ? &alpha : nullptr;
  const int keying = request->noKeying == 0 ? 1 : 0;
  int result = -1;
  if (reload != 0) {
    GraphHandleData* graph = Graphics_Graph_Lookup(handle, noWait);
    // A reload never resizes: without an original, or with another width or height, the result
    // stays -1 and the graph keeps its pixels.
    if (graph != nullptr && graph->original != nullptr && graph->width == colour.width &&
        graph->height == colour.height && (alphaUsed == nullptr || SameSize(&colour, alphaUsed))) {
      if (request->keyFromTopLeft != 0) graph->original->transparentColor = Graphics_BaseImage_TopLeftColour(&colour);
      Graphics_Graph_TransferBaseImage(&colour, alphaUsed, 0, 0, handle, keying, noWait);
      result = 0;
    }
  } else {
    // The key colour is set in a copy of the creation parameters, so a colour taken from this
    // image does not stay in the request.
    GraphCreateParams params = request->create;
    if (request->keyFromTopLeft != 0) params.transparentColor = Graphics_BaseImage_TopLeftColour(&colour);
    result = Graphics_Graph_FillFromBaseImages(&params, handle, &colour, alphaUsed, ignored, noWait);
    if (result == 0) Graphics_Graph_TransferBaseImage(&colour, alphaUsed, 0, 0, handle, keying, noWait);
  }
  if (bleeding) BaseImage_Release(&bled);
  return result;
}

std::uint32_t Graphics_BaseImage_TopLeftColour(const BaseImage* image) {
  BaseImage copy = *image;
  // Block-compressed pixels cannot be read singly, so the copy is decoded first; if that fails the
  // colour is 0, black. Red 255, green 0 and blue 255 give 0xFF00FF.
  if (copy.format.kind != 0 && BaseImage_DecodeDxt(&copy, 0) < 0) return 0;
  int red = 0;
  int green = 0;
  int blue = 0;
  BaseImage_GetPixel(&copy, 0, 0, &red, &green, &blue, nullptr);
  // Only a decode gives the copy pixels of its own. Otherwise they are still the caller's, and
  // releasing them here would free the caller's image.
  if (copy.pixels != image->pixels) BaseImage_Release(&copy);
  return static_cast<std::uint32_t>(red) << 16 | static_cast<std::uint32_t>(green) << 8 |
         static_cast<std::uint32_t>(blue);
}

ObjectHandle Graphics_Graph_CreateFromBaseImage(const BaseImage* image, const BaseImage* alphaImage, int ignored,
                                                int noWait) {
  if (noWait == 0) Graphics_WaitWhileInactive();
  const ObjectHandle handle = Handle_Create(kHandleType_Graph, noWait != 0 ? 1 : 0, -1);
  if (handle < 0) return -1;
  GraphLoadRequest request;
  Graphics_GraphLoadRequest_Init(&request);
  const int result = Graphics_Graph_CreateFromBaseImages(&request, 0, handle, image, alphaImage, ignored, noWait);
  // A failed fill ends the handle along with the call, so the caller gets -1 and has nothing to
  // delete.
  Handle_EndCallCount(handle, noWait, result < 0);
  return result < 0 ? -1 : handle;
}

}  // namespace RuZiv
