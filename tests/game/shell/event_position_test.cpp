#include "game/shell/event_position.h"

#include <gtest/gtest.h>

#include "game/messages/message_lookup.h"

namespace {

struct PositionCase {
  std::int32_t language;
  std::int32_t mapEvent;
  std::int32_t commonEvent;
  std::int32_t line;
  const char* expected;
};

class EventPositionTest : public ::testing::TestWithParam<PositionCase> {
 protected:
  void TearDown() override {
    g_Language = -1;
    g_RunningMapEvent = -1;
    g_RunningCommonEvent = -1;
    g_RunningLine = 0;
  }
};

TEST_P(EventPositionTest, NamesTheEventsThatRunAndTheLine) {
  const PositionCase& c = GetParam();
  g_Language = c.language;
  g_RunningMapEvent = c.mapEvent;
  g_RunningCommonEvent = c.commonEvent;
  g_RunningLine = c.line;
  EXPECT_EQ(GetEventPositionText(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    RunningPosition, EventPositionTest,
    ::testing::Values(PositionCase{0, -1, -1, 0, "処理地点:【行 0 】"},
                      PositionCase{0, 5, -1, 30, "処理地点:【マップEv 5 行 30 】"},
                      PositionCase{0, -1, 12, 4, "処理地点:【コモンEv 12 行 4 】"},
                      PositionCase{0, 5, 12, 4, "処理地点:【マップEv 5 コモンEv 12 行 4 】"},
                      PositionCase{1, 5, 12, 4, "Process mark:[MapEv 5 CommonEv 12 Live 4] "}));

}  // namespace
