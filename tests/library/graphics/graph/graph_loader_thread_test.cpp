// Graphs made without waiting, as a loader thread makes them: a make that
// fails leaves no handle, and once the handle's count has ended the maker
// no longer touches it, since the main thread may then end the graph
// handle type, lock and all.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "library/graphics/graph/RzGraphLoad.h"
#include "tests/library/graphics/graph/graph_fixture.h"
#include "tests/support/after_the_count_ends.h"
#include "tests/support/deadline.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

TEST_F(GraphTest, AFailedGraphMadeOnALoaderThreadIsGoneWhenItsCountEnds) {
  // 512-pixel textures: a draw target one pixel wider cannot be made.
  PretendHardware(512, 1);
  GraphLoadRequest settings;
  Graphics_GraphLoadRequest_Init(&settings);
  const std::vector<unsigned char> noImage(64, 0x5A);
  ObjectHandle parts[8];
  struct Case {
    const char* name;
    std::function<int()> make;
  };
  const Case cases[] = {
      {"view of no graph",
       [] { return Graphics_Graph_DeriveF(0, 0, 0.0f, 0, 0.0f, 4, 4.0f, 4, 4.0f, -1, 1); }},
      {"draw target wider than a texture",
       [] {
         GraphCreateParams params;
         Graphics_GraphCreateParams_InitRenderTarget(&params, 32, 0);
         return Graphics_Graph_MakeEmpty(&params, 513, 64, 0, 0, 0, 0, 1);
       }},
      {"graph of no base image", [] { return Graphics_Graph_CreateFromBaseImage(nullptr, nullptr, 0, 1); }},
      {"load of a missing file",
       [&] { return Graphics_Graph_LoadFromParamsA(&settings, 0, -1, u"no such graph.png", 0, 0, 0, 0, 1); }},
      {"divided load of no image",
       [&] {
         return Graphics_Graph_LoadDividedFromParams(&settings, 0, noImage.data(), static_cast<int>(noImage.size()),
                                                     8, 4, 2, 0, 5, 5.0f, 5, 5.0f, parts, 0, 0, nullptr, 0, 0, 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::AfterTheCountEnds gate(kHandleType_Graph);
    gate.WatchNewHandles();
    std::atomic<bool> finished{false};
    int result = 0;
    std::thread maker([&] {
      result = c.make();
      finished = true;
    });
    EXPECT_TRUE(test_support::SpinUntil([&] { return gate.Holding() || finished.load(); }));
    // Held right after a count ended, or done: either way nothing is left.
    EXPECT_EQ(Graphics_Graph_Count(), 0);
    gate.LetGo();
    maker.join();
    EXPECT_EQ(result, -1);
    EXPECT_EQ(Graphics_Graph_Count(), 0);
  }
}

}  // namespace
}  // namespace graphics_test
