// The commands on map characters run by the interpreter against the map
// scene's characters: erasing an event by id, by variable and as "this
// event", giving routes to every kind of character target, waiting for
// routes, and the move-during-events switch.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/map/move_route.h"
#include "game/data/variables/variable_store.h"
#include "game/data/commands/command_codes.h"
#include "game/scene/current_map.h"
#include "game/scene/hero.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "tests/game/scene/events/event_world.h"

namespace event_test {
namespace {

using interpreter_test::Command;
using interpreter_test::ListOf;
using interpreter_test::RunFrame;
using interpreter_test::Set;

// Negative targets name a character by its role: -1 is the event the list belongs to, -2 the hero,
// and followers count downwards from -3, so -3 is partyMembers[0] and -7 is partyMembers[4].
constexpr std::int32_t kThisEvent = -1;
constexpr std::int32_t kHeroTarget = -2;
constexpr std::int32_t kFirstFollower = -3;
// Route codes: face left, face up.
constexpr std::uint8_t kFaceLeft = 9;
constexpr std::uint8_t kFaceUp = 11;
// A bit of MoveRoute::routeOptions, not a command argument. Without it the list goes on in the
// frame that gives the route.
constexpr std::uint8_t kWaitForRouteEnd = 0x04;

// A route that turns the character left, then up: each turn takes a frame
// of the route, so how far it got shows when it was advanced.
MoveRoute TurningRoute(std::uint8_t routeOptions = 0) {
  MoveRoute route;
  route.routeOptions = routeOptions;
  // The tests read progress from the direction: 4 after the left turn, 8 after the up turn. They
  // start from 2, so an untouched character differs from both.
  route.commands = {MoveCommand{kFaceLeft, {}, ""}, MoveCommand{kFaceUp, {}, ""}};
  return route;
}

// The target is the one number argument. The route itself travels in the command's own route
// field, which is why it is taken by value and moved in.
EventCommand MoveRouteCommand(std::int32_t target, MoveRoute route) {
  EventCommand command = Command(CmdMoveRoute, {target});
  command.route = std::move(route);
  return command;
}

EventCommand Erase(std::int32_t target, std::int32_t frames) {
  return Command(CmdEraseEvent, {target, frames});
}

// Holds two map events, ids 5 and 6, and an interpreter whose list the fixture owns. V1 and V2
// serve as markers: a command that sets one of them follows the command under test, so a value
// still at 0 means the list has not got that far. V0 is not reset here, so tests that use it as a
// target set it themselves.
class CharacterCommandsTest : public EventTest {
 protected:
  CharacterCommandsTest() {
    g_VariableStore.SetVar(kV1, 0);
    g_VariableStore.SetVar(kV2, 0);
    first = &AddEvent(StoredEvent(5, 3, 3, {Page("a.png")}));
    second = &AddEvent(StoredEvent(6, 4, 4, {Page("b.png")}));
    // An opacity other than 255 lets a test tell a start opacity copied from the event from the
    // 255 it was reset to.
    first->opacity = 200;
    second->opacity = 200;
  }

  // Starts `commands` in `interpreter` for map event `mapEvent` and common
  // event `commonEvent`.
  void Start(EventInterpreter& interpreter, std::initializer_list<EventCommand> commands,
             std::int32_t mapEvent, std::int32_t commonEvent = -1) {
    // The interpreter is handed the address of the list, so the list has to outlive this call and
    // is kept in the fixture. Each Start overwrites it, so two interpreters started this way would
    // share the later commands.
    list = ListOf(commands);
    interpreter.StartInterpreter(&list, mapEvent, commonEvent);
  }

  MapEvent* first = nullptr;
  MapEvent* second = nullptr;
  CommandList list;
  EventInterpreter interpreter;
};

TEST_F(CharacterCommandsTest, EraseByIdFadesThatEventAndGoesOnInTheNextFrame) {
  struct Case {
    const char* name;
    std::int32_t target;
    std::int32_t v0;
    std::int32_t erasedId;  // -1 none
  };
  // A target of kV0 stands for the variable's value, not for an event id: with V0 = 6 event 6 is
  // erased. The last two cases find no event, one by a plain id and one through the variable.
  const Case cases[] = {
      {"ById", 5, 0, 5},
      {"ByVariable", kV0, 6, 6},
      {"IdNotOnTheMap", 9, 0, -1},
      {"VariableHoldsNoEvent", kV0, -4, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (MapEvent* event : {first, second}) {
      // The same two events serve every case, so an earlier fade is cleared first. A total of -1
      // means that no fade was started.
      event->eraseTotal = event->eraseRemaining = -1;
      event->eraseStartOpacity = 255;
      event->opacity = 200;
    }
    g_VariableStore.SetVar(kV0, c.v0);
    g_VariableStore.SetVar(kV1, 0);
    Start(interpreter, {Erase(c.target, 10), Set(0, kV1, 7)}, -1);
    RunFrame({&interpreter});
    for (MapEvent* event : {first, second}) {
      const bool erased = event->id == c.erasedId;
      EXPECT_EQ(event->eraseTotal, erased ? 10 : -1) << "event " << event->id;
      EXPECT_EQ(event->eraseStartOpacity, erased ? 200 : 255) << "event " << event->id;
    }
    // This holds for the cases without a matching event too: the command ends the frame's step
    // whether or not it erased something.
    EXPECT_EQ(g_VariableStore.GetVar(kV1), 0) << "the next command waits for the next frame";
    RunFrame({&interpreter});
    EXPECT_EQ(g_VariableStore.GetVar(kV1), 7);
    EXPECT_TRUE(reports().empty());
  }
}

// The fade's length is taken as written; one of 0 frames hides the event at
// once, and a negative one (damaged data) does the same instead of reading
// as "no fade" and leaving the event standing for good.
TEST_F(CharacterCommandsTest, TheEraseFadeStartsFromTheEventsOpacity) {
  struct Case {
    const char* name;
    std::int32_t frames;
    std::int32_t total;
    std::int32_t opacity;
  };
  const Case cases[] = {
      {"Fade", 10, 10, 200},
      {"AtOnce", 0, 0, 0},
      {"NegativeLength", -1, 0, 0},
      {"VeryNegativeLength", -30000, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Works on a copy, so that the fade and the lowered opacity of one case do not reach the next,
    // which again expects to start from 200.
    MapEvent event = *first;
    StartEraseFade(event, c.frames);
    EXPECT_EQ(event.eraseTotal, c.total);
    EXPECT_EQ(event.eraseRemaining, c.total);
    EXPECT_EQ(event.eraseStartOpacity, 200);
    EXPECT_EQ(event.opacity, c.opacity);
    // Makes one update more than the fade's length: 11 for the fade of 10 frames, and a single one
    // where the length came out as 0.
    for (std::int32_t frame = 0; frame <= c.total; ++frame) UpdateMapEvent(event);
    EXPECT_EQ(event.erased, 1) << "erased once the fade has run out";
  }
}

TEST_F(CharacterCommandsTest, ErasingThisEventEndsItsListAndStartsTheNextWaitingEvent) {
  EventPage page = Page("c.png");
  page.commands = ListOf({Set(0, kV2, 9)});
  MapEvent& waiting = AddEvent(StoredEvent(7, 6, 6, {page}));
  // Marks event 7 as asking to start, so the interpreter has something to take up when the list of
  // event 5 ends.
  waiting.startRequest = 1;
  EventInterpreter main;
  main.InitInterpreter(0, 1);
  Start(main, {Erase(kThisEvent, 8), Set(0, kV1, 7)}, 5);
  RunFrame({&main});
  EXPECT_EQ(first->eraseTotal, 8);
  EXPECT_EQ(second->eraseTotal, -1);
  EXPECT_EQ(g_VariableStore.GetVar(kV1), 0) << "the rest of the erased event's list never runs";
  EXPECT_EQ(main.mapEvent, 7) << "the waiting event is started at once";
  RunFrame({&main});
  // The second frame runs the page of event 7. V1 is still 0 afterwards, so the abandoned list was
  // not resumed either.
  EXPECT_EQ(g_VariableStore.GetVar(kV2), 9);
  EXPECT_EQ(g_VariableStore.GetVar(kV1), 0);
  EXPECT_TRUE(reports().empty());
}

TEST_F(CharacterCommandsTest, ErasingThisEventAfterItsMapWasLeftOnlyEndsTheList) {
  Start(interpreter, {Erase(kThisEvent, 8), Set(0, kV1, 7)}, 5);
  // The map changed (an event with the same id on the new map must not be
  // erased).
  interpreter.startMap = g_CurrentMap.mapId + 1;
  // Event 5 is still on the map here, so looking up the id alone would find it. The erase has to
  // compare the map the list was started on with the current one.
  RunFrame({&interpreter});
  EXPECT_EQ(first->eraseTotal, -1);
  EXPECT_FALSE(interpreter.IsInterpreterRunning());
  EXPECT_EQ(g_VariableStore.GetVar(kV1), 0);
}

// A common event has nothing to erase: it is reported once, and the list
// goes on instead of trying (and reporting) again every frame.
TEST_F(CharacterCommandsTest, ErasingThisEventFromACommonEventIsReportedOnceAndGoesOn) {
  Start(interpreter, {Erase(kThisEvent, 0), Set(0, kV1, 7)}, -1, 2);
  // Three frames give a command that is tried again the chance to report more than once; the count
  // below must still be 1.
  for (int frame = 0; frame < 3; ++frame) RunFrame({&interpreter});
  ASSERT_EQ(reports().size(), 1u);
  // rfind with position 0 can match at the very start and nowhere else, so this is a prefix test.
  // What the report says after the bar is left open.
  EXPECT_EQ(
      reports()[0].rfind(
          std::string("【エラー】イベントの一時消去：コモンイベントを一時消去することはできません。") + "|",
          0),
      0u)
      << reports()[0];
  EXPECT_EQ(g_VariableStore.GetVar(kV1), 7);
  EXPECT_FALSE(interpreter.IsInterpreterRunning());
  EXPECT_EQ(first->eraseTotal, -1);
  EXPECT_EQ(second->eraseTotal, -1);
}

// With neither a map event nor a common event the erase is passed over within the same frame: V1
// is already 7 after one frame, unlike an erase by id, which holds the next command back.
TEST_F(CharacterCommandsTest, ErasingThisEventWithoutAnyEventGoesOnSilently) {
  Start(interpreter, {Erase(kThisEvent, 0), Set(0, kV1, 7)}, -1, -1);
  RunFrame({&interpreter});
  EXPECT_EQ(g_VariableStore.GetVar(kV1), 7);
  EXPECT_TRUE(reports().empty());
}

TEST_F(CharacterCommandsTest, AMoveRouteGoesToEveryKindOfTarget) {
  struct Case {
    const char* name;
    std::int32_t target;
    std::int32_t v0;
    MapCharacter* (*expected)(MapEvent* first, MapEvent* second);
  };
  // The expected character is looked up by a function because the events exist only once the
  // fixture is built; a null function means that nobody gets the route. The numbers reach the
  // array's ends: -3 - 4 = -7 is partyMembers[4], and -8 is past the last follower. The same
  // negative numbers work through a variable, so V0 = -4 gives partyMembers[1].
  const Case cases[] = {
      {"Hero", kHeroTarget, 0, [](MapEvent*, MapEvent*) -> MapCharacter* { return &g_Hero; }},
      {"ThisEvent", kThisEvent, 0, [](MapEvent* f, MapEvent*) -> MapCharacter* { return f; }},
      {"EventById", 6, 0, [](MapEvent*, MapEvent* s) -> MapCharacter* { return s; }},
      {"FirstFollower", kFirstFollower, 0,
       [](MapEvent*, MapEvent*) -> MapCharacter* { return &g_Hero.partyMembers[0]; }},
      {"LastFollower", kFirstFollower - 4, 0,
       [](MapEvent*, MapEvent*) -> MapCharacter* { return &g_Hero.partyMembers[4]; }},
      {"EventByVariable", kV0, 6, [](MapEvent*, MapEvent* s) -> MapCharacter* { return s; }},
      {"HeroByVariable", kV0, kHeroTarget, [](MapEvent*, MapEvent*) -> MapCharacter* { return &g_Hero; }},
      {"FollowerByVariable", kV0, kFirstFollower - 1,
       [](MapEvent*, MapEvent*) -> MapCharacter* { return &g_Hero.partyMembers[1]; }},
      {"NoSuchEvent", 99, 0, nullptr},
      {"NoSuchFollower", kFirstFollower - 5, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every possible receiver is checked, not just the expected one, so a route handed to a second
    // character as well would show.
    std::vector<MapCharacter*> characters{&g_Hero, first, second};
    for (MapCharacter& member : g_Hero.partyMembers) characters.push_back(&member);
    for (MapCharacter* character : characters) {
      character->routeRunning = 0;
      character->runningRoute = MoveRoute();
      character->savedRoute = MoveRoute();
      character->direction = 2;
      // Standing on its tile, so that the route may turn it at once.
      character->drawnX = character->x * 2 * g_TileSize;
      character->drawnY = character->y * 2 * g_TileSize;
    }
    g_VariableStore.SetVar(kV0, c.v0);
    g_VariableStore.SetVar(kV1, 0);
    Start(interpreter, {MoveRouteCommand(c.target, TurningRoute()), Set(0, kV1, 7)}, 5);
    RunFrame({&interpreter});
    const MapCharacter* expected = c.expected != nullptr ? c.expected(first, second) : nullptr;
    for (const MapCharacter* character : characters) {
      const bool given = character == expected;
      EXPECT_EQ(character->routeRunning, given ? 1 : 0) << "character " << character->id;
      // The route's first step is taken at once.
      EXPECT_EQ(character->direction, given ? 4 : 2) << "character " << character->id;
      if (given) {
        EXPECT_EQ(character->runningRoute.commands, TurningRoute().commands);
      }
    }
    // A target that does not exist does not stop the list either.
    EXPECT_EQ(g_VariableStore.GetVar(kV1), 7) << "without the wait option the list goes on at once";
  }
}

TEST_F(CharacterCommandsTest, TheRouteTimingSettingTakesAFurtherStepAtOnce) {
  struct Case {
    const char* name;
    std::int32_t timing;
    std::int16_t direction;
    std::int16_t routeIndex;
  };
  // After one frame a timing of 0 has taken the left turn alone (direction 4, index 1). A timing
  // of 1 has taken the up turn as well (direction 8, index 2).
  const Case cases[] = {{"WaitsForTheCharacter", 0, 4, 1}, {"StepsAtOnce", 1, 8, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_SystemState.moveRouteTiming = c.timing;
    second->routeRunning = 0;
    second->direction = 2;
    Start(interpreter, {MoveRouteCommand(6, TurningRoute())}, -1);
    RunFrame({&interpreter});
    EXPECT_EQ(second->direction, c.direction);
    EXPECT_EQ(second->routeIndex, c.routeIndex);
  }
  // The setting is global state, so it is put back. The checks above are EXPECT, not ASSERT, so a
  // failed one does not skip this line.
  g_SystemState.moveRouteTiming = 0;
}

TEST_F(CharacterCommandsTest, TheWaitOptionHoldsTheListUntilThatCharactersRouteEnds) {
  Start(interpreter, {MoveRouteCommand(6, TurningRoute(kWaitForRouteEnd)), Set(0, kV1, 7)}, -1);
  RunFrame({&interpreter});
  // The interpreter remembers which character it waits for by the target number, here event 6.
  EXPECT_EQ(interpreter.pendingCharacter, 6);
  // Another character's route does not matter.
  g_Hero.routeRunning = 1;
  for (int frame = 0; frame < 3; ++frame) {
    RunFrame({&interpreter});
    EXPECT_EQ(g_VariableStore.GetVar(kV1), 0) << "frame " << frame;
  }
  // The route's end is made by hand: clearing the flag is enough, and the list goes on in the very
  // next frame.
  second->routeRunning = 0;
  RunFrame({&interpreter});
  EXPECT_EQ(g_VariableStore.GetVar(kV1), 7);
}

TEST_F(CharacterCommandsTest, WaitingForRoutesHoldsTheListWhileAnyCharacterFollowsOne) {
  struct Case {
    const char* name;
    MapCharacter* (*running)(MapEvent* first);
  };
  const Case cases[] = {
      {"NoRoute", nullptr},
      {"Hero", [](MapEvent*) -> MapCharacter* { return &g_Hero; }},
      {"Event", [](MapEvent* f) -> MapCharacter* { return f; }},
      {"Follower", [](MapEvent*) -> MapCharacter* { return &g_Hero.partyMembers[3]; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapCharacter* running = c.running != nullptr ? c.running(first) : nullptr;
    if (running != nullptr) running->routeRunning = 1;
    g_VariableStore.SetVar(kV1, 0);
    Start(interpreter, {Command(CmdWaitMoveRoutes), Set(0, kV1, 7)}, -1);
    RunFrame({&interpreter});
    // Without a running route the wait is passed in its first frame. With one, the list is held
    // for two frames and released in the third, once the flag is cleared; clearing it also keeps
    // this character from holding up the next case.
    if (running != nullptr) {
      RunFrame({&interpreter});
      EXPECT_EQ(g_VariableStore.GetVar(kV1), 0);
      running->routeRunning = 0;
      RunFrame({&interpreter});
    }
    EXPECT_EQ(g_VariableStore.GetVar(kV1), 7);
  }
}

TEST_F(CharacterCommandsTest, MovingDuringEventsIsSwitchedOnAndOff) {
  struct Case {
    std::int32_t code;
    std::uint8_t before;
    std::uint8_t after;
  };
  // Each command is tried from both starting values, which tells setting the switch from toggling
  // it: allowing at 1 stays 1, forbidding at 0 stays 0.
  const Case cases[] = {
      {CmdAllowMoveDuringEvent, 0, 1},
      {CmdAllowMoveDuringEvent, 1, 1},
      {CmdForbidMoveDuringEvent, 1, 0},
      {CmdForbidMoveDuringEvent, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    g_SystemState.moveDuringEvents = c.before;
    Start(interpreter, {Command(c.code), Set(0, kV1, 7)}, -1);
    RunFrame({&interpreter});
    EXPECT_EQ(g_SystemState.moveDuringEvents, c.after);
    // Neither command ends the step, so V1 is set in the same frame.
    EXPECT_EQ(g_VariableStore.GetVar(kV1), 7);
  }
}

}  // namespace
}  // namespace event_test
