// Image files loaded straight into DIB sections (the window's region is
// made from one).

#include "library/core/memory/RzMemory.h"
#include "library/image/loading/RzImageLoad.h"
#include "library/image/savers/RzImageBitmap.h"

namespace RuZiv {

// Loads an image as a bitmap header and a separate pixel block, then hands both to CreateDIBGraph.
// The loader is passed mirror 0 because CreateDIBGraph receives the mirror flag, so mirroring is
// not asked for twice.
gdi::HBITMAP BaseImage_LoadToDib(const char16_t* path, const void* fileImage, std::int32_t fileImageSize,
                                 int fromMemory, int mirror, ColorFormat* format) {
  gdi::BITMAPINFO* header = nullptr;
  void* bits = nullptr;
  if (BaseImage_LoadWithDefaults(path, fileImage, fileImageSize, fromMemory, 1, 0, 0, nullptr, &header, &bits) !=
      0) {
    return nullptr;
  }
  gdi::HBITMAP section = CreateDIBGraph(header, bits, mirror, format);
  // Both blocks are freed here whatever CreateDIBGraph returned.
  Memory_Free(header);
  Memory_Free(bits);
  return section;
}

gdi::HBITMAP BaseImage_LoadFileToDib(const char16_t* path, int mirror, ColorFormat* format) {
  return BaseImage_LoadToDib(path, nullptr, 0, 0, mirror, format);
}

}  // namespace RuZiv
