#pragma once
// What a graph keeps of the image it was filled from, so that its pixels
// can be written again after the device loses its textures: the absolute
// file name, a copy of the file image (and alpha file image) from memory,
// or copies of the base images. One allocation, the kept data after the
// fields; the parts of a divided image and derived graphs share it by
// reference count.

#include <cstdint>

#include "library/graphics/graph/RzGraphRecord.h"
#include "library/image/base/RzBaseImage.h"
#include "platform/gdi/types.h"

namespace RuZiv {

struct GraphKeptSource {
  char16_t* fileName;
  BaseImage* image;
  BaseImage* alphaImage;
  void* fileImage;
  std::int32_t fileImageSize;
  void* alphaFileImage;
  std::int32_t alphaFileImageSize;
  std::int32_t flipHorizontal;
  std::int32_t loadOption;
  std::int32_t noKeying;
  std::int32_t referenceCount;
};

// The sources a graph may keep; exactly one of fileName, fileImage and
// image is read (in that order). A colour bitmap, when given, is described
// as base images in bitmapFormat and takes the place of image and
// alphaImage.
struct GraphSourceToKeep {
  const char16_t* fileName;
  const void* fileImage;
  std::int32_t fileImageSize;
  const void* alphaFileImage;
  std::int32_t alphaFileImageSize;
  const BaseImage* image;
  const BaseImage* alphaImage;
  const ColorFormat* bitmapFormat;
  gdi::HBITMAP bitmap;
  gdi::HBITMAP alphaBitmap;
  std::int32_t flipHorizontal;
  std::int32_t loadOption;
  std::int32_t noKeying;
};

// Replaces the graph's kept source with a copy of `source`, or, when
// shareHandle names a live graph, with a share of that graph's. Nothing
// is kept while *doNotKeep is set. 0, or -1 when the graph is invalid or
// memory is short (logged; the graph then keeps nothing).
int Graphics_Graph_KeepSource(const std::int32_t* doNotKeep, ObjectHandle handle, const GraphSourceToKeep* source,
                              ObjectHandle shareHandle, int noWait);
// Keeps only a file name, under the current do-not-keep switch.
int Graphics_Graph_KeepFileSource(ObjectHandle handle, const char16_t* fileName, int flipHorizontal, int loadOption,
                                  int noKeying, ObjectHandle shareHandle, int noWait);
// One share of the record less; freed with the last.
void Graphics_KeptSource_Release(GraphKeptSource* source);

}  // namespace RuZiv
