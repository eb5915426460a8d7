// The drawing of an event's text input: which interpreter of a call chain
// draws, and the colours and font type it draws with.

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "game/data/database/database.h"
#include "game/interpreter/input/input_string_drawing.h"
#include "game/interpreter/calls/parallel_common_events.h"
#include "game/scene/current_map.h"
#include "game/shell/state/system_state.h"
#include "library/image/formats/RzColorFormat.h"
#include "library/input/RzInputString.h"
#include "tests/game/data/variables/variable_world.h"
#include "tests/game/interpreter/input/input_command_kit.h"

namespace interpreter_test {
namespace {

constexpr std::int32_t kColourTable = 12;

// Entry `entry` of the system database's colour table: red, green, blue.
void SetColour(std::int32_t entry, std::int32_t red, std::int32_t green, std::int32_t blue) {
  DatabaseType& type = g_SystemDatabase.types[kColourTable];
  type.itemCodes = {1000, 1001, 1002};
  if (type.data.size() <= static_cast<std::size_t>(entry))
    type.data.resize(static_cast<std::size_t>(entry) + 1);
  for (DatabaseData& data : type.data) data.numbers.resize(3);
  type.data[static_cast<std::size_t>(entry)].numbers = {red, green, blue};
}

std::vector<std::uint32_t> SlotColours() {
  std::vector<std::uint32_t> colours;
  for (const RuZiv::InputStringColor& slot : RuZiv::g_InputStringShared.colors) colours.push_back(slot.color);
  return colours;
}

class InputStringDrawingTest : public InputCommandTest {
 protected:
  InputStringDrawingTest() : saved_(RuZiv::g_InputStringShared) { RuZiv::InputString_InitShared(); }
  ~InputStringDrawingTest() override {
    RuZiv::InputString_DeleteAll();
    RuZiv::g_InputStringShared = saved_;
  }

 private:
  RuZiv::InputStringShared saved_;
};

TEST_F(InputStringDrawingTest, TheFrontOfTheChainDrawsInTheColourTablesColours) {
  SetColour(10, 10, 20, 30);
  SetColour(11, 300, -4, 5);
  SetColour(12, 1, 2, 3);
  EventInterpreter& child = interpreter.children.emplace_back();
  child.inputString = RuZiv::InputString_Make(10, 1, 0, 0, 0, 0);
  ASSERT_NE(child.inputString, 0);

  // The interpreter that called the child has no input of its own and
  // draws the child's.
  DrawInterpreterInputString(interpreter);
  const std::vector<std::uint32_t> drawn = SlotColours();

  // The reference: the same colours given to the input strings directly.
  RuZiv::InputString_InitShared();
  const std::int64_t text = RuZiv::ColorFormat_ScreenColor(10, 20, 30);
  const std::int64_t back = RuZiv::ColorFormat_ScreenColor(300, 0, 5);
  const std::int64_t cursor = RuZiv::ColorFormat_ScreenColor(1, 2, 3);
  RuZiv::InputString_SetColors(text, text, back, text, cursor, text, cursor, 0, 0, 0, -1, -1, -1, -1, -1, -1,
                               -1);
  EXPECT_EQ(drawn, SlotColours());
  EXPECT_NE(drawn, std::vector<std::uint32_t>(drawn.size(), drawn[0]));
}

TEST_F(InputStringDrawingTest, AnInterpreterWithoutATextInputDrawsNothing) {
  SetColour(10, 10, 20, 30);
  const std::vector<std::uint32_t> before = SlotColours();
  DrawInterpreterInputString(interpreter);
  interpreter.children.emplace_back();
  DrawInterpreterInputString(interpreter);
  EXPECT_EQ(SlotColours(), before);
}

// The map scene draws the inputs of the main interpreter, of the parallel
// common events and of the map events' own interpreters.
TEST_F(InputStringDrawingTest, EveryKindOfInterpreterHasItsInputDrawn) {
  SetColour(10, 10, 20, 30);
  using Place = EventInterpreter& (*)();
  const std::pair<const char*, Place> places[] = {
      {"main", []() -> EventInterpreter& { return g_MainInterpreter; }},
      {"parallel common event",
       []() -> EventInterpreter& {
         ParallelCommonEvent& slot = g_CurrentMap.parallelCommonEvents.emplace_back();
         return slot.interpreters.emplace_back();
       }},
      {"map event",
       []() -> EventInterpreter& {
         return game_test_support::VariableWorld::Event(12).interpreters.emplace_back();
       }},
  };
  for (const auto& [name, place] : places) {
    SCOPED_TRACE(name);
    RuZiv::InputString_InitShared();
    const std::vector<std::uint32_t> before = SlotColours();
    EventInterpreter& owner = place();
    owner.inputString = RuZiv::InputString_Make(10, 1, 0, 0, 0, 0);
    DrawEventInputStrings();
    EXPECT_NE(SlotColours(), before);
    RuZiv::InputString_Delete(owner.inputString);
    owner.inputString = 0;
  }
  g_CurrentMap.parallelCommonEvents.clear();
  game_test_support::VariableWorld::Event(12).interpreters.clear();
}

}  // namespace
}  // namespace interpreter_test
