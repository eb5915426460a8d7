#include "library/core/system/RzCallTrace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace RuZiv {
namespace {

class CallTraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CallTrace_Clear();
    CallTrace_SetRecording(true);
  }
  void TearDown() override {
    CallTrace_SetRecording(false);
    CallTrace_Clear();
  }
};

// The player never turns the record on: a noted call leaves nothing behind,
// however often it comes.
TEST(CallTraceOffTest, WithoutATestTurningItOnNothingIsNoted) {
  CallTrace_Clear();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(CallTrace_Record("Graphics_Hardware_Present"), 0);
  EXPECT_TRUE(CallTrace_Get().empty());
}

TEST_F(CallTraceTest, TurningItOffStopsTheNotesButKeepsTheSetResults) {
  CallTrace_Record("Before");
  CallTrace_SetResult("Module_Start", -1);
  CallTrace_SetRecording(false);
  EXPECT_FALSE(CallTrace_IsRecording());
  EXPECT_EQ(CallTrace_Record("Module_Start"), -1);
  EXPECT_EQ(CallTrace_Record("Other"), 0);
  CallTrace_SetRecording(true);
  EXPECT_EQ(CallTrace_Get(), std::vector<std::string>{"Before"});
}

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
