// Texture tiling: the split of one side into texture sizes, the tiles of
// an original image, the draw tiles of graphs and the clipping of uploads.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/graphics/graph/RzGraphTiling.h"
#include "tests/library/graphics/graph/graph_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

// Texture limits are written straight into the graphics state, or given through PretendHardware,
// and the resulting sizes, tiles and rectangles are compared with numbers worked by hand. The
// limits have to be in place before a split, layout or graph is asked for, as the result follows
// from them. The tests build on one another: the split of one side, the grid of tiles it gives for
// an image, the draw tiles a graph lays over that grid, and last the clipping of a transfer to one
// tile, which needs no device state.
struct SplitCase {
  const char* name;
  // The device: with anySize 0 it takes powers of two only, and deviceMax is its longest side.
  int anySize, squareOnly, deviceMax;
  // The request: maxSize 0 leaves only the device's limit, and blockCompressed rounds up to whole
  // blocks of 4, so a length of 5 gives 8.
  int length, fitOnly, forceSplit, maxSize, blockCompressed;
  // Expected sizes in order along the side. Their sum may pass the length: 700 gives 512, then 128
  // of the remaining 188, then 64 for the last 60, 704 in all.
  std::vector<int> sizes;
};

// Worked through the split rules by hand.
const SplitCase kSplits[] = {
    {"AnySizeFitsWhole", 1, 0, 512, 300, 1, 0, 0, 0, {300}},
    {"AnySizeTooLong", 1, 0, 512, 1000, 1, 0, 0, 0, {512, 512}},
    {"AnySizeBlockRoundsUp", 1, 0, 512, 5, 1, 0, 0, 1, {8}},
    {"AnySizeForcedSplit", 1, 0, 512, 300, 1, 1, 0, 0, {512}},
    {"AnySizeGivenMaximum", 1, 0, 4096, 1000, 1, 0, 256, 0, {256, 256, 256, 256}},
    {"PowerOfTwoRaised", 0, 0, 512, 300, 1, 0, 0, 0, {512}},
    {"PowerOfTwoExact", 0, 0, 512, 256, 1, 0, 0, 0, {256}},
    {"PowerOfTwoMaximum", 0, 0, 512, 512, 1, 0, 0, 0, {512}},
    {"PowerOfTwoOneOver", 0, 0, 512, 513, 1, 0, 0, 0, {512, 1}},
    {"PowerOfTwoTooLong", 0, 0, 512, 1000, 1, 0, 0, 0, {512, 512}},
    {"PowerOfTwoRest", 0, 0, 512, 700, 1, 0, 0, 0, {512, 128, 64}},
    {"PowerOfTwoShortBlock", 0, 0, 512, 3, 1, 0, 0, 1, {4}},
    {"NotFitOnlyWithinScreen", 0, 0, 512, 300, 0, 0, 0, 0, {512}},
    {"NotFitOnlyGivenMaximum", 0, 0, 4096, 300, 0, 0, 512, 0, {256, 32, 8, 4}},
    {"SquareDeviceSplitsAlike", 0, 1, 512, 1000, 1, 0, 0, 0, {512, 512}},
};

class TextureSplit : public GraphicsTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(TextureSplit, GivesTheTextureSizes) {
  const SplitCase& c = GetParam();
  // Set anew for each case, since the split reads the device's limits from here.
  g_GraphicsState.textureCaps = GraphTextureCaps{c.deviceMax, c.anySize, 0, c.squareOnly, 0};
  // A fixed screen size, so that the cases with fitOnly 0 do not hang on a size set elsewhere.
  Graphics_Screen_SetSize(640, 480);
  std::vector<std::uint16_t> sizes;
  const int count = Graphics_Texture_SplitSize(c.length, &sizes, c.fitOnly, c.forceSplit, c.maxSize, c.blockCompressed);
  EXPECT_EQ(count, static_cast<int>(c.sizes.size()));
  EXPECT_EQ(std::vector<int>(sizes.begin(), sizes.end()), c.sizes);
}

// The case name becomes part of the test name, so it must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Sides, TextureSplit, ::testing::ValuesIn(kSplits),
                         [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

class TileLayout : public GraphicsTest {
 protected:
  // Uses EXPECT because ASSERT cannot return from a function with a result; callers check the
  // number of tiles before they index it.
  static std::vector<GraphTextureTile> Layout(int width, int height, int maxTile = 0, int block = 0) {
    std::vector<GraphTextureTile> tiles;
    EXPECT_EQ(Graphics_Tile_Layout(width, height, maxTile, block, 0, &tiles), 0);
    return tiles;
  }
  // The used size is the part of the texture that holds image pixels; the texture may be larger.
  static void ExpectTile(const GraphTextureTile& t, int x, int y, int usedW, int usedH, int texW, int texH) {
    EXPECT_EQ(t.x, x);
    EXPECT_EQ(t.y, y);
    EXPECT_EQ(t.usedWidth, usedW);
    EXPECT_EQ(t.usedHeight, usedH);
    EXPECT_EQ(t.textureWidth, texW);
    EXPECT_EQ(t.textureHeight, texH);
  }
};

TEST_F(TileLayout, WideImageOnBothKindsOfDevice) {
  g_GraphicsState.textureCaps = GraphTextureCaps{512, 1, 0, 0, 0};
  std::vector<GraphTextureTile> tiles = Layout(1000, 300);
  ASSERT_EQ(tiles.size(), 2u);
  ExpectTile(tiles[0], 0, 0, 512, 300, 512, 300);
  // 1000 - 512 leaves 488 columns in a texture of 512, so 24 columns stay unused.
  ExpectTile(tiles[1], 512, 0, 488, 300, 512, 300);
  g_GraphicsState.textureCaps = GraphTextureCaps{512, 0, 0, 0, 0};
  tiles = Layout(1000, 300);
  ASSERT_EQ(tiles.size(), 2u);
  // With powers of two only, the texture height rises from 300 to 512 while the used height stays
  // 300.
  ExpectTile(tiles[0], 0, 0, 512, 300, 512, 512);
  ExpectTile(tiles[1], 512, 0, 488, 300, 512, 512);
}

TEST_F(TileLayout, OnePixelPastTheMaximumAddsAColumn) {
  g_GraphicsState.textureCaps = GraphTextureCaps{512, 0, 0, 0, 0};
  EXPECT_EQ(Layout(512, 512).size(), 1u);
  const std::vector<GraphTextureTile> tiles = Layout(513, 512);
  ASSERT_EQ(tiles.size(), 2u);
  // 1 is itself a power of two, so the single column left over gets a texture one pixel wide.
  ExpectTile(tiles[1], 512, 0, 1, 512, 1, 512);
}

TEST_F(TileLayout, SquareOnlyDeviceCutsOblongTiles) {
  g_GraphicsState.textureCaps = GraphTextureCaps{512, 0, 0, 1, 0};
  // The shorter side sets the square: 512 x 128 becomes four tiles of 128 x 128.
  const std::vector<GraphTextureTile> tiles = Layout(512, 128);
  ASSERT_EQ(tiles.size(), 4u);
  for (int i = 0; i < 4; ++i) ExpectTile(tiles[i], 128 * i, 0, 128, 128, 128, 128);
}

TEST_F(TileLayout, TilesCoverTheImageExactlyOnce) {
  struct Case {
    int width, height, maxTile, anySize, squareOnly;
  };
  const Case cases[] = {{300, 200, 64, 1, 0}, {300, 200, 64, 0, 0}, {333, 97, 32, 0, 1},
                        {130, 260, 0, 0, 1},  {1, 1, 0, 0, 0},      {700, 5, 128, 1, 0}};
  for (const Case& c : cases) {
    g_GraphicsState.textureCaps = GraphTextureCaps{256, c.anySize, 0, c.squareOnly, 0};
    // One counter per image pixel. A gap between tiles leaves a 0 and an overlap gives a 2, so a
    // count of 1 everywhere proves the cover exact.
    std::vector<int> covered(static_cast<std::size_t>(c.width * c.height));
    for (const GraphTextureTile& t : Layout(c.width, c.height, c.maxTile)) {
      EXPECT_LE(t.usedWidth, t.textureWidth);
      EXPECT_LE(t.usedHeight, t.textureHeight);
      if (c.squareOnly != 0) {
        EXPECT_EQ(t.textureWidth, t.textureHeight);
      }
      for (int y = t.y; y < t.y + t.usedHeight; ++y) {
        for (int x = t.x; x < t.x + t.usedWidth; ++x) ++covered[static_cast<std::size_t>(y * c.width + x)];
      }
    }
    for (int count : covered) ASSERT_EQ(count, 1) << c.width << "x" << c.height;
  }
}

TEST_F(TileLayout, ImagesNeedingMoreThan256TilesAreTiled) {
  g_GraphicsState.textureCaps = GraphTextureCaps{2048, 1, 0, 0, 0};
  // 31 full columns and 15 full rows of 64 already make 465 tiles, before the remainders.
  const std::vector<GraphTextureTile> tiles = Layout(2000, 1000, 64);
  EXPECT_GT(tiles.size(), 256u);
  std::vector<GraphTextureTile> none;
  // One-pixel tiles would number 10,000,000,000, more than an int can count, and the layout is
  // refused.
  EXPECT_EQ(Graphics_Tile_Layout(100000, 100000, 1, 0, 0, &none), -1);
}

TEST_F(GraphTest, GraphOfMoreThan256TilesIsCreatedWhole) {
  PretendHardware(2048, 1);
  GraphCreateParams params;
  Graphics_GraphCreateParams_Init(&params, 32, 0, 0);
  params.maxTileSize = 16;
  const ObjectHandle graph = Graphics_Graph_MakeEmpty(&params, 640, 160, 0, 0, 0, 0, 0);
  ASSERT_GE(graph, 0);
  GraphHandleData* entry = Graphics_Graph_Lookup(graph);
  EXPECT_EQ(entry->original->store.hardware.tileCount, 40 * 10);
  EXPECT_EQ(entry->image.hardware.drawTileCount, 400);
  // Index 399 is column 39 of 40 and row 9 of 10, so it starts at 39 * 16 = 624 and 9 * 16 = 144.
  const GraphDrawTile& last = Graph_DrawTiles(entry)[399];
  EXPECT_EQ(last.drawX, 624);
  EXPECT_EQ(last.drawY, 144);
  EXPECT_EQ(Graphics_Graph_Delete(graph), 0);
}

TEST_F(GraphTest, DrawableGraphLargerThanOneTextureIsRefused) {
  PretendHardware(512, 1);
  GraphCreateParams params;
  Graphics_GraphCreateParams_InitRenderTarget(&params, 32, 0);
  EXPECT_EQ(Graphics_Graph_MakeEmpty(&params, 513, 64, 0, 0, 0, 0, 0), -1);
  // A refused graph must not leave a handle behind.
  EXPECT_EQ(Graphics_Graph_Count(), 0);
  const ObjectHandle fits = Graphics_Graph_MakeEmpty(&params, 512, 64, 0, 0, 0, 0, 0);
  EXPECT_GE(fits, 0);
  EXPECT_EQ(Graphics_Graph_IsDrawable(Graphics_Graph_Lookup(fits)), 1);
}

// A 300 x 64 original on a device of 64-pixel textures: columns of 64, 64,
// 64, 64, 32, 8 and 4.
class DrawTiles : public GraphTest {
 protected:
  // The device limits come before the graph, whose tiles are cut when it is made. SetUp, unlike a
  // constructor, may use ASSERT.
  void SetUp() override {
    PretendHardware(64, 1);
    GraphCreateParams params;
    Graphics_GraphCreateParams_Init(&params, 32, 0, 0);
    whole_ = Graphics_Graph_MakeEmpty(&params, 300, 64, 0, 0, 0, 0, 0);
    ASSERT_GE(whole_, 0);
  }
  ObjectHandle whole_ = -1;
};

TEST_F(DrawTiles, FiveOrMoreTilesEnlargeTheEntry) {
  GraphHandleData* entry = Graphics_Graph_Lookup(whole_);
  ASSERT_EQ(entry->image.hardware.drawTileCount, 7);
  // The draw tiles are stored with the entry, so it needs room for all seven.
  EXPECT_GE(entry->header.entrySize, Graph_EntrySize(7));
  int x = 0;
  for (int i = 0; i < 7; ++i) {
    const GraphDrawTile& d = Graph_DrawTiles(entry)[i];
    // Each tile starts where the one before it ended, so the widths must add up to 300 with no
    // gap.
    EXPECT_EQ(d.drawX, x);
    EXPECT_EQ(d.tile, &Graph_Tiles(entry->original)[i]);
    x += d.width;
  }
  EXPECT_EQ(x, 300);
  // Columns 10 to 259 touch the four 64-pixel tiles and the one that starts at 256: five in all.
  const ObjectHandle view = Graphics_Graph_Derive(10, 0, 250, 64, whole_);
  ASSERT_GE(view, 0);
  GraphHandleData* viewEntry = Graphics_Graph_Lookup(view);
  EXPECT_EQ(viewEntry->image.hardware.drawTileCount, 5);
  EXPECT_GE(viewEntry->header.entrySize, Graph_EntrySize(5));
  EXPECT_EQ(Graphics_Graph_Delete(view), 0);
}

TEST_F(DrawTiles, IntegerPiecesAndTheirTextureCoordinates) {
  // Columns 100 to 179 cross the border at 128. The first piece takes 28 columns from column 36 of
  // its texture (100 - 64), the second the other 52 from column 0.
  const ObjectHandle view = Graphics_Graph_Derive(100, 10, 80, 30, whole_);
  ASSERT_GE(view, 0);
  GraphHandleData* entry = Graphics_Graph_Lookup(view);
  ASSERT_EQ(entry->image.hardware.drawTileCount, 2);
  const GraphDrawTile& a = Graph_DrawTiles(entry)[0];
  const GraphDrawTile& b = Graph_DrawTiles(entry)[1];
  EXPECT_EQ(a.drawX, 0);
  EXPECT_EQ(a.texX, 36);
  EXPECT_EQ(a.width, 28);
  EXPECT_EQ(a.texY, 10);
  EXPECT_EQ(a.height, 30);
  EXPECT_EQ(b.drawX, 28);
  EXPECT_EQ(b.texX, 0);
  EXPECT_EQ(b.width, 52);
  EXPECT_FLOAT_EQ(a.vertices[0].u, 36.0f / 64.0f);
  EXPECT_FLOAT_EQ(a.vertices[1].u, 64.0f / 64.0f);
  // Vertex 2 is at the bottom of the piece, where v is (10 + 30) / 64.
  EXPECT_FLOAT_EQ(a.vertices[2].v, 40.0f / 64.0f);
  EXPECT_FLOAT_EQ(a.vertices[3].x, 28.0f);
  EXPECT_FLOAT_EQ(a.vertices[3].y, 30.0f);
  // Slope 30 / 80: only the bottom-right corner lies below the diagonal.
  EXPECT_EQ(a.cornerFlags[0], 1);
  EXPECT_EQ(a.cornerFlags[1], 1);
  EXPECT_EQ(a.cornerFlags[2], 1);
  // The diagonal runs from the view's bottom left (0, 30) to its top right (80, 0). At x = 28 it
  // is at 19.5, so the corner at y = 30 lies below it, while the bottom-left corner lies on the
  // line and still gets 1.
  EXPECT_EQ(a.cornerFlags[3], 0);
}

TEST_F(DrawTiles, FloatPiecesRoundTheirWidthUp) {
  const ObjectHandle view = Graphics_Graph_DeriveF(1, 100, 100.5f, 10, 10.0f, 80, 80.0f, 30, 30.0f, whole_, 0);
  ASSERT_GE(view, 0);
  GraphHandleData* entry = Graphics_Graph_Lookup(view);
  ASSERT_EQ(entry->image.hardware.drawTileCount, 2);
  const GraphDrawTile& a = Graph_DrawTiles(entry)[0];
  const GraphDrawTile& b = Graph_DrawTiles(entry)[1];
  EXPECT_FLOAT_EQ(a.texXF, 36.5f);
  EXPECT_FLOAT_EQ(a.widthF, 27.5f);
  EXPECT_EQ(a.texX, 36);
  // The integer start drops the fraction and the width rounds up: 36.5 gives 36 and 27.5 gives 28.
  // The next piece starts at 27, so the integer pieces overlap by a column instead of leaving a
  // gap.
  EXPECT_EQ(a.width, 28);
  EXPECT_FLOAT_EQ(b.drawXF, 27.5f);
  EXPECT_FLOAT_EQ(b.widthF, 52.5f);
  EXPECT_EQ(b.drawX, 27);
  EXPECT_EQ(b.width, 53);
}

TEST(GraphTileClip, OverlapRelativeToTileAndSource) {
  const GraphTextureTile tile{nullptr, 64, 0, 64, 64, 64, 64};
  win32::RECT inTile{};
  win32::RECT inSource{};
  // A 100 x 20 transfer at (50, 10) of the original, taken from (7, 3).
  ASSERT_EQ(Graphics_Tile_ClipRect(&tile, 7, 3, 100, 20, 50, 10, &inTile, &inSource, 0), 0);
  // The transfer spans columns 50 to 149 and the tile 64 to 127, so the tile's full width is
  // written. The source starts 14 columns in, at 7 + 14 = 21.
  EXPECT_EQ(inTile.left, 0);
  EXPECT_EQ(inTile.top, 10);
  EXPECT_EQ(inTile.right, 64);
  EXPECT_EQ(inTile.bottom, 30);
  EXPECT_EQ(inSource.left, 21);
  EXPECT_EQ(inSource.top, 3);
  EXPECT_EQ(inSource.right, 85);
  EXPECT_EQ(inSource.bottom, 23);
  // The transfer ends at column 10, before the tile starts at 64: no overlap gives -1.
  EXPECT_EQ(Graphics_Tile_ClipRect(&tile, 0, 0, 10, 10, 0, 0, &inTile, &inSource, 0), -1);
  // With the last argument set, both edges round up to blocks of 4. Columns 1 to 6 of the tile
  // become 4 to 8, and the source likewise.
  ASSERT_EQ(Graphics_Tile_ClipRect(&tile, 1, 1, 5, 5, 65, 65 - 64, &inTile, &inSource, 1), 0);
  EXPECT_EQ(inTile.left, 4);
  EXPECT_EQ(inTile.right, 8);
  EXPECT_EQ(inSource.left, 4);
  EXPECT_EQ(inSource.right, 8);
  GraphDrawTile draw{};
  draw.drawX = 10;
  draw.drawY = 0;
  draw.width = 20;
  draw.height = 20;
  draw.texX = 5;
  draw.texY = 6;
  // A draw tile is clipped by its place in the graph, columns 10 to 29, but the result is in
  // texture coordinates, from texX 5 to 25.
  ASSERT_EQ(Graphics_Tile_ClipRect2(&draw, 0, 0, 100, 100, 0, 0, &inTile, &inSource, 0), 0);
  EXPECT_EQ(inTile.left, 5);
  EXPECT_EQ(inTile.top, 6);
  EXPECT_EQ(inTile.right, 25);
  EXPECT_EQ(inSource.left, 10);
}

}  // namespace
}  // namespace graphics_test
