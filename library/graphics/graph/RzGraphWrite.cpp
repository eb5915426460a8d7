// Writing pixels into a graph: the one routine every transfer ends in,
// tile by tile on hardware and into the memory image on the software path.

#include <algorithm>
#include <cstdint>

#include "library/core/log/RzLog.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/graph/RzGraphCreate.h"

namespace RuZiv {

namespace {

bool IsBlockKind(int kind) { return kind >= 1 && kind <= 7; }
// The addition is done in 64 bits so it cannot overflow. Negative values also round upwards: -3
// gives 0.
int RoundUp4(int value) { return static_cast<int>((static_cast<std::int64_t>(value) + 3) & ~std::int64_t{3}); }

// A descriptor of the caller's image that this write may decode into a
// buffer of its own, released with the descriptor.
class ImageForWrite {
 public:
  // A null image is accepted and stays null in get(), which lets the optional alpha image use the
  // same class. Block-compressed pixels come in 4 x 4 blocks, so a 5 x 5 image is described as 8 x
  // 8, matching the rounding of the source rectangle in Graphics_Graph_WriteImageRect.
  explicit ImageForWrite(const BaseImage* image) : present_(image != nullptr) {
    if (!present_) return;
    image_ = *image;
    if (IsBlockKind(image_.format.kind)) {
      image_.width = RoundUp4(image_.width);
      image_.height = RoundUp4(image_.height);
    }
  }
  ~ImageForWrite() {
    // Pixels are released when Decode made them; otherwise they still belong to the caller.
    if (decoded_) BaseImage_Release(&image_);
  }
  // Copying is ruled out because two objects would release the same decoded pixels.
  ImageForWrite(const ImageForWrite&) = delete;
  ImageForWrite& operator=(const ImageForWrite&) = delete;

  const BaseImage* get() const { return present_ ? &image_ : nullptr; }
  bool IsBlockCompressed() const { return present_ && IsBlockKind(image_.format.kind); }
  // Expands the block-compressed pixels into a copy; false on failure.
  bool Decode() {
    if (BaseImage_DecodeDxt(&image_, 0) < 0) return false;
    // Set after success, so a failed decode is not followed by a release in the destructor.
    decoded_ = true;
    return true;
  }

 private:
  bool present_;
  bool decoded_ = false;
  BaseImage image_{};
};

// The software path expands block-compressed colour pixels; on hardware the back end decides
// whether its texture can take them as they are. A compressed alpha image is expanded on both
// paths, since the shared upload code accepts plain alpha images alone.
bool DecodeIfNeeded(GraphOriginalImage* original, ImageForWrite* image, ImageForWrite* alpha) {
  bool decodeImage = image->IsBlockCompressed();
  if (original->request.hardware != 0 && decodeImage) {
    int mustDecompress = 0;
    int second = 0;
    Graphics_Hardware_CheckBlockCompressedConvert(original, image->get(), &mustDecompress,
                                                  image->get()->format.kind, &second);
    decodeImage = mustDecompress != 0;
  }
  // The alpha image is not decoded once the colour image has failed.
  const bool ok = (!decodeImage || image->Decode()) && (!alpha->IsBlockCompressed() || alpha->Decode());
  if (!ok) Log_Add(u"標準イメージ用のメモリ確保に失敗しました\n");
  return ok;
}

// A palette memory image keys out the palette entry of the transparent
// colour: the first that matches.
void FindTransparentIndex(GraphOriginalImage* original) {
  MemImgShared* shared = original->store.software.shared;
  // Images without a palette keep the packed colour they were created with.
  if (shared == nullptr || shared->paletteFlag == 0 || shared->palette == nullptr) return;
  const std::uint32_t colour = original->transparentColor & 0xFFFFFF;
  const bool wide = shared->kind == kMemImgKind32;
  // 16-bit palettes hold packed colours, so the transparent colour is packed the same way before
  // comparing.
  const std::uint32_t packed16 = ColorFormat_PackColor(MemImgColorFormat(kMemImgKind16, 0, 0),
                                                       static_cast<int>(colour >> 16), static_cast<int>((colour >> 8) & 0xFF),
                                                       static_cast<int>(colour & 0xFF), 255) & 0xFFFF;
  // Index 0 remains when no entry matches.
  shared->transparentValue = 0;
  for (int i = 0; i < kPaletteEntries; ++i) {
    const std::uint8_t* e = shared->palette + (wide ? 4 * i : 2 * i);
    // Entries are assembled low byte first. In a 32-bit palette the bytes 00 80 FF give 0xFF8000,
    // and the fourth byte is left out of the comparison.
    const std::uint32_t entry = wide ? (static_cast<std::uint32_t>(e[0]) | static_cast<std::uint32_t>(e[1]) << 8 |
                                        static_cast<std::uint32_t>(e[2]) << 16)
                                     : (static_cast<std::uint32_t>(e[0]) | static_cast<std::uint32_t>(e[1]) << 8);
    if (entry == (wide ? colour : packed16)) {
      shared->transparentValue = static_cast<std::uint32_t>(i);
      return;
    }
  }
}

// Clips the transfer at the right and bottom, places it in the original's coordinates and converts
// it into the memory image. Having nothing left after clipping counts as success.
int WriteSoftware(GraphHandleData* graph, const win32::RECT& source, int destX, int destY, const BaseImage* image,
                  const BaseImage* alpha, int keying, int intoOriginal) {
  GraphOriginalImage* original = graph->original;
  MEMIMG* store = &original->store.software;
  std::int64_t width = source.right - source.left;
  std::int64_t height = source.bottom - source.top;
  std::int64_t x = destX;
  std::int64_t y = destY;
  // The destination counts from the original's corner here, and from the graph's corner otherwise.
  if (intoOriginal != 0) {
    width = std::min<std::int64_t>(width, store->width - x);
    height = std::min<std::int64_t>(height, store->height - y);
  } else {
    // Clipped in graph coordinates before the shift. For a graph at x 100 with width 50, destX 30
    // and a source width of 40 leave 20 pixels, written from x 130 on; this keeps the write from
    // running past the graph's right edge.
    width = std::min<std::int64_t>(width, graph->width - x);
    height = std::min<std::int64_t>(height, graph->height - y);
    x += graph->x;
    y += graph->y;
  }
  if (width <= 0 || height <= 0) return 0;
  // Tested after the shift, so it is the position in the original that must not be negative.
  if (x < 0 || y < 0) return -1;
  if (MemImgFromBaseImage(image, alpha, store, source.left, source.top, static_cast<int>(width),
                          static_cast<int>(height), static_cast<int>(x), static_cast<int>(y), keying) < 0) {
    return -1;
  }
  // The index depends on the palette as it stands after the write, so it is searched for again
  // each time.
  FindTransparentIndex(original);
  return 0;
}

}  // namespace

// Checks the inputs, widens the rectangle to whole blocks, decodes where needed and then hands
// over to the back end or the memory image. The graph's view is not rebuilt, as the pixels change
// but not the rectangle.
int Graphics_Graph_WriteImageRect(int left, int top, int right, int bottom, int destX, int destY, ObjectHandle handle,
                                  const BaseImage* image, const BaseImage* alphaImage, int blendGraph, int keying,
                                  int intoOriginal, int noWait) {
  if (g_GraphicsState.initialised == 0 || image == nullptr) return -1;
  GraphHandleData* graph = Graphics_Graph_Lookup(handle, noWait);
  if (graph == nullptr || graph->original == nullptr) return -1;
  GraphOriginalImage* original = graph->original;
  ImageForWrite colour(image);
  ImageForWrite alpha(alphaImage);
  // A cube map graph takes cube images and a normal graph takes normal ones. A mismatch fails even
  // when the rectangle is empty.
  if ((original->request.cubeMap != 0) != (image->cubeFlag != 0)) return -1;
  // Done before decoding, while the descriptor still shows the compressed kind. A rectangle of 0
  // to 5 becomes 0 to 8.
  if (colour.IsBlockCompressed()) {
    left = RoundUp4(left);
    top = RoundUp4(top);
    right = RoundUp4(right);
    bottom = RoundUp4(bottom);
  }
  // An empty or reversed rectangle is a successful write of nothing; the difference is taken in 64
  // bits.
  if (static_cast<std::int64_t>(right) - left < 1 || static_cast<std::int64_t>(bottom) - top < 1) return 0;
  if (!DecodeIfNeeded(original, &colour, &alpha)) return -1;

  const win32::RECT source{left, top, right, bottom};
  if (original->request.hardware != 0) {
    // The transfer points at descriptors on this stack frame, and decoded pixels are released on
    // return, so it is valid for the duration of the call.
    const GraphImageTransfer transfer{source,      destX,    destY,  handle,       graph, colour.get(),
                                      alpha.get(), blendGraph, keying, intoOriginal, noWait};
    return Graphics_Hardware_BltBmpOrBaseImageToGraph3(&transfer) < 0 ? -1 : 0;
  }
  return WriteSoftware(graph, source, destX, destY, colour.get(), alpha.get(), keying, intoOriginal);
}

// Writes the image from (srcX, srcY) on to the graph's top left. The rectangle keeps the full
// image size and may pass the image's edge, as clipping to the graph cuts it: a 640 wide image
// with srcX 100 names 100 to 740, and a graph 540 wide reduces that to 100 to 640.
int Graphics_Graph_TransferBaseImage(const BaseImage* image, const BaseImage* alphaImage, int srcX, int srcY,
                                     ObjectHandle handle, int keying, int noWait) {
  GraphHandleData* graph = Graphics_Graph_Lookup(handle, noWait);
  if (graph == nullptr || graph->original == nullptr || image == nullptr) return -1;
  const std::int64_t right = std::int64_t{srcX} + image->width;
  const std::int64_t bottom = std::int64_t{srcY} + image->height;
  if (right > INT32_MAX || bottom > INT32_MAX) return -1;
  // The offset is kept in integers and floats, which must agree. It is stored before the write and
  // remains if the write fails.
  graph->sourceOffsetX = srcX;
  graph->sourceOffsetY = srcY;
  graph->sourceOffsetXF = static_cast<float>(srcX);
  graph->sourceOffsetYF = static_cast<float>(srcY);
  return Graphics_Graph_WriteImageRect(srcX, srcY, static_cast<int>(right), static_cast<int>(bottom), 0, 0, handle,
                                       image, alphaImage, graph->original->request.blendGraph, keying, 0, noWait);
}

// Writes part of an image to a place in the graph. The stored offset is source minus destination,
// so with left 50 and destX 20 graph column p comes from image column p + 30.
int Graphics_Graph_TransferBaseImageRect(const BaseImage* image, const BaseImage* alphaImage, int left, int top,
                                         int right, int bottom, int destX, int destY, ObjectHandle handle, int keying,
                                         int noWait) {
  GraphHandleData* graph = Graphics_Graph_Lookup(handle, noWait);
  if (graph == nullptr || graph->original == nullptr) return -1;
  const std::int64_t offsetX = std::int64_t{left} - destX;
  const std::int64_t offsetY = std::int64_t{top} - destY;
  // The difference of two ints can need 33 bits, so it is checked before being narrowed.
  if (offsetX < INT32_MIN || offsetX > INT32_MAX || offsetY < INT32_MIN || offsetY > INT32_MAX) return -1;
  graph->sourceOffsetX = static_cast<int>(offsetX);
  graph->sourceOffsetY = static_cast<int>(offsetY);
  graph->sourceOffsetXF = static_cast<float>(offsetX);
  graph->sourceOffsetYF = static_cast<float>(offsetY);
  return Graphics_Graph_WriteImageRect(left, top, right, bottom, destX, destY, handle, image, alphaImage,
                                       graph->original->request.blendGraph, keying, 0, noWait);
}

}  // namespace RuZiv
