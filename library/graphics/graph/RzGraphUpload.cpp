#include "library/graphics/graph/RzGraphUpload.h"

#include <algorithm>

#include "library/graphics/graph/RzGraphTiling.h"

namespace RuZiv {

namespace {

bool Inside(const win32::RECT& r, const BaseImage* image) {
  return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= image->width &&
         r.bottom <= image->height;
}

bool PlainImage(const BaseImage* image) { return image != nullptr && image->pixels != nullptr && image->format.kind == 0; }
// A back end may take block-compressed pixels as they are when its texture
// has their format; it was asked before (CheckBlockCompressedConvert).
bool WritableImage(const BaseImage* image) {
  return image != nullptr && image->pixels != nullptr && image->format.kind <= 7;
}

}  // namespace

int Graphics_GraphUpload_ForEachPiece(const GraphImageTransfer* t, const GraphUploadPiece& piece) {
  const GraphHandleData* graph = t->graph;
  GraphOriginalImage* original = graph->original;
  const BaseImage* image = t->image;
  if (!WritableImage(image)) return -1;
  const BaseImage* alpha = t->alphaImage;
  if (alpha != nullptr && (!PlainImage(alpha) || alpha->width != image->width || alpha->height != image->height)) {
    return -1;
  }
  std::int64_t width = t->source.right - t->source.left;
  std::int64_t height = t->source.bottom - t->source.top;
  std::int64_t x = t->destX;
  std::int64_t y = t->destY;
  if (t->intoOriginal == 0) {
    width = std::min<std::int64_t>(width, graph->width - x);
    height = std::min<std::int64_t>(height, graph->height - y);
    x += graph->x;
    y += graph->y;
  }
  if (width <= 0 || height <= 0) return 0;
  // A transfer with a source offset names the rest of the image from the
  // offset on; only what lands in the graph must lie inside the image.
  const win32::RECT used{t->source.left, t->source.top, static_cast<int>(t->source.left + width),
                         static_cast<int>(t->source.top + height)};
  if (!Inside(used, image)) return -1;
  if (x < 0 || y < 0 || x + width > original->width || y + height > original->height) return -1;
  GraphTextureTile* tiles = Graph_Tiles(original);
  for (int i = 0; i < original->store.hardware.tileCount; ++i) {
    win32::RECT inTile{};
    win32::RECT inSource{};
    if (Graphics_Tile_ClipRect(&tiles[i], t->source.left, t->source.top, static_cast<int>(width),
                               static_cast<int>(height), static_cast<int>(x), static_cast<int>(y), &inTile, &inSource,
                               0) < 0) {
      continue;
    }
    if (piece(&tiles[i], inTile, inSource) < 0) return -1;
  }
  return 0;
}

int Graphics_GraphUpload_Convert(const GraphImageTransfer* t, const ColorFormat* format, const win32::RECT& inSource,
                                 std::uint8_t* pixels, int pitch) {
  const BaseImage* image = t->image;
  const BaseImage* alpha = t->alphaImage;
  const ImageRect rect{inSource.left, inSource.top, inSource.right, inSource.bottom};
  // A blend graph's weight is read as the texel's alpha by the fixed-function
  // wipe and mask programs: the rule image's red (its brightness) goes there.
  return BaseImage_ConvertRect(pixels, pitch, format, image->pixels, image->pitch, &image->format,
                               alpha != nullptr ? alpha->pixels : nullptr, alpha != nullptr ? alpha->pitch : 0,
                               alpha != nullptr ? &alpha->format : nullptr, 0, 0, &rect, t->keying,
                               t->graph->original->transparentColor, 0, t->blendGraph != 0 ? 1 : 0, 0) < 0
             ? -1
             : 0;
}

}  // namespace RuZiv
