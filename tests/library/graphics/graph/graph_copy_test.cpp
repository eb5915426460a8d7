// Copies between graphs and from the screen, transfers from bitmaps, the
// built-in graphs and palette images on the software path.

#include <gtest/gtest.h>

#include <cstring>

#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/graph/RzGraphFormat.h"
#include "platform/gdi/dc.h"
#include "tests/library/graphics/graph/graph_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

TEST_F(GraphTest, CopyBetweenGraphsChecksBothRectangles) {
  const ObjectHandle source = PatternGraph(20, 20);
  const ObjectHandle destination = EmptyGraph(10, 10);
  // The corners (5, 6) and (15, 16) span 10 x 10 pixels, the far edges not included, so the copy
  // fills the destination exactly and its pixel (x, y) is the source's (5 + x, 6 + y).
  ASSERT_EQ(Graphics_Graph_CopyGraphRect(source, 0, 0, 5, 6, 15, 16, 0, 0, destination), 0);
  MEMIMG* image = SoftImageOf(destination);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) ASSERT_EQ(SoftPixel(image, x, y), PatternColour(5 + x, 6 + y));
  }
  // None of these is clipped to fit. Right edge 21 passes the source's 20 columns, 5 to 5 is an
  // empty width, and a 10 wide rectangle placed at x 1 would end at column 11 of a 10 wide
  // destination.
  EXPECT_EQ(Graphics_Graph_CopyGraphRect(source, 0, 0, 5, 6, 21, 16, 0, 0, destination), -1);
  EXPECT_EQ(Graphics_Graph_CopyGraphRect(source, 0, 0, 5, 5, 5, 10, 0, 0, destination), -1);
  EXPECT_EQ(Graphics_Graph_CopyGraphRect(source, 0, 0, 0, 0, 10, 10, 1, 0, destination), -1);
}

TEST_F(GraphTest, CopyFromScreenNeedsTheExactSize) {
  MEMIMG* screen = &g_GraphicsState.softScreens[0];
  MemImgClearRect(screen, nullptr, 0xFF123456u);
  const ObjectHandle graph = EmptyGraph(8, 8);
  // One column too many and one row too few are both refused: the screen rectangle must measure
  // the graph's 8 x 8, though it may start anywhere, as (2, 2)-(10, 10) shows.
  EXPECT_EQ(Graphics_Graph_CopyFromScreen(0, 0, 9, 8, graph), -1);
  EXPECT_EQ(Graphics_Graph_CopyFromScreen(0, 0, 8, 7, graph), -1);
  ASSERT_EQ(Graphics_Graph_CopyFromScreen(2, 2, 10, 10, graph), 0);
  EXPECT_EQ(SoftPixel(SoftImageOf(graph), 7, 7), 0x123456u);
}

TEST_F(GraphTest, BitmapTransfersReadTheBitmapsPixels) {
  const gdi::HBITMAP bitmap = PatternBitmap(0, 0);
  ASSERT_NE(bitmap, nullptr);
  ColorFormat format;
  ColorFormat_InitXRGB8(&format);
  const ObjectHandle graph = EmptyGraph(4, 4);
  EXPECT_EQ(Graphics_Graph_TransferBitmap(&format, bitmap, nullptr, 1, nullptr, nullptr, 0, 0, graph), 0);
  EXPECT_EQ(SoftPixel(SoftImageOf(graph), 3, 2), PatternColour(3, 2));
  TestImage image;
  ASSERT_EQ(BaseImage_CreateXRGB8(2, 2, image.get()), 0);
  BaseImage_Fill(image.get(), 1, 2, 3, 255);
  // The 2 x 2 image goes to (1, 1), so it covers (1, 1) to (2, 2). Pixel (2, 2) takes the fill 1,
  // 2, 3 as 0x010203, while (3, 3) keeps what the bitmap transfer left there.
  EXPECT_EQ(Graphics_Graph_TransferBitmapRect(&format, nullptr, nullptr, 0, image.get(), nullptr, 0, 0, 2, 2, 1, 1, graph),
            0);
  EXPECT_EQ(SoftPixel(SoftImageOf(graph), 2, 2), 0x010203u);
  EXPECT_EQ(SoftPixel(SoftImageOf(graph), 3, 3), PatternColour(3, 3));
  // With neither a bitmap nor an image there is no source to read, which is an error rather than a
  // transfer of nothing.
  EXPECT_EQ(Graphics_Graph_TransferBitmap(&format, nullptr, nullptr, 1, nullptr, nullptr, 0, 0, graph), -1);
  gdi::DeleteObject(bitmap);
}

TEST_F(GraphTest, BuiltInGraphsAreMadeOnceAndAgainAfterDeletion) {
  const ObjectHandle white = Graphics_Graph_WhiteTexture();
  ASSERT_GT(white, 0);
  // A second call must hand back the same handle, not make another graph.
  EXPECT_EQ(Graphics_Graph_WhiteTexture(), white);
  int w = 0;
  int h = 0;
  Graphics_Graph_QuerySize(white, &w, &h);
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 8);
  EXPECT_EQ(Graphics_Graph_Lookup(white)->deleteOnReset, 1);
  EXPECT_EQ(SoftPixel(SoftImageOf(white), 7, 7), 0xFFFFFFu);
  // Deletion has to reset the remembered handle to -1, or the next request could be answered with
  // a graph that is gone. The new graph's handle differs from the deleted one.
  Graphics_Graph_Delete(white);
  EXPECT_EQ(g_GraphicsState.whiteGraph, -1);
  const ObjectHandle again = Graphics_Graph_WhiteTexture();
  EXPECT_GT(again, 0);
  EXPECT_NE(again, white);

  const ObjectHandle noise = Graphics_Graph_DitherTexture();
  ASSERT_GT(noise, 0);
  EXPECT_EQ(Graphics_Graph_DitherTexture(), noise);
  Graphics_Graph_QuerySize(noise, &w, &h);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 4);
}

class PaletteGraphTest : public GraphTest {
 protected:
  // A 4 x 4 palette image whose entry 3 is magenta and every pixel index 3
  // or 1.
  void MakePaletteImage(TestImage* image) {
    ColorFormat format;
    ColorFormat_InitPalette8(&format);
    // Every other entry becomes black, so the magenta key can match entry 3 alone. The bytes of an
    // entry run blue, green, red.
    std::memset(format.palette, 0, sizeof(format.palette));
    format.palette[1][2] = 0x40;  // red 0x40
    format.palette[3][0] = 0xFF;  // blue
    format.palette[3][2] = 0xFF;  // red
    ASSERT_EQ(BaseImage_CreateLike(4, 4, &format, image->get()), 0);
    for (int y = 0; y < 4; ++y) {
      // Index 3 sits where x + y is even: (0, 0) is magenta and (1, 0) is entry 1, the dark red.
      for (int x = 0; x < 4; ++x) image->image.pixels[y * image->image.pitch + x] = (x + y) % 2 == 0 ? 3 : 1;
    }
  }
};

TEST_F(PaletteGraphTest, PaletteImageKeysOutThePaletteEntryOfTheTransparentColour) {
  Graphics_SetTransparentColor(255, 0, 255);
  TestImage image;
  MakePaletteImage(&image);
  const ObjectHandle graph = Graphics_Graph_CreateFromBaseImage(image.get(), nullptr, 0, 0);
  ASSERT_GE(graph, 0);
  const GraphHandleData* entry = Graphics_Graph_Lookup(graph);
  EXPECT_EQ(entry->original->request.palette, 1);
  const MemImgShared* shared = entry->original->store.software.shared;
  EXPECT_EQ(shared->paletteFlag, 1);
  // The key is kept as a palette index, not as a colour: 255, 0, 255 is found at entry 3.
  EXPECT_EQ(shared->transparentValue, 3u);
}

TEST_F(PaletteGraphTest, OptionAMakesNoPaletteGraphs) {
  Graphics_SetGraphCreateOptionA(0);
  TestImage image;
  MakePaletteImage(&image);
  const ObjectHandle graph = Graphics_Graph_CreateFromBaseImage(image.get(), nullptr, 0, 0);
  ASSERT_GE(graph, 0);
  EXPECT_EQ(Graphics_Graph_Lookup(graph)->original->request.palette, 0);
  // Without a palette graph the indices are resolved to colours on creation: (1, 0) holds index 1,
  // whose red byte 0x40 gives 0x400000.
  EXPECT_EQ(SoftPixel(SoftImageOf(graph), 1, 0), 0x400000u);
}

}  // namespace
}  // namespace graphics_test
