// Graphs in several textures read back as draw targets: a graph that
// shows a part of a plain graph too large for one texture, on every
// drawing path (where the part starts in a later texture of the tiling, the
// read takes that texture, not the first one), and a graph read piece by
// piece on the devices.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphParams.h"
#include "library/graphics/graph/RzGraphRecord.h"
#include "tests/library/graphics/filter/filter_device_pixels.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

// Wider than two of the Direct3D 9 stand-in's largest textures (8,192)
// and than one of Direct3D 11's (16,384): three and two textures side by
// side. The part starts a few columns into the last.
constexpr int kTiledWidth = 16400;
constexpr int kTiledHeight = 4;
constexpr win32::RECT kPart{16390, 1, 16395, 4};

Pixels PartOf(const Pixels& whole, const win32::RECT& part) {
  Pixels out{};
  out.width = part.right - part.left;
  out.height = part.bottom - part.top;
  for (int y = part.top; y < part.bottom; ++y)
    for (int x = part.left; x < part.right; ++x) out.data.push_back(whole.at(x, y));
  return out;
}

class GraphTiledReadTest : public FilterSystemTest {};

TEST_F(GraphTiledReadTest, APartInALaterTextureIsReadFromThatTexture) {
  Pixels texels = RandomPixels(kTiledWidth, kTiledHeight, 97);
  for (Bgra& c : texels.data) c.a = 255;
  const Pixels expected = PartOf(texels, kPart);
  const struct {
    const char* name;
    Path path;
  } paths[] = {{"software", Path::kSoftware}, {"Direct3D 11", Path::kDirect3D11}, {"Direct3D 9", Path::kDirect3D9}};
  for (const auto& p : paths) {
    SCOPED_TRACE(p.name);
    if (!StartSystem(p.path)) return;
    const ObjectHandle whole = PlainGraphOf(texels);
    const GraphHandleData* graph = Graphics_Graph_Lookup(whole);
    ASSERT_NE(graph, nullptr);
    if (p.path != Path::kSoftware) {
      ASSERT_EQ(graph->original->store.hardware.tileCount, p.path == Path::kDirect3D9 ? 3 : 2);
    }
    const ObjectHandle part = Graphics_Graph_Derive(kPart.left, kPart.top, kPart.right - kPart.left,
                                                    kPart.bottom - kPart.top, whole);
    ASSERT_GT(part, 0);
    const Agreement a = Compare(ReadGraph(part), expected);
    EXPECT_EQ(a.worst, 0) << static_cast<int>(100 * a.equal) << "% of the pixels equal";
    StopSystem();
  }
}

// A graph in several textures is read piece by piece: the piece named
// takes a rectangle of the graph's own pixels inside it, and refuses one
// that leaves it or a piece the graph lacks.
TEST_F(GraphTiledReadTest, EachPieceIsReadOnItsOwn) {
  const Pixels texels = [] {
    Pixels p = RandomPixels(40, 36, 98);
    for (Bgra& c : p.data) c.a = 255;
    return p;
  }();
  const struct {
    const char* name;
    win32::RECT rect;
    int piece;
    bool read;
  } cases[] = {
      // Nine pieces of 16, 16 and 8 across, 16, 16 and 4 down.
      {"first piece", {2, 3, 14, 16}, 0, true},
      {"middle piece", {17, 18, 31, 30}, 4, true},
      {"last piece, whole", {32, 32, 40, 36}, 8, true},
      {"across two pieces", {10, 3, 20, 8}, 0, false},
      {"in another piece", {17, 18, 31, 30}, 3, false},
      {"no such piece", {2, 3, 14, 16}, 9, false},
  };
  for (const Path path : {Path::kDirect3D11, Path::kDirect3D9}) {
    SCOPED_TRACE(path == Path::kDirect3D9 ? "Direct3D 9" : "Direct3D 11");
    if (!StartSystem(path)) return;
    GraphCreateParams params;
    Graphics_GraphCreateParams_Init(&params, 32, 1, 0);
    params.maxTileSize = 16;
    const ObjectHandle graph = Graphics_Graph_MakeEmpty(&params, texels.width, texels.height, 0, 0, 0, 0, 0);
    WritePixels(graph, texels);
    ASSERT_EQ(Graphics_Graph_Lookup(graph)->image.hardware.drawTileCount, 9);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      BaseImage locked{};
      const int result = Graphics_DrawTarget_LockRead(&c.rect, &locked, graph, 0, 0, 1, c.piece);
      ASSERT_EQ(result, c.read ? 0 : -1);
      if (!c.read) continue;
      int worst = 0;
      for (int y = 0; y < locked.height; ++y)
        for (int x = 0; x < locked.width; ++x) {
          Bgra p{0, 0, 0, 0};
          BaseImage_GetPixel(&locked, x, y, &p.r, &p.g, &p.b, &p.a);
          const Bgra& e = texels.at(c.rect.left + x, c.rect.top + y);
          worst = std::max({worst, std::abs(p.r - e.r), std::abs(p.g - e.g), std::abs(p.b - e.b)});
        }
      Graphics_DrawTarget_Unlock();
      EXPECT_EQ(locked.width, c.rect.right - c.rect.left);
      EXPECT_EQ(worst, 0);
    }
    StopSystem();
  }
}

}  // namespace
}  // namespace graphics_test
