#include "library/core/system/RzCallTrace.h"

#include <gtest/gtest.h>

#include <string>

namespace RuZiv {
namespace {

class CallTraceTest : public ::testing::Test {
 protected:
  void SetUp() override { CallTrace_Clear(); }
  void TearDown() override { CallTrace_Clear(); }
};

// A call made every frame must not grow the record for as long as the
// program runs: past its bound the oldest names go, the order stays.
TEST_F(CallTraceTest, ALongRunKeepsOnlyTheNewestNamesInOrder) {
  constexpr int kCalls = 70000;
  for (int i = 0; i < kCalls; ++i) CallTrace_Record(std::to_string(i).c_str());
  const auto trace = CallTrace_Get();
  ASSERT_EQ(trace.size(), 65536u);
  EXPECT_EQ(trace.front(), std::to_string(kCalls - 65536));
  EXPECT_EQ(trace.back(), std::to_string(kCalls - 1));
}

TEST_F(CallTraceTest, ASetResultIsReturnedUntilCleared) {
  CallTrace_SetResult("Module_Start", -1);
  EXPECT_EQ(CallTrace_Record("Module_Start"), -1);
  EXPECT_EQ(CallTrace_Record("Other"), 0);
  CallTrace_Clear();
  EXPECT_EQ(CallTrace_Record("Module_Start"), 0);
}

}  // namespace
}  // namespace RuZiv
