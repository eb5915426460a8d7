// Grids of graphs cut from one image: creating the parts as derived graphs
// of one whole-image graph, and refilling an existing grid from a new image.

#include <cstdint>

#include "library/core/log/RzLog.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/graph/RzGraphCreate.h"

namespace RuZiv {

namespace {

// A step of zero counts as not given and falls back to the part size, which lays the parts edge to
// edge.
int FirstNonZero(int value, int fallback) { return value != 0 ? value : fallback; }
float FirstNonZero(float value, float fallback) { return value != 0.0f ? value : fallback; }

// The column a part is taken from; with reverse each row runs right to left.
int ColumnPosition(int column, int countX, int reverse) { return reverse != 0 ? countX - 1 - column : column; }

}  // namespace

// Refills an existing grid from a new image. Each part first gets the source offset of its cell,
// then the pixels are written, once for the whole image or part by part. The row comes from the
// index, so the row count is not needed.
int Graphics_Graph_TransferDivided(const BaseImage* image, const BaseImage* alphaImage, int count, int countX,
                                   int /*countY*/, int /*floatPositions*/, int /*partWidth*/, float /*partWidthF*/,
                                   int /*partHeight*/, float /*partHeightF*/, int stepX, float stepXF, int stepY,
                                   float stepYF, const ObjectHandle* handles, int reverse, int keying, int noWait) {
  if (count < 1 || countX < 1 || handles == nullptr) return -1;
  // Every handle is looked up before any offset is changed, so a bad handle fails the call with
  // the grid untouched.
  for (int j = 0; j < count; ++j) {
    if (Graphics_Graph_Lookup(handles[j], noWait) == nullptr) return -1;
  }
  const GraphOriginalImage* shared = Graphics_Graph_Lookup(handles[0], noWait)->original;
  int sharing = 0;
  for (int j = 0; j < count; ++j) {
    GraphHandleData* part = Graphics_Graph_Lookup(handles[j], noWait);
    // With 4 columns, part 6 lies in row 1, column 2; with reverse it takes column 4 - 1 - 2 = 1.
    const int column = ColumnPosition(j % countX, countX, reverse);
    const int row = j / countX;
    // The products are formed in 64 bits and checked against the int range before they are
    // narrowed.
    const std::int64_t offsetX = std::int64_t{stepX} * column;
    const std::int64_t offsetY = std::int64_t{stepY} * row;
    if (offsetX > INT32_MAX || offsetY > INT32_MAX || offsetX < INT32_MIN || offsetY < INT32_MIN) return -1;
    part->sourceOffsetX = static_cast<int>(offsetX);
    part->sourceOffsetY = static_cast<int>(offsetY);
    part->sourceOffsetXF = stepXF * static_cast<float>(column);
    part->sourceOffsetYF = stepYF * static_cast<float>(row);
    if (part->original == shared) ++sharing;
  }
  // Must come before the original is read. If no part has an original, they all match the null
  // pointer and would count as sharing.
  if (shared == nullptr) return -1;
  const int blendGraph = shared->request.blendGraph;
  // When all parts show one original, a single write through the first handle fills it for every
  // part.
  if (sharing == count) {
    return Graphics_Graph_WriteImageRect(0, 0, shared->width, shared->height, 0, 0, handles[0], image, alphaImage,
                                         blendGraph, keying, 1, noWait) < 0
               ? -1
               : 0;
  }
  // Here the parts do not all share one original, so each gets its own cell of the image. A part
  // at offset 64 with width 32 reads columns 64 up to 96.
  for (int j = 0; j < count; ++j) {
    GraphHandleData* part = Graphics_Graph_Lookup(handles[j], noWait);
    if (part == nullptr || part->original == nullptr) return -1;
    const std::int64_t right = std::int64_t{part->sourceOffsetX} + part->width;
    const std::int64_t bottom = std::int64_t{part->sourceOffsetY} + part->height;
    if (right > INT32_MAX || bottom > INT32_MAX) return -1;
    Graphics_Graph_WriteImageRect(part->sourceOffsetX, part->sourceOffsetY, static_cast<int>(right),
                                  static_cast<int>(bottom), 0, 0, handles[j], image, alphaImage,
                                  part->original->request.blendGraph, keying, 0, noWait);
  }
  return 0;
}

// Builds a grid, or with reload set refills one. Building puts the whole image in firstHandle and
// derives each part from it, so the part handles must exist but show no image yet;
// Graphics_Graph_CreateDividedCore refuses one that does.
int CreateDivGraphFromGraphImage(GraphLoadRequest* request, const BaseImage* image, const BaseImage* alphaImage,
                                 int reverse, int noWait) {
  GraphLoadRequest& r = *request;
  if (image == nullptr || r.divCount < 1 || r.divCountX < 1 || r.divHandles == nullptr) return -1;
  const int stepX = FirstNonZero(r.divStepX, r.divWidth);
  const int stepY = FirstNonZero(r.divStepY, r.divHeight);
  const float stepXF = FirstNonZero(r.divStepXF, r.divWidthF);
  const float stepYF = FirstNonZero(r.divStepYF, r.divHeightF);
  const int keying = r.noKeying == 0 ? 1 : 0;
  if (r.reload != 0) {
    // No size is wanted here, only whether the first graph can be queried at all.
    if (Graphics_Graph_QuerySize(r.divHandles[0], nullptr, nullptr) < 0) return -1;
    // The full grid must fit into the new image: 8 columns with a step of 32 need a width of at
    // least 256.
    if (std::int64_t{stepX} * r.divCountX > image->width || std::int64_t{stepY} * r.divCountY > image->height) {
      return -1;
    }
    if (alphaImage != nullptr && (alphaImage->width != image->width || alphaImage->height != image->height)) return -1;
    // The key colour goes into the originals before the transfer that applies the keying. Parts
    // with a common original simply store the same value again.
    if (r.keyFromTopLeft != 0) {
      const std::uint32_t key = Graphics_BaseImage_TopLeftColour(image);
      for (int j = 0; j < r.divCount; ++j) {
        if (GraphHandleData* part = Graphics_Graph_Lookup(r.divHandles[j], noWait); part && part->original) {
          part->original->transparentColor = key;
        }
      }
    }
    return Graphics_Graph_TransferDivided(image, alphaImage, r.divCount, r.divCountX, r.divCountY,
                                          r.divFloatPositions, r.divWidth, r.divWidthF, r.divHeight, r.divHeightF,
                                          stepX, stepXF, stepY, stepYF, r.divHandles, reverse, keying, noWait);
  }
  // The whole-image graph has to come first, because every part below takes its share of this
  // graph's original.
  if (Graphics_Graph_CreateFromBaseImages(request, 0, r.firstHandle, image, alphaImage, r.ignoredOption, noWait) < 0) {
    return -1;
  }
  int made = 0;
  // The number of parts ends the loop, not the number of rows, so the last row may be short: 10
  // parts in 4 columns make rows of 4, 4 and 2.
  for (int row = 0; made < r.divCount; ++row) {
    const std::int64_t y = std::int64_t{stepY} * row;
    const float yF = stepYF * static_cast<float>(row);
    for (int column = 0; column < r.divCountX && made < r.divCount; ++column) {
      const int position = ColumnPosition(column, r.divCountX, reverse);
      const std::int64_t x = std::int64_t{stepX} * position;
      const float xF = stepXF * static_cast<float>(position);
      // The test uses the step, not the part size. A part wider than its step passes here and is
      // trimmed at the image edge by Graphics_Graph_DeriveCore. Parts made before a failure stay
      // derived.
      if (x + stepX > image->width || y + stepY > image->height) {
        Log_AddShiftJis(
            "グラフィックの分割に失敗しました。分割後の総サイズが分割元の画像よりも大きい指定になってしまっています。 "
            "in CreateDivGraphFromGraphImage\n");
        return -1;
      }
      if (Graphics_Graph_DeriveCore(r.divHandles[made], r.divFloatPositions, static_cast<int>(x), xF,
                                    static_cast<int>(y), yF, r.divWidth, r.divWidthF, r.divHeight, r.divHeightF,
                                    r.firstHandle, noWait) < 0) {
        Log_AddShiftJis("グラフィックの分割に失敗しました in CreateDivGraphFromGraphImage\n");
        return -1;
      }
      ++made;
    }
  }
  return 0;
}

}  // namespace RuZiv
