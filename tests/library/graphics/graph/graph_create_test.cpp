// Graph creation and image transfer on the software path, checked by
// reading the pixels back from the graphs' memory images.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "library/core/memory/RzMemory.h"
#include "library/core/system/RzSystem.h"
#include "library/core/threads/RzASyncLoad.h"
#include "library/core/threads/RzThread.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/graph/RzGraphFormat.h"
#include "tests/library/graphics/graph/graph_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

// Expects the graph to show the pattern from (x0, y0) of the image on.
void ExpectShowsPatternAt(ObjectHandle graph, int x0, int y0) {
  MEMIMG* image = SoftImageOf(graph);
  // A fatal failure in here leaves this helper only; the calling test runs on.
  ASSERT_NE(image, nullptr);
  // The bounds are the graph's own image, so (0, 0) is the graph's top left pixel even when it is
  // a part of a larger one. The size itself is not checked here.
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      ASSERT_EQ(SoftPixel(image, x, y), PatternColour(x0 + x, y0 + y)) << x << "," << y;
    }
  }
}

TEST_F(GraphTest, BaseImageGraphShowsTheImage) {
  const ObjectHandle graph = PatternGraph(5, 4);
  ASSERT_GE(graph, 0);
  EXPECT_EQ(Graphics_Graph_IsValid(graph), 1);
  EXPECT_EQ(Graphics_Graph_Count(), 1);
  int w = 0;
  int h = 0;
  EXPECT_EQ(Graphics_Graph_QuerySize(graph, &w, &h), 0);
  EXPECT_EQ(w, 5);
  EXPECT_EQ(h, 4);
  const GraphHandleData* entry = Graphics_Graph_Lookup(graph);
  EXPECT_EQ(entry->original->pixelFormat, kGraphSoftFormat32);
  EXPECT_EQ(entry->original->referenceCount, 1);
  EXPECT_EQ(entry->original->movie, -1);
  ExpectShowsPatternAt(graph, 0, 0);
  EXPECT_EQ(Graphics_Graph_Delete(graph), 0);
  EXPECT_EQ(Graphics_Graph_IsValid(graph), 0);
}

TEST_F(GraphTest, EmptyAndBlankGraphs) {
  const ObjectHandle blank = Graphics_Graph_MakeBlank(64, 32, 0);
  ASSERT_GE(blank, 0);
  EXPECT_NE(SoftImageOf(blank), nullptr);
  EXPECT_EQ(Graphics_Graph_MakeBlank(0, 32, 0), -1);
  EXPECT_EQ(Graphics_Graph_MakeBlank(64, -1, 0), -1);
  // The two refused sizes must leave no half-made graph behind, so the count is still the one
  // valid blank.
  EXPECT_EQ(Graphics_Graph_Count(), 1);
}

TEST_F(GraphTest, DerivedGraphIsClippedToItsSource) {
  const ObjectHandle source = EmptyGraph(640, 480);
  ASSERT_GE(source, 0);
  // The size is cut to what the source has from the start point on, here 640 x 480. A start
  // outside the source, x 640 or y -1, is refused instead, as nothing sensible could be cut.
  const ObjectHandle view = Graphics_Graph_Derive(0, 0, 1000, 1000, source);
  ASSERT_GE(view, 0);
  int w = 0;
  int h = 0;
  Graphics_Graph_QuerySize(view, &w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_EQ(Graphics_Graph_Derive(640, 0, 10, 10, source), -1);
  EXPECT_EQ(Graphics_Graph_Derive(0, -1, 10, 10, source), -1);
  EXPECT_EQ(Graphics_Graph_Count(), 2);
  // The view copies no pixels: both graphs refer to one original, which counts them.
  EXPECT_EQ(Graphics_Graph_Lookup(view)->original->referenceCount, 2);
}

TEST_F(GraphTest, DerivedGraphsNest) {
  const ObjectHandle whole = PatternGraph(40, 40);
  const ObjectHandle outer = Graphics_Graph_Derive(5, 5, 30, 30, whole);
  const ObjectHandle inner = Graphics_Graph_Derive(10, 10, 10, 10, outer);
  ASSERT_GE(inner, 0);
  const GraphHandleData* entry = Graphics_Graph_Lookup(inner);
  // Positions add up to the original, not to the graph derived from: 5 + 10 = 15 on both axes.
  EXPECT_EQ(entry->x, 15);
  EXPECT_EQ(entry->y, 15);
  EXPECT_EQ(entry->sourceOffsetX, 15);
  ExpectShowsPatternAt(inner, 15, 15);
  // The parts keep the shared original alive.
  EXPECT_EQ(Graphics_Graph_Delete(whole), 0);
  EXPECT_EQ(Graphics_Graph_Delete(outer), 0);
  // Three graphs shared the original; with two deleted the count is 1 and the pixels must still be
  // there.
  EXPECT_EQ(Graphics_Graph_Lookup(inner)->original->referenceCount, 1);
  ExpectShowsPatternAt(inner, 15, 15);
}

class DividedGraphTest : public GraphTest {
 protected:
  // Cuts a pattern of the size into 4 x 2 parts of 32 x 32.
  int Divide(int width, int height, int reverse) {
    TestImage image;
    MakePattern(&image, width, height);
    GraphLoadRequest request;
    Graphics_GraphLoadRequest_Init(&request);
    // The request takes existing handles: one for the whole sheet and one for each part, which the
    // call then fills.
    request.firstHandle = Handle_Create(kHandleType_Graph, 0, -1);
    for (ObjectHandle& part : parts_) part = Handle_Create(kHandleType_Graph, 0, -1);
    request.divCount = 8;
    request.divCountX = 4;
    request.divCountY = 2;
    request.divWidth = request.divHeight = 32;
    request.divWidthF = request.divHeightF = 32.0f;
    request.divHandles = parts_;
    const int result = CreateDivGraphFromGraphImage(&request, image.get(), nullptr, reverse, 0);
    // The sheet's own graph is dropped whether or not the division worked. The parts hold their
    // own references to the original, so it lives on for them.
    Graphics_Graph_Delete(request.firstHandle);
    return result;
  }
  // Kept in the fixture because the tests look at the parts after Divide has returned, and a
  // reload passes the same handles again.
  ObjectHandle parts_[8] = {};
};

TEST_F(DividedGraphTest, ImageOfTheGridSizeIsDivided) {
  ASSERT_EQ(Divide(128, 64, 0), 0);
  for (int j = 0; j < 8; ++j) {
    SCOPED_TRACE(j);
    // Parts are numbered row by row: part 5 is column 5 % 4 = 1 and row 5 / 4 = 1, so it starts at
    // (32, 32).
    ExpectShowsPatternAt(parts_[j], 32 * (j % 4), 32 * (j / 4));
  }
  // Eight parts on one original; the sheet's graph no longer counts, since Divide deleted it.
  EXPECT_EQ(Graphics_Graph_Lookup(parts_[0])->original->referenceCount, 8);
}

TEST_F(DividedGraphTest, ReverseTakesEachRowFromTheRight) {
  ASSERT_EQ(Divide(128, 64, 1), 0);
  for (int j = 0; j < 8; ++j) {
    SCOPED_TRACE(j);
    // Only the columns are mirrored, the rows still go downwards: part 0 starts at (96, 0) and
    // part 4 at (96, 32).
    ExpectShowsPatternAt(parts_[j], 32 * (3 - j % 4), 32 * (j / 4));
  }
}

TEST_F(DividedGraphTest, ImageNarrowerThanTheGridFails) {
  // Four columns of 32 need 128 pixels and the image has 120. The grid is not shrunk or clipped;
  // the call fails and logs the reason.
  EXPECT_EQ(Divide(120, 64, 0), -1);
  EXPECT_TRUE(LogHas(u"グラフィックの分割に失敗しました。分割後の総サイズが分割元の画像よりも大きい指定になってしまっています。"));
}

struct RefillCase {
  const char* name;
  int reverse;
};

class GridRefill : public GraphTest, public ::testing::WithParamInterface<RefillCase> {};

// Parts of separate graphs: each writes its own rectangle of the new image.
TEST_P(GridRefill, EachPartTakesItsColumn) {
  const int reverse = GetParam().reverse;
  ObjectHandle parts[6];
  // Each part is a graph with its own original here, unlike the parts Divide makes, so the
  // transfer has to write six separate images.
  for (ObjectHandle& part : parts) part = EmptyGraph(16, 8);
  TestImage image;
  MakePattern(&image, 48, 16);
  ASSERT_EQ(Graphics_Graph_TransferDivided(image.get(), nullptr, 6, 3, 2, 0, 16, 16.0f, 8, 8.0f, 16, 16.0f, 8, 8.0f,
                                           parts, reverse, 0, 0),
            0);
  for (int j = 0; j < 6; ++j) {
    SCOPED_TRACE(j);
    // In reverse, part 3 is the first of the second row and takes column 2, so it shows the image
    // from (32, 8) on.
    const int column = reverse != 0 ? 2 - j % 3 : j % 3;
    ExpectShowsPatternAt(parts[j], 16 * column, 8 * (j / 3));
    // The offset into the new image is recorded as well, although the graph's own pixels start at
    // 0.
    EXPECT_EQ(Graphics_Graph_Lookup(parts[j])->sourceOffsetX, 16 * column);
  }
}

INSTANTIATE_TEST_SUITE_P(Directions, GridRefill, ::testing::Values(RefillCase{"LeftToRight", 0}, RefillCase{"Reverse", 1}),
                         [](const ::testing::TestParamInfo<RefillCase>& info) { return std::string(info.param.name); });

TEST_F(DividedGraphTest, ReloadRefillsTheSharedOriginal) {
  ASSERT_EQ(Divide(128, 64, 0), 0);
  TestImage next;
  ASSERT_EQ(BaseImage_CreateXRGB8(128, 64, next.get()), 0);
  BaseImage_Fill(next.get(), 10, 20, 30, 255);
  GraphLoadRequest request;
  Graphics_GraphLoadRequest_Init(&request);
  // A reload writes into the graphs that parts_ already names, so the grid and part sizes repeat
  // those of the division.
  request.reload = 1;
  request.divCount = 8;
  request.divCountX = 4;
  request.divCountY = 2;
  request.divWidth = request.divHeight = 32;
  request.divHandles = parts_;
  ASSERT_EQ(CreateDivGraphFromGraphImage(&request, next.get(), nullptr, 0, 0), 0);
  // The fill 10, 20, 30 is 0x0A141E. Looking at part 5 rather than part 0 shows that the refill
  // reached beyond the first part.
  EXPECT_EQ(SoftPixel(SoftImageOf(parts_[5]), 3, 4), 0x0A141Eu);
  TestImage small;
  ASSERT_EQ(BaseImage_CreateXRGB8(100, 64, small.get()), 0);
  // The size check holds for a reload too: 100 columns are fewer than the grid's 128.
  EXPECT_EQ(CreateDivGraphFromGraphImage(&request, small.get(), nullptr, 0, 0), -1);
}

TEST_F(GraphTest, BlockCompressedWritesRoundTheRectangleToBlocks) {
  TestImage dxt, decoded;
  ASSERT_NO_FATAL_FAILURE(MakeDxt1Blocks(0x0841, &dxt, &decoded));

  const ObjectHandle graph = EmptyGraph(16, 16);
  // Black everywhere first, so that any pixel written outside the one expected block shows up as a
  // difference from 0.
  ASSERT_EQ(Graphics_Graph_Clear(graph, 0, 0, 0, 255, 0), 0);
  // (1, 1) of size 5 x 5 becomes (4, 4)-(8, 8): block (1, 1) lands at (0, 0).
  ASSERT_EQ(Graphics_Graph_WriteImageRect(1, 1, 6, 6, 0, 0, graph, dxt.get(), nullptr, 0, 0, 0, 0), 0);
  MEMIMG* image = SoftImageOf(graph);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Both edges round up to a multiple of 4: 1 becomes 4 and 6 becomes 8, which leaves one 4 x
      // 4 block. Hence the + 4 into the decoded picture; the mask drops its alpha byte.
      const std::uint32_t expected =
          x < 4 && y < 4 ? BaseImage_GetPixelPacked(decoded.get(), x + 4, y + 4) & 0xFFFFFF : 0;
      ASSERT_EQ(SoftPixel(image, x, y), expected) << x << "," << y;
    }
  }
  // A rectangle without width, 5 to 5, counts as success with nothing to write, not as an error.
  EXPECT_EQ(Graphics_Graph_WriteImageRect(5, 5, 5, 9, 0, 0, graph, dxt.get(), nullptr, 0, 0, 0, 0), 0);
}

TEST_F(GraphTest, EdgeBleedColoursTheClearNeighbours) {
  constexpr std::uint32_t kKey = 0xFF00FF;
  constexpr std::uint32_t kRed = 0xFF0000;
  constexpr std::uint32_t kBlue = 0x0000FF;
  TestImage image;
  ASSERT_EQ(BaseImage_CreateXRGB8(4, 3, image.get()), 0);
  const std::uint32_t rows[3][4] = {{kKey, kKey, kKey, kKey}, {kKey, kRed, kKey, kBlue}, {kKey, kKey, kKey, kKey}};
  // Each row is 4 pixels of 4 bytes, 16 in all, copied to its own pitch because image rows may be
  // longer than their pixels.
  for (int y = 0; y < 3; ++y) std::memcpy(image.image.pixels + y * image.image.pitch, rows[y], 16);
  TestImage bled;
  ASSERT_EQ(Graphics_BaseImage_BleedEdges(image.get(), kKey, bled.get()), 0);
  // Row order, neighbours left, up, right, down: blue, later, wins (2, 1).
  const std::uint32_t expected[3][4] = {{kKey, kRed, kKey, kBlue},
                                        {kRed, 0xFF000000 | kRed, kBlue, 0xFF000000 | kBlue},
                                        {kKey, kRed, kKey, kBlue}};
  // The whole 32 bits are compared, as the top byte matters: a coloured neighbour keeps alpha 0
  // and stays clear, while the red and blue pixels get 0xFF. Corners such as (0, 0) touch no
  // coloured pixel on a side and keep the key.
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      std::uint32_t pixel = 0;
      std::memcpy(&pixel, bled.image.pixels + y * bled.image.pitch + x * 4, 4);
      EXPECT_EQ(pixel, expected[y][x]) << x << "," << y;
    }
  }
  // Through creation: the graph gets the bled image with its alpha.
  GraphLoadRequest request;
  Graphics_GraphLoadRequest_Init(&request);
  request.create.transparentColor = kKey;
  request.bleedEdges = 1;
  const ObjectHandle graph = Handle_Create(kHandleType_Graph, 0, -1);
  ASSERT_EQ(Graphics_Graph_CreateFromBaseImages(&request, 0, graph, image.get(), nullptr, 0, 0), 0);
  // Bleeding puts the transparency into the alpha channel, so the graph needs the format with
  // alpha although the image given had none.
  EXPECT_EQ(Graphics_Graph_Lookup(graph)->original->pixelFormat, kGraphSoftFormat32Alpha);
  EXPECT_EQ(SoftPixel(SoftImageOf(graph), 2, 1), kBlue);
  EXPECT_EQ(SoftPixel(SoftImageOf(graph), 0, 1), kRed);
}

TEST_F(GraphTest, ClearOfAPartFillsOnlyThatPart) {
  const ObjectHandle whole = PatternGraph(20, 20);
  const ObjectHandle part = Graphics_Graph_Derive(5, 6, 10, 8, whole);
  ASSERT_EQ(Graphics_Graph_Clear(part, 255, 0, 0, 255, 0), 0);
  MEMIMG* image = SoftImageOf(whole);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      // The part starts at (5, 6) and is 10 x 8, so it covers columns 5 to 14 and rows 6 to 13.
      // Reading through the whole graph shows that its neighbours are untouched.
      const bool inside = x >= 5 && x < 15 && y >= 6 && y < 14;
      ASSERT_EQ(SoftPixel(image, x, y), inside ? 0xFF0000u : PatternColour(x, y)) << x << "," << y;
    }
  }
  // From column 15 a width of 6 would reach 21 in a 20 wide graph: refused, not clipped.
  EXPECT_EQ(Graphics_Graph_FillRect(whole, 15, 0, 6, 1, 0, 0, 0, 0), -1);
  // Colour values out of range are clamped, 300 to 255 and -5 to 0, which gives 0xFFFF00. The fill
  // is two pixels wide, so (2, 0) keeps its pattern.
  ASSERT_EQ(Graphics_Graph_FillRect(whole, 0, 0, 2, 1, 300, 255, -5, 0), 0);
  EXPECT_EQ(SoftPixel(image, 1, 0), 0xFFFF00u);
  EXPECT_EQ(SoftPixel(image, 2, 0), PatternColour(2, 0));
}

TEST_F(GraphTest, ReloadNeedsTheSameSize) {
  const ObjectHandle graph = PatternGraph(8, 8);
  TestImage other;
  ASSERT_EQ(BaseImage_CreateXRGB8(8, 9, other.get()), 0);
  GraphLoadRequest request;
  Graphics_GraphLoadRequest_Init(&request);
  // One row more than the graph has is enough to refuse the reload, and the old picture must
  // survive the failure.
  EXPECT_EQ(Graphics_Graph_CreateFromBaseImages(&request, 1, graph, other.get(), nullptr, 0, 0), -1);
  ExpectShowsPatternAt(graph, 0, 0);
  TestImage alpha;
  ASSERT_EQ(BaseImage_CreateXRGB8(4, 4, alpha.get()), 0);
  TestImage image;
  MakePattern(&image, 8, 8);
  // An alpha image must match its colour image in size; 4 x 4 against 8 x 8 fails, and the count
  // shows that no graph is left from the attempt.
  EXPECT_EQ(Graphics_Graph_CreateFromBaseImage(image.get(), alpha.get(), 0, 0), -1);
  EXPECT_EQ(Graphics_Graph_Count(), 1);
}

TEST_F(GraphTest, TransfersOutsideTheImageAreRefused) {
  const ObjectHandle graph = EmptyGraph(8, 8);
  TestImage image;
  MakePattern(&image, 8, 8);
  // The rectangle is 8 x 8 and would fit the graph, but it runs to 12 in an image of 8: the source
  // is checked as well as the destination.
  EXPECT_EQ(Graphics_Graph_TransferBaseImageRect(image.get(), nullptr, 4, 4, 12, 12, 0, 0, graph, 0, 0), -1);
  EXPECT_EQ(Graphics_Graph_TransferBaseImageRect(image.get(), nullptr, 0, 0, 8, 8, 0, 0, graph, 0, 0), 0);
  // Eight columns from here would end at 0x7FFFFFF8, far outside the graph. The refusal must also
  // leave the pixels of the transfer before it alone.
  EXPECT_EQ(Graphics_Graph_TransferBaseImage(image.get(), nullptr, 0x7FFFFFF0, 0, graph, 0, 0), -1);
  ExpectShowsPatternAt(graph, 0, 0);
}

TEST_F(GraphTest, DeletingTheDrawTargetSelectsTheFrontScreen) {
  GraphCreateParams params;
  // The graph has to be created as a render target before it can be selected for drawing.
  Graphics_GraphCreateParams_InitRenderTarget(&params, 32, 0);
  const ObjectHandle graph = Graphics_Graph_MakeEmpty(&params, 32, 32, 0, 0, 0, 0, 0);
  ASSERT_EQ(Graphics_DrawTarget_Set(graph), 0);
  EXPECT_EQ(Graphics_DrawTarget_Get(), graph);
  EXPECT_EQ(Graphics_Graph_Delete(graph), 0);
  EXPECT_EQ(Graphics_DrawTarget_Get(), kDrawTargetFrontScreen);
}

TEST_F(GraphTest, DeleteNotifyIsSet) {
  const ObjectHandle graph = EmptyGraph(4, 4);
  std::int32_t deleted = 0;
  // The graph keeps the address and the deletion writes through it, so the variable must outlive
  // the graph.
  Graphics_Graph_Lookup(graph)->deleteNotify = &deleted;
  Graphics_Graph_Delete(graph);
  EXPECT_EQ(deleted, 1);
}

TEST_F(GraphTest, SetDeleteNotifyClearsTheFlagNowAndTheDeletionSetsIt) {
  const ObjectHandle graph = EmptyGraph(4, 4);
  // Starting from 7 tells the two writes apart: 0 when the address is registered, 1 when the graph
  // goes. On the deleted handle the call fails and must not write at all, so 7 stays.
  std::int32_t deleted = 7;
  ASSERT_EQ(Graphics_Graph_SetDeleteNotify(graph, &deleted), 0);
  EXPECT_EQ(deleted, 0);
  ASSERT_EQ(Graphics_Graph_Delete(graph), 0);
  EXPECT_EQ(deleted, 1);
  deleted = 7;
  EXPECT_EQ(Graphics_Graph_SetDeleteNotify(graph, &deleted), -1);
  EXPECT_EQ(deleted, 7);
}

TEST_F(GraphTest, TheSecondCreationOptionReadsBackAsSet) {
  EXPECT_EQ(Graphics_GetGraphCreateOptionB(), 1);
  Graphics_SetGraphCreateOptionB(0);
  EXPECT_EQ(Graphics_GetGraphCreateOptionB(), 0);
  // Any nonzero value is stored as 1, so 5 does not read back as 5.
  Graphics_SetGraphCreateOptionB(5);
  EXPECT_EQ(Graphics_GetGraphCreateOptionB(), 1);
}

}  // namespace
}  // namespace graphics_test

namespace graphics_test {
namespace {

using namespace RuZiv;

TEST_F(AsyncGraphTest, BlankGraphIsMadeByAJobAndReadyAtLookup) {
  const ObjectHandle graph = Graphics_Graph_MakeBlank(64, 32, 0);
  ASSERT_GE(graph, 0);
  // The lookup must not return before the job is done: no job is left pending, its result is 0,
  // and the original and size are filled in.
  const GraphHandleData* entry = Graphics_Graph_Lookup(graph);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->header.asyncCount, 0);
  EXPECT_EQ(entry->header.asyncResult, 0);
  ASSERT_NE(entry->original, nullptr);
  EXPECT_EQ(entry->width, 64);
  EXPECT_NE(SoftImageOf(graph), nullptr);
}

TEST_F(AsyncGraphTest, FailedJobDeletesItsGraph) {
  // A width of 0 gives -1 at once when graphs are made directly. Here the handle is returned first
  // and the failure comes later, in the job, so the caller cannot tell from the return value.
  const ObjectHandle graph = Graphics_Graph_MakeBlank(0, 32, 0);
  ASSERT_GE(graph, 0);
  EXPECT_EQ(Graphics_Graph_IsValid(graph), 0);
  // The deletion happens while the loader is being served, so the test keeps serving it until the
  // handle no longer resolves.
  EXPECT_TRUE(core_test::ServeLoaderUntil([graph] { return Handle_Lookup(graph) == nullptr; }));
}

}  // namespace
}  // namespace graphics_test

namespace graphics_test {
namespace {

using namespace RuZiv;

struct HugeCase {
  const char* name;
  bool hardware;
};

class HugeGraph : public GraphTest, public ::testing::WithParamInterface<HugeCase> {};

// Sizes no image of the layer can have are refused before anything is
// allocated for them.
TEST_P(HugeGraph, IsRefusedBeforeAllocation) {
  if (GetParam().hardware) PretendHardware(16384, 1);
  GraphCreateParams params;
  Graphics_GraphCreateParams_Init(&params, 32, 0, 0);
  // 50000 x 50000 is 2.5 billion pixels, more than a signed 32-bit int can count, and the next
  // size is the largest int itself. A size computed without a check could wrap to a small
  // allocation.
  EXPECT_EQ(Graphics_Graph_MakeEmpty(&params, 50000, 50000, 0, 0, 0, 0, 0), -1);
  EXPECT_EQ(Graphics_Graph_MakeEmpty(&params, 0x7FFFFFFF, 0x7FFFFFFF, 0, 0, 0, 0, 0), -1);
  EXPECT_EQ(Graphics_Graph_Count(), 0);
  const ObjectHandle small = Graphics_Graph_MakeEmpty(&params, 4, 4, 0, 0, 0, 0, 0);
  EXPECT_GE(small, 0);
  // Adding the start 1 to 0x7FFFFFFF would overflow an int. The size has to be cut to the source
  // without forming that sum, and the call must succeed.
  EXPECT_EQ(Graphics_Graph_Derive(1, 1, 0x7FFFFFFF, 0x7FFFFFFF, small) >= 0, true);
}

INSTANTIATE_TEST_SUITE_P(Paths, HugeGraph, ::testing::Values(HugeCase{"Software", false}, HugeCase{"Hardware", true}),
                         [](const ::testing::TestParamInfo<HugeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace graphics_test

namespace graphics_test {
namespace {

using namespace RuZiv;

TEST_F(GraphTest, KeyColourCanComeFromTheTopLeftPixel) {
  TestImage image;
  MakePattern(&image, 6, 6);
  // The bytes lie in memory as blue, green, red and an unused one, so 30 20 10 is the colour
  // 0x102030.
  std::memcpy(image.image.pixels, "\x30\x20\x10\x00", 4);
  GraphLoadRequest request;
  Graphics_GraphLoadRequest_Init(&request);
  request.keyFromTopLeft = 1;
  const ObjectHandle graph = Handle_Create(kHandleType_Graph, 0, -1);
  ASSERT_EQ(Graphics_Graph_CreateFromBaseImages(&request, 0, graph, image.get(), nullptr, 0, 0), 0);
  EXPECT_EQ(Graphics_Graph_Lookup(graph)->original->transparentColor, 0x102030u);
  std::memcpy(image.image.pixels, "\x03\x02\x01\x00", 4);
  // The reload reads the top left pixel again; the key must follow the new picture and not stay at
  // that of the first.
  ASSERT_EQ(Graphics_Graph_CreateFromBaseImages(&request, 1, graph, image.get(), nullptr, 0, 0), 0);
  EXPECT_EQ(Graphics_Graph_Lookup(graph)->original->transparentColor, 0x010203u);
}

}  // namespace
}  // namespace graphics_test
