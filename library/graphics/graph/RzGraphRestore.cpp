// The restore walk. Graphs cut from one source follow each other in the
// slots, so the images of the previous file or file image are reused
// while the next graph keeps the same one: a divided image is decoded once.

#include "library/graphics/graph/RzGraphRestore.h"

#include <cstring>

#include "library/core/handles/RzHandle.h"
#include "library/core/log/RzLog.h"
#include "library/core/system/RzSystem.h"
#include "library/graphics/RzGraphicsRoomHooks.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsLife.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphFormat.h"
#include "library/graphics/graph/RzGraphKeptSource.h"
#include "library/image/loading/RzImageLoad.h"

namespace RuZiv {

namespace {

// Block-compressed originals hold pixel formats 12-18 and are written
// whole, once for every graph on them.
constexpr int kFirstBlockFormat = 12;
constexpr int kLastBlockFormat = 18;

// Stops at the first difference or at the end of a, so the last comparison is true only when both
// texts ended together: "ab" against "abc" compares 0 with 'c' and gives false. Case matters.
bool SameText(const char16_t* a, const char16_t* b) {
  while (*a != 0 && *a == *b) ++a, ++b;
  return *a == *b;
}

// A null block equals only another null block, and the sizes are then ignored.
bool SameBytes(const void* a, int aSize, const void* b, int bSize) {
  if (a == nullptr || b == nullptr) return a == b;
  return aSize == bSize && std::memcmp(a, b, static_cast<std::size_t>(aSize)) == 0;
}

// The images decoded for the previous graph with an encoded source.
class DecodedImages {
 public:
  ~DecodedImages() { Release(); }

  // The kept source decoded (reused when it decodes to the same images);
  // false when it cannot be loaded.
  bool Load(const GraphKeptSource& kept) {
    // A failed load is remembered too: the next graph with the same source gets false at once
    // instead of trying the file again.
    if (from_ != nullptr && SameSource(*from_, kept)) return result_ >= 0;
    Release();
    // Only the address is kept, and the next Load reads through it, so the kept source must still
    // exist then.
    from_ = &kept;
    ImageLoadSettings settings;
    BaseImage_InitLoadSettings(&settings, 0);
    settings.premultiply = kept.loadOption;
    const bool fromName = kept.fileName != nullptr;
    result_ = BaseImage_LoadImageSource(&settings, kept.fileName, kept.fileImage, kept.fileImageSize,
                                        fromName ? 0 : 1, kept.alphaFileImage, kept.alphaFileImageSize,
                                        fromName ? kAlphaFromFileName : kAlphaFromMemory, &image_,
                                        fromName || kept.alphaFileImage != nullptr ? &alpha_ : nullptr,
                                        kept.flipHorizontal == 1 ? 1 : 0, kept.noKeying);
    return result_ >= 0;
  }
  const BaseImage* image() const { return &image_; }
  const BaseImage* alpha() const { return result_ == 0 ? &alpha_ : nullptr; }

  // Resetting the result makes a second call harmless, which Load and the destructor rely on.
  void Release() {
    if (result_ >= 0) BaseImage_Release(&image_);
    if (result_ == 0) BaseImage_Release(&alpha_);
    result_ = -1;
    from_ = nullptr;
  }

 private:
  static bool SameSource(const GraphKeptSource& a, const GraphKeptSource& b) {
    if (&a == &b) return true;
    if (a.flipHorizontal != b.flipHorizontal || a.loadOption != b.loadOption) return false;
    // As soon as either source has a file name, names alone decide; a named source never matches
    // one held in memory.
    if (a.fileName != nullptr || b.fileName != nullptr) {
      return a.fileName != nullptr && b.fileName != nullptr && SameText(a.fileName, b.fileName);
    }
    return SameBytes(a.fileImage, a.fileImageSize, b.fileImage, b.fileImageSize) &&
           SameBytes(a.alphaFileImage, a.alphaFileImageSize, b.alphaFileImage, b.alphaFileImageSize);
  }

  const GraphKeptSource* from_ = nullptr;
  // Negative: nothing is held. 0: both image_ and alpha_ are held. Above 0: image_ alone, so
  // alpha() gives null and Release leaves alpha_ alone.
  int result_ = -1;
  BaseImage image_{};
  BaseImage alpha_{};
};

int CurrentKeying() { return g_GraphicsState.graphCreate.noKeying == 0 ? 1 : 0; }

// Block-compressed originals are written whole from 0, 0. Others are transferred graph by graph,
// with the graph's source offset picking its own piece: one cut at 64, 32 passes 64, 32.
void WriteBack(GraphHandleData* graph, ObjectHandle handle, const BaseImage* image, const BaseImage* alpha) {
  GraphOriginalImage* original = graph->original;
  const int format = original->pixelFormat;
  if (original->request.hardware != 0 && format >= kFirstBlockFormat && format <= kLastBlockFormat) {
    Graphics_Graph_WriteImageRect(0, 0, image->width, image->height, 0, 0, handle, image, alpha, 0, 0, 1, 0);
    // Makes the walk skip the other graphs on this original. The transfer below leaves the flag at
    // 0, because it fills only this graph's part and the others still need their turn.
    original->restored = 1;
    return;
  }
  Graphics_Graph_TransferBaseImage(image, alpha, graph->sourceOffsetX, graph->sourceOffsetY, handle, CurrentKeying(),
                                   0);
}

// Kept base images are the caller's unmirrored images; they are mirrored
// for the write and back again.
void WriteBackBaseImages(GraphHandleData* graph, ObjectHandle handle, GraphKeptSource* kept) {
  const bool flip = kept->flipHorizontal == 1;
  if (flip) {
    BaseImage_FlipHorizontal(kept->image);
    if (kept->alphaImage != nullptr) BaseImage_FlipHorizontal(kept->alphaImage);
  }
  WriteBack(graph, handle, kept->image, kept->alphaImage);
  // Mirroring a second time undoes the first, so the caller's images end as they began.
  if (flip) {
    BaseImage_FlipHorizontal(kept->image);
    if (kept->alphaImage != nullptr) BaseImage_FlipHorizontal(kept->alphaImage);
  }
}

// Kept base images take precedence and need no decoding. Otherwise the encoded source goes through
// the shared decoder; if that fails, the error is logged, this graph is not written and the walk
// goes on.
void RestoreGraph(GraphHandleData* graph, DecodedImages* decoded) {
  GraphKeptSource* kept = graph->keptSource;
  const ObjectHandle handle = graph->header.handle;
  if (kept->image != nullptr) {
    WriteBackBaseImages(graph, handle, kept);
    return;
  }
  if (!decoded->Load(*kept)) {
    if (kept->fileName != nullptr) {
      Log_Printf(u"Image File Load Error : %s", kept->fileName);
    } else {
      Log_AddShiftJis("メモリからの画像データのローができませんでした\n");
    }
    return;
  }
  WriteBack(graph, handle, decoded->image(), decoded->alpha());
}

}  // namespace

int Graphics_Restore_AllGraphs() {
  Log_AddShiftJis("グラフィックを復帰します\n");
  const HandleTypeRecord& type = g_HandleTypeTable[kHandleType_Graph];
  if (type.initialized != 0) {
    DecodedImages decoded;
    // The first pass clears every restored flag before the second writes anything. In a single
    // pass, a later graph on a shared original would clear the flag just set and have the whole
    // image written again.
    for (int pass = 0; pass < 2; ++pass) {
      for (int index = type.lowestIndex; index <= type.highestIndex && index < type.maximum; ++index) {
        auto* graph = reinterpret_cast<GraphHandleData*>(type.slots[index]);
        // Skips empty slots and graphs that have no original image to write into.
        if (graph == nullptr || graph->original == nullptr) continue;
        if (pass == 0) {
          graph->original->restored = 0;
        } else if (graph->keptSource != nullptr && graph->original->restored == 0) {
          RestoreGraph(graph, &decoded);
        }
      }
    }
  }
  return Log_AddShiftJis("グラフィックの復帰が完了しました\n");
}

int Graphics_Restore_Run() {
  const int async = Library_IsAsyncLoading();
  // The caller's setting is saved here and put back only after the fonts, so both the handler and
  // the font restore run with asynchronous loading off.
  Library_SetAsyncLoading(0);
  // An installed handler replaces the library's walk entirely: graphs are rewritten from their
  // kept sources only if it calls Graphics_Restore_AllGraphs itself. Its result is ignored.
  auto* handler = reinterpret_cast<int (*)()>(Graphics_Restore_GetHandler());
  if (handler != nullptr) {
    handler();
  } else {
    Graphics_Restore_AllGraphs();
  }
  Graphics_Fonts_RestoreAllHandles();
  Library_SetAsyncLoading(async);
  return 0;
}

}  // namespace RuZiv
