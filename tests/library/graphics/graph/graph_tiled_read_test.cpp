// A graph that shows a part of a plain graph too large for one texture,
// read back as a draw target on every drawing path: where the part starts
// in a later texture of the tiling, the read takes that texture, not the
// first one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/graph/RzGraphCreate.h"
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

}  // namespace
}  // namespace graphics_test
