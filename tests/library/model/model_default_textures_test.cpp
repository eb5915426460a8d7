// The model renderers' default textures, made as graphs on the software
// path: their pixels against the images described (white, black, four grey
// steps, a smooth grey ramp), made once, and made again after their graph
// went.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "library/graphics/RzGraphicsGraph.h"
#include "library/model/RzModelBuiltInImages.h"
#include "library/model/RzModelDefaultTextures.h"
#include "library/model/RzModelSystem.h"
#include "tests/library/graphics/graph/graph_fixture.h"

namespace model_test {
namespace {

using namespace RuZiv;

// Each test leaves through the destructor, which deletes the graphs and then requires every
// default texture slot to read -1 again.
class DefaultTexturesTest : public graphics_test::GraphTest {
 protected:
  ~DefaultTexturesTest() override {
    // The graphs' end sets every slot back to -1.
    Graphics_Graph_DeleteAll();
    EXPECT_EQ(g_ModelSystem.whiteTexture, -1);
    EXPECT_EQ(g_ModelSystem.blackTexture, -1);
    EXPECT_EQ(g_ModelSystem.stepRampTexture, -1);
    EXPECT_EQ(g_ModelSystem.greyRampTexture, -1);
  }

  // Checks every pixel's blue, green and red against grey(x, y).
  template <typename Grey>
  static void ExpectGreys(ObjectHandle graph, int width, int height, Grey grey) {
    // The ASSERTs here end only this helper, so the calling test goes on after a failure; they
    // keep a null graph or an image of the wrong size from being read.
    const GraphHandleData* data = Graphics_Graph_Lookup(graph);
    ASSERT_NE(data, nullptr);
    const MEMIMG& image = data->image.software;
    ASSERT_EQ(image.width, width);
    ASSERT_EQ(image.height, height);
    EXPECT_EQ(data->deleteOnReset, 1);
    // Mismatches are counted and reported once; a wholly wrong 256 x 8 image would otherwise give
    // 6144 failures.
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
      // The pitch is the distance in bytes from row to row and need not equal width * 4, so rows
      // are found through it.
      const std::uint8_t* row = image.pixels + static_cast<std::ptrdiff_t>(y) * image.shared->pitch;
      for (int x = 0; x < width; ++x)
        for (int c = 0; c < 3; ++c) wrong += row[x * 4 + c] != grey(x, y) ? 1 : 0;
    }
    EXPECT_EQ(wrong, 0);
  }
};

TEST_F(DefaultTexturesTest, WhiteAndBlackAreMadeTogether) {
  EXPECT_GE(Model_CreateDefaultTextures(), 0);
  ExpectGreys(g_ModelSystem.whiteTexture, 8, 8, [](int, int) { return 0xFF; });
  ExpectGreys(g_ModelSystem.blackTexture, 8, 8, [](int, int) { return 0x00; });
}

TEST_F(DefaultTexturesTest, TheRampsAreMadeOnceAndAgainAfterTheirGraphWent) {
  const ObjectHandle steps = Model_GetDefaultTexture(-1);
  ASSERT_GE(steps, 0);
  EXPECT_EQ(Model_GetDefaultTexture(-1), steps);
  // Integer division gives four bands 64 pixels wide: x = 130 gives 2, and 2 * 0x55 = 170. The
  // last band reaches 255.
  ExpectGreys(steps, 256, 8, [](int x, int) { return (x / 64) * 0x55; });

  const ObjectHandle smooth = Model_GetDefaultTexture(-2);
  ASSERT_GE(smooth, 0);
  EXPECT_EQ(Model_GetDefaultTexture(-2), smooth);
  ExpectGreys(smooth, 256, 8, [](int x, int) { return x; });

  // 0 and -3 lie just outside the two ramp numbers and must give no texture.
  EXPECT_EQ(Model_GetDefaultTexture(0), -1);
  EXPECT_EQ(Model_GetDefaultTexture(-3), -1);

  // Deleting the graph has to reset the slot as well, or the next request would hand out a dead
  // handle.
  Graphics_Graph_Delete(steps);
  EXPECT_EQ(g_ModelSystem.stepRampTexture, -1);
  const ObjectHandle again = Model_GetDefaultTexture(-1);
  EXPECT_GE(again, 0);
  EXPECT_NE(again, steps);
  ExpectGreys(again, 256, 8, [](int x, int) { return (x / 64) * 0x55; });
}

TEST(ModelBuiltInImagesTest, HeadersAndFootersAreThoseOfTheFileFormat) {
  struct Case {
    int number;
    std::size_t size;
    int width, height, bits, descriptor;
  } cases[] = {{1, 84, 8, 8, 32, 0x08}, {2, 76, 8, 8, 24, 0x00}, {3, 172, 256, 8, 24, 0x00}};
  // The length is passed because the signature's 18th byte is a NUL, which the constructor without
  // a length would drop.
  const std::string signature("TRUEVISION-XFILE.\0", 18);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    const ModelBuiltInImage image = Model_BuiltInImage(c.number);
    ASSERT_EQ(image.size, c.size);
    const std::uint8_t* b = image.bytes;
    EXPECT_EQ(b[0], 0);   // no ID
    EXPECT_EQ(b[1], 0);   // no colour map
    EXPECT_EQ(b[2], 10);  // run-length true colour
    for (int i = 3; i < 12; ++i) EXPECT_EQ(b[i], 0) << i;  // map and origin
    // Sizes are stored low byte first: a width of 256 is the bytes 0 and 1, and 0 | 1 << 8 = 256.
    EXPECT_EQ(b[12] | b[13] << 8, c.width);
    EXPECT_EQ(b[14] | b[15] << 8, c.height);
    EXPECT_EQ(b[16], c.bits);
    EXPECT_EQ(b[17], c.descriptor);
    // The footer takes the last 26 bytes: two four-byte offsets, both 0 here, then the 18-byte
    // signature.
    const std::uint8_t* footer = b + image.size - 26;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(footer[i], 0) << i;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(footer + 8), 18), signature);
  }
  EXPECT_EQ(Model_BuiltInImage(4).bytes, nullptr);
}

}  // namespace
}  // namespace model_test
