// The system state keeps its main interpreter behind a pointer; copies and
// assignments must still behave as for a member held by value.

#include "game/shell/state/main_interpreter_holder.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <utility>

#include "game/interpreter/event_interpreter.h"
#include "game/shell/state/system_state.h"

namespace {

struct TakeCase {
  const char* name;
  // The target existed before and was assigned to.
  bool assigns;
  // The source keeps its own interpreter as it was.
  bool copies;
  void (*take)(SystemState& source, std::optional<SystemState>& target);
};

void PrintTo(const TakeCase& c, std::ostream* os) { *os << c.name; }

class MainInterpreterHolderTest : public ::testing::TestWithParam<TakeCase> {};

TEST_P(MainInterpreterHolderTest, TheTargetHoldsItsOwnEqualInterpreter) {
  const TakeCase& c = GetParam();
  SystemState source;
  source.mainInterpreter->line = 7;
  source.mainInterpreter->mapEvent = 3;
  source.mainInterpreter->children.emplace_back().commonEvent = 9;

  std::optional<SystemState> target;
  const EventInterpreter* before = nullptr;
  if (c.assigns) before = &*target.emplace().mainInterpreter;
  c.take(source, target);

  EventInterpreter& taken = *target->mainInterpreter;
  EXPECT_EQ(taken.line, 7);
  EXPECT_EQ(taken.mapEvent, 3);
  ASSERT_EQ(taken.children.size(), 1u);
  EXPECT_EQ(taken.children.front().commonEvent, 9);
  EXPECT_EQ(taken.main, 1);
  EXPECT_NE(&taken, &*source.mainInterpreter);
  // An assignment keeps the interpreter in place, so references to it (the
  // live game's g_MainInterpreter) stay good.
  if (c.assigns) {
    EXPECT_EQ(&taken, before);
  }
  if (c.copies) {
    taken.line = 8;
    taken.children.front().commonEvent = 10;
    EXPECT_EQ(source.mainInterpreter->line, 7);
    EXPECT_EQ(source.mainInterpreter->children.front().commonEvent, 9);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Takes, MainInterpreterHolderTest,
    ::testing::Values(
        TakeCase{"CopyConstructed", false, true,
                 [](SystemState& source, std::optional<SystemState>& target) { target.emplace(source); }},
        TakeCase{"MoveConstructed", false, false,
                 [](SystemState& source, std::optional<SystemState>& target) { target.emplace(std::move(source)); }},
        TakeCase{"CopyAssigned", true, true,
                 [](SystemState& source, std::optional<SystemState>& target) { *target = source; }},
        TakeCase{"MoveAssigned", true, false,
                 [](SystemState& source, std::optional<SystemState>& target) { *target = std::move(source); }}),
    [](const ::testing::TestParamInfo<TakeCase>& info) { return std::string(info.param.name); });

}  // namespace
