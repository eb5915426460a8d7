// Load jobs that find no memory for their own data when they run: each
// still ends the count of every handle it was recorded on and deletes the
// handles the load made, so that nothing waits for them for ever.

#include <gtest/gtest.h>

#include <vector>

#include "library/core/handles/RzHandle.h"
#include "library/graphics/graph/RzGraphLoad.h"
#include "tests/library/core/memory/exhausted_small_heap.h"
#include "tests/library/graphics/graph/graph_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

class GraphJobMemoryTest : public AsyncGraphTest {
 protected:
  GraphJobMemoryTest() : AsyncGraphTest(false) {}

  // Runs the queued jobs with no heap block as large as a job's data (the
  // file name alone takes 4 KiB).
  static void RunJobsWithoutMemory() {
    core_test::ExhaustedSmallHeap heap(4096);
    StartWorkers();
    ASSERT_TRUE(core_test::ServeLoaderUntil([] { return AsyncJob_GetCount() == 0; }));
  }

  // Each handle is gone; one left pending has its count ended here, so that
  // the graphics end does not wait for it for ever.
  static void ExpectGone(const std::vector<ObjectHandle>& handles) {
    for (ObjectHandle handle : handles) {
      EXPECT_EQ(Handle_Lookup(handle), nullptr) << handle;
      while (Handle_IsAsyncPending(handle) == 1) Handle_EndAsync(handle);
    }
  }
};

TEST_F(GraphJobMemoryTest, ASingleLoadDeletesItsGraph) {
  const std::vector<unsigned char> png = PatternPng(6, 4);
  const int before = Graphics_Graph_Count();
  const ObjectHandle graph = Graphics_Graph_LoadFileImage(png.data(), static_cast<int>(png.size()), nullptr, 0, 0, 0);
  ASSERT_GE(graph, 0);
  ASSERT_EQ(Handle_IsAsyncPending(graph), 1);
  RunJobsWithoutMemory();
  ExpectGone({graph});
  EXPECT_EQ(Graphics_Graph_Count(), before);
}

TEST_F(GraphJobMemoryTest, ADividedLoadDeletesEveryPart) {
  const std::vector<unsigned char> sheet = PatternPng(32, 32);
  const int before = Graphics_Graph_Count();
  std::vector<ObjectHandle> parts(8, 0);
  ASSERT_EQ(Graphics_Graph_LoadDivided(sheet.data(), static_cast<int>(sheet.size()), 8, 4, 2, 8, 16, parts.data(), 0,
                                       0, nullptr, 0),
            0);
  for (ObjectHandle part : parts) ASSERT_EQ(Handle_IsAsyncPending(part), 1);
  RunJobsWithoutMemory();
  ExpectGone(parts);
  EXPECT_EQ(Graphics_Graph_Count(), before);
}

}  // namespace
}  // namespace graphics_test
