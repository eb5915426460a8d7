// Transfers from Windows bitmaps (or base images) into existing graphs;
// the whole-graph transfer keeps its source for the restore.

#include "library/core/winapi/RzWinApi.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphKeptSource.h"
#include "library/graphics/graph/RzGraphParams.h"

namespace RuZiv {

// Turns either a pair of bitmaps or a pair of base images into one kind of source, hands it to the
// base-image transfer and, for whole-graph transfers, records where the pixels came from. A bitmap
// is described without copying: the base image points into the bitmap's own memory, so the bitmap
// must stay alive while the description is used. The source is recorded only after the transfer
// has returned 0, so a failed call leaves nothing recorded here. Rectangle transfers take the same
// describing step but skip the recording.
bool Graphics_Bitmap_Describe(gdi::HBITMAP bitmap, const ColorFormat* format, BaseImage* image) {
  *image = BaseImage{};
  if (bitmap == nullptr || format == nullptr) return false;
  WinApi_EnsureBound();
  if (g_WinApi.GetObjectW == nullptr) return false;
  gdi::BITMAP info{};
  // bmBits is null for a bitmap whose pixels the process cannot address directly, such as a
  // device-dependent one. All these exits leave the blank image set at the top.
  if (g_WinApi.GetObjectW(bitmap, sizeof(info), &info) == 0 || info.bmBits == nullptr || info.bmWidth <= 0 ||
      info.bmHeight == 0) {
    return false;
  }
  image->format = *format;
  image->width = info.bmWidth;
  // The height is taken without its sign: -480 gives 480 rows.
  image->height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
  // Rounds the row length up to a multiple of 4: 10 bytes become 12, while 12 stay 12.
  image->pitch = (info.bmWidthBytes + 3) & ~3;
  image->pixels = static_cast<std::uint8_t*>(info.bmBits);
  return true;
}

namespace {

// Runs `transfer` with the bitmaps described, or with the base images.
template <typename Transfer>
int WithSources(const ColorFormat* format, gdi::HBITMAP bitmap, gdi::HBITMAP alphaBitmap, int useBitmap,
                const BaseImage* image, const BaseImage* alphaImage, Transfer transfer) {
  // The base images pass through unchecked, null ones included; `transfer` has to cope with them.
  if (useBitmap == 0) return transfer(image, alphaImage);
  BaseImage colour{};
  BaseImage alpha{};
  if (!Graphics_Bitmap_Describe(bitmap, format, &colour)) return -1;
  const bool hasAlpha = alphaBitmap != nullptr;
  // An alpha bitmap that cannot be described fails the whole call before any pixel is written,
  // rather than going on with colour alone.
  if (hasAlpha && !Graphics_Bitmap_Describe(alphaBitmap, format, &alpha)) return -1;
  // Both descriptions are locals, so `transfer` may use the pointers only until it returns.
  return transfer(&colour, hasAlpha ? &alpha : nullptr);
}

// Keeps the source of a successful transfer (unless sources are not kept).
int KeepTransferred(int result, ObjectHandle handle, GraphSourceToKeep* keep, int noWait) {
  if (result != 0) return result;
  keep->noKeying = g_GraphicsState.graphCreate.noKeying;
  // The result of keeping the source is not passed on: the 0 below says that the pixels were
  // transferred.
  Graphics_Graph_KeepSource(&g_GraphicsState.graphCreate.noKeepSource, handle, keep, -1, noWait);
  return 0;
}

}  // namespace

int Graphics_Graph_TransferBaseImageKept(const BaseImage* image, const BaseImage* alphaImage, int srcX, int srcY,
                                         ObjectHandle handle, int noWait) {
  const int result = Graphics_Graph_TransferBaseImage(image, alphaImage, srcX, srcY, handle,
                                                      Graphics_GetGraphCreateOptionB(), noWait);
  GraphSourceToKeep keep{};
  keep.image = image;
  keep.alphaImage = alphaImage;
  return KeepTransferred(result, handle, &keep, noWait);
}

// A successful transfer keeps the bitmaps (or base images) as the graph's
// source, so the graph is written again after a device loss.
int Graphics_Graph_TransferBitmap(const ColorFormat* format, gdi::HBITMAP bitmap, gdi::HBITMAP alphaBitmap,
                                  int useBitmap, const BaseImage* image, const BaseImage* alphaImage, int srcX,
                                  int srcY, ObjectHandle handle) {
  // From here on the source is a bitmap, so WithSources below takes its describing branch.
  if (useBitmap == 0) return Graphics_Graph_TransferBaseImageKept(image, alphaImage, srcX, srcY, handle, 0);
  const int result = WithSources(format, bitmap, alphaBitmap, useBitmap, image, alphaImage,
                                 [&](const BaseImage* colour, const BaseImage* alpha) {
                                   return Graphics_Graph_TransferBaseImage(colour, alpha, srcX, srcY, handle,
                                                                           Graphics_GetGraphCreateOptionB(), 0);
                                 });
  // The handles and the format pointer are recorded, not the described images, which ended with
  // WithSources.
  GraphSourceToKeep keep{};
  keep.bitmapFormat = format;
  keep.bitmap = bitmap;
  keep.alphaBitmap = alphaBitmap;
  return KeepTransferred(result, handle, &keep, 0);
}

int Graphics_Graph_TransferBitmapRect(const ColorFormat* format, gdi::HBITMAP bitmap, gdi::HBITMAP alphaBitmap,
                                      int useBitmap, const BaseImage* image, const BaseImage* alphaImage, int left,
                                      int top, int right, int bottom, int destX, int destY, ObjectHandle handle) {
  return WithSources(format, bitmap, alphaBitmap, useBitmap, image, alphaImage,
                     [&](const BaseImage* colour, const BaseImage* alpha) {
                       return Graphics_Graph_TransferBaseImageRect(colour, alpha, left, top, right, bottom, destX,
                                                                   destY, handle, Graphics_GetGraphCreateOptionB(), 0);
                     });
}

}  // namespace RuZiv
