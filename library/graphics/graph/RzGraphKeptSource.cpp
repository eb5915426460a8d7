// Keeping a graph's source: one allocation per record, sized in a first
// pass and filled in a second, so a record is freed with one call.

#include "library/graphics/graph/RzGraphKeptSource.h"

#include <cstring>

#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"
#include "library/file/streams/RzPath.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/graph/RzGraphCreate.h"

namespace RuZiv {

namespace {

// Stores with a graph a copy of what it was filled from. Graphics_Graph_KeepSource drops the
// graph's old record, then either takes a share of another graph's record or has one of the Keep
// functions build a new one. A record is a single block, the fields first and the copied data
// behind them, with its pointers leading into that same block. The reference count starts at 1 and
// rises with each graph that shares the record, and the last release frees the block.
constexpr int kFullNameUnits = 2048;

// Rounds up to a multiple of 16: 60 becomes 64, and 64 stays 64.
std::size_t AlignUp(std::size_t size) { return (size + 15) & ~std::size_t{15}; }

// The terminating zero is counted, so a two-letter name takes 6 bytes.
std::size_t TextBytes(const char16_t* text) {
  std::size_t units = 0;
  while (text[units] != 0) ++units;
  return (units + 1) * sizeof(char16_t);
}

// The space CopyImage uses, descriptor and pixels each rounded up; the two must change together. A
// null image takes 0 bytes, so an absent alpha image can simply be added in.
std::size_t ImageBytes(const BaseImage* image) {
  return image == nullptr ? 0 : AlignUp(sizeof(BaseImage)) + AlignUp(static_cast<std::size_t>(BaseImage_DataSize(image)));
}

// Copies the descriptor and its pixels to `at`; the copy's pixel pointer
// points at its copied pixels. Returns the bytes used.
std::size_t CopyImage(const BaseImage* image, unsigned char* at, BaseImage** out) {
  auto* copy = reinterpret_cast<BaseImage*>(at);
  std::memcpy(copy, image, sizeof(BaseImage));
  unsigned char* pixels = at + AlignUp(sizeof(BaseImage));
  const auto dataSize = static_cast<std::size_t>(BaseImage_DataSize(image));
  if (dataSize != 0) std::memcpy(pixels, image->pixels, dataSize);
  // The copied descriptor still holds the source's pixel pointer, which may not outlive this call,
  // so it is redirected into the block.
  copy->pixels = pixels;
  *out = copy;
  return ImageBytes(image);
}

GraphKeptSource* Allocate(std::size_t extra, const char* failureMessage) {
  auto* kept = static_cast<GraphKeptSource*>(Memory_Alloc(AlignUp(sizeof(GraphKeptSource)) + extra, __FILE__, __LINE__));
  if (kept == nullptr) {
    Log_AddShiftJis(failureMessage);
    return nullptr;
  }
  // Clears the fields but not the extra bytes, which the caller must fill. Pointers it does not
  // set stay null, and the reference count stays 0 until Graphics_Graph_KeepSource sets it.
  std::memset(kept, 0, sizeof(GraphKeptSource));
  return kept;
}

unsigned char* DataOf(GraphKeptSource* kept) {
  return reinterpret_cast<unsigned char*>(kept) + AlignUp(sizeof(GraphKeptSource));
}

GraphKeptSource* KeepFileName(const char16_t* fileName) {
  char16_t full[kFullNameUnits];
  // The absolute name still finds the file after the current directory changes. The buffer size is
  // passed in bytes, not in characters.
  Path_MakeFull(fileName, full, static_cast<int>(sizeof(full)), nullptr);
  const std::size_t bytes = TextBytes(full);
  GraphKeptSource* kept =
      Allocate(bytes, "転送する画像ファイルのファイル名を保存するメモリ領域の確保に失敗しました\n");
  if (kept == nullptr) return nullptr;
  kept->fileName = reinterpret_cast<char16_t*>(DataOf(kept));
  std::memcpy(kept->fileName, full, bytes);
  return kept;
}

// Negative sizes count as 0, and an alpha file without a positive size is left out with its
// pointer null. The files lie back to back: with 100 and 40 bytes, the alpha file starts at offset
// 100.
GraphKeptSource* KeepFileImage(const GraphSourceToKeep& s) {
  const std::size_t size = s.fileImageSize > 0 ? static_cast<std::size_t>(s.fileImageSize) : 0;
  const std::size_t alphaSize =
      s.alphaFileImage != nullptr && s.alphaFileImageSize > 0 ? static_cast<std::size_t>(s.alphaFileImageSize) : 0;
  GraphKeptSource* kept = Allocate(size + alphaSize, "転送する画像データを保存するメモリ領域の確保に失敗しました\n");
  if (kept == nullptr) return nullptr;
  unsigned char* data = DataOf(kept);
  kept->fileImage = data;
  kept->fileImageSize = static_cast<std::int32_t>(size);
  std::memcpy(data, s.fileImage, size);
  if (alphaSize != 0) {
    kept->alphaFileImage = data + size;
    kept->alphaFileImageSize = static_cast<std::int32_t>(alphaSize);
    std::memcpy(data + size, s.alphaFileImage, alphaSize);
  }
  return kept;
}

GraphKeptSource* KeepBaseImages(const GraphSourceToKeep& s) {
  GraphKeptSource* kept = Allocate(ImageBytes(s.image) + ImageBytes(s.alphaImage),
                                   "転送する基本イメージを保存するメモリ領域の確保に失敗しました\n");
  if (kept == nullptr) return nullptr;
  unsigned char* at = DataOf(kept);
  // Advancing by the returned size puts the alpha image right behind the colour image; 100 bytes
  // of pixels move it on by 112 plus the rounded descriptor.
  at += CopyImage(s.image, at, &kept->image);
  if (s.alphaImage != nullptr) CopyImage(s.alphaImage, at, &kept->alphaImage);
  return kept;
}

// The bitmaps count as the base images from here on; a colour bitmap
// without pixels leaves nothing to keep.
void DescribeBitmaps(GraphSourceToKeep* s, BaseImage* colour, BaseImage* alpha) {
  s->image = nullptr;
  s->alphaImage = nullptr;
  if (!Graphics_Bitmap_Describe(s->bitmap, s->bitmapFormat, colour)) return;
  s->image = colour;
  // An alpha bitmap that cannot be described is dropped, and the colour image is kept alone.
  if (s->alphaBitmap != nullptr && Graphics_Bitmap_Describe(s->alphaBitmap, s->bitmapFormat, alpha)) {
    s->alphaImage = alpha;
  }
}

}  // namespace

// The record may be gone after this call, so the holder must clear its own pointer.
void Graphics_KeptSource_Release(GraphKeptSource* source) {
  if (source == nullptr || --source->referenceCount > 0) return;
  Memory_Free(source);
}

int Graphics_Graph_KeepSource(const std::int32_t* doNotKeep, ObjectHandle handle, const GraphSourceToKeep* source,
                              ObjectHandle shareHandle, int noWait) {
  GraphHandleData* graph = Graphics_Graph_Lookup(handle, noWait);
  if (graph == nullptr) return -1;
  // A share handle that names no valid graph gives null here, and the source is then copied as if
  // no share had been asked for.
  GraphHandleData* share = shareHandle == -1 ? nullptr : Graphics_Graph_Lookup(shareHandle, noWait);
  // Comes before the do-not-keep test, so a graph refilled with keeping switched off does not hold
  // on to its earlier image.
  Graphics_KeptSource_Release(graph->keptSource);
  graph->keptSource = nullptr;
  if (doNotKeep != nullptr && *doNotKeep != 0) return 0;
  if (share != nullptr) {
    graph->keptSource = share->keptSource;
    // The other graph may itself keep nothing; this one then keeps nothing either, and the call
    // still succeeds.
    if (graph->keptSource != nullptr) ++graph->keptSource->referenceCount;
    return 0;
  }
  GraphSourceToKeep s = *source;
  // The descriptors made from bitmaps live here because s points at them until KeepBaseImages has
  // copied them.
  BaseImage bitmapImage{};
  BaseImage alphaBitmapImage{};
  if (s.bitmap != nullptr) DescribeBitmaps(&s, &bitmapImage, &alphaBitmapImage);
  GraphKeptSource* kept = nullptr;
  if (s.fileName != nullptr) {
    kept = KeepFileName(s.fileName);
  } else if (s.fileImage != nullptr) {
    kept = KeepFileImage(s);
  } else if (s.image != nullptr) {
    kept = KeepBaseImages(s);
  } else {
    // A source with nothing to keep is no failure.
    return 0;
  }
  if (kept == nullptr) return -1;
  kept->flipHorizontal = s.flipHorizontal;
  kept->loadOption = s.loadOption;
  kept->noKeying = s.noKeying;
  // The first share belongs to this graph.
  kept->referenceCount = 1;
  graph->keptSource = kept;
  return 0;
}

int Graphics_Graph_KeepFileSource(ObjectHandle handle, const char16_t* fileName, int flipHorizontal, int loadOption,
                                  int noKeying, ObjectHandle shareHandle, int noWait) {
  GraphSourceToKeep source{};
  source.fileName = fileName;
  source.flipHorizontal = flipHorizontal;
  source.loadOption = loadOption;
  source.noKeying = noKeying;
  // The switch is read at the time of the call, so changing it later does not affect records
  // already kept.
  const std::int32_t doNotKeep = g_GraphicsState.graphCreate.noKeepSource;
  return Graphics_Graph_KeepSource(&doNotKeep, handle, &source, shareHandle, noWait);
}

}  // namespace RuZiv
