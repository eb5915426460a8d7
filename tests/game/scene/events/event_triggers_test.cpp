/*
 * Checks when a map event asks to start: how near the hero must be to touch it, how an event-touch
 * page fires, and what refuses a request. The last two tests read the outcome from startRequest,
 * which keeps its value between calls, so their steps depend on order. Checks use half tiles while
 * StoredEvent takes whole ones: tile (5, 5) is half tile (10, 10).
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "game/scene/current_map.h"
#include "game/scene/events/event_triggers.h"
#include "game/scene/hero.h"
#include "game/shell/state/system_state.h"
#include "tests/game/scene/events/event_world.h"

namespace event_test {
namespace {

class EventTriggerTest : public EventTest {};

// Columns allow one half tile beyond the reach: reach 0 accepts hero x 9 to 11, reach 1 accepts 8
// to 12. Rows between one-row bodies get no such extra, so reach 2 accepts y 12 but not 13.
TEST_F(EventTriggerTest, TouchReachRowsAndColumns) {
  struct Case {
    std::uint8_t reachX;
    std::uint8_t reachY;
    // At reach 0 a two-row hero also touches from y 9 and y 11; when the event has two rows as
    // well, y 11 drops out again.
    bool heroTwoRows;
    bool eventTwoRows;
    std::int32_t heroX;
    std::int32_t heroY;
    bool within;
  };
  // The event stands at half tile (10, 10).
  const Case cases[] = {
      {0, 0, false, false, 10, 10, true},  {0, 0, false, false, 9, 10, true},
      {0, 0, false, false, 11, 10, true},  {0, 0, false, false, 8, 10, false},
      {0, 0, false, false, 12, 10, false}, {0, 0, false, false, 10, 9, false},
      {0, 0, false, false, 10, 11, false}, {0, 0, true, false, 10, 9, true},
      {0, 0, true, false, 10, 11, true},   {0, 0, true, true, 10, 9, true},
      {0, 0, true, true, 10, 11, false},   {0, 0, false, true, 10, 11, false},
      {1, 2, false, false, 12, 12, true},  {1, 2, false, false, 13, 10, false},
      {1, 2, false, false, 8, 8, true},    {1, 2, false, false, 7, 10, false},
      {1, 2, false, false, 10, 13, false},
  };
  MapEvent event;
  event.activePage = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "reach " << int{c.reachX} << "," << int{c.reachY} << " hero rows "
                                    << c.heroTwoRows << " event rows " << c.eventTwoRows << " hero at "
                                    << c.heroX << "," << c.heroY);
    event.pageFlags = {0, c.reachX, c.reachY};
    event.twoRowCollision = c.eventTwoRows ? 1 : 0;
    g_Hero.twoRowCollision = c.heroTwoRows ? 1 : 0;
    EXPECT_EQ(HeroWithinTouchReach(event, 10, 10, c.heroX, c.heroY), c.within);
  }
}

// An event-touch page starts by itself while the hero stands on it, when it
// can be stepped on; a solid one starts when its step meets the hero.
TEST_F(EventTriggerTest, EventTouchStartsFromTheEventsSideOnly) {
  // The image name makes the difference: a page without one can be stood on.
  EventPage overlapped = Page("", kTriggerEventTouch);
  EventPage solid = Page("solid.png", kTriggerEventTouch);
  MapEvent& under = AddEvent(StoredEvent(1, 5, 5, {overlapped}));
  MapEvent& wall = AddEvent(StoredEvent(2, 8, 5, {solid}));
  g_Hero.x = 10;
  g_Hero.y = 10;
  CheckEventAutoTriggers(under);
  CheckEventAutoTriggers(wall);
  EXPECT_EQ(under.startRequest, 1);
  EXPECT_EQ(wall.startRequest, 0);

  // The wall's step toward (10, 10) meets the hero there.
  CheckEventTouchHero(under, 10, 10);
  // A target of (16, 10) is the wall's own place, away from the hero, so nothing starts.
  CheckEventTouchHero(wall, 16, 10);
  EXPECT_EQ(wall.startRequest, 0);
  CheckEventTouchHero(wall, 10, 10);
  EXPECT_EQ(wall.startRequest, 1);

  // Nothing while the main interpreter runs, and nothing for an event the
  // loaded map does not hold.
  under.startRequest = 0;
  // Both requests are still set from above and must be cleared for a refusal to show.
  wall.startRequest = 0;
  const CommandList running = interpreter_test::ListOf({});
  g_MainInterpreter.StartInterpreter(&running, -1, -1);
  CheckEventAutoTriggers(under);
  CheckEventTouchHero(wall, 10, 10);
  // Reset before the erase below, so that only the missing event can explain the last refusal.
  g_MainInterpreter.ResetInterpreter();
  EXPECT_EQ(under.startRequest, 0);
  EXPECT_EQ(wall.startRequest, 0);
  g_CurrentMap.mapData.events.erase(g_CurrentMap.mapData.events.begin() + 1);
  CheckEventTouchHero(wall, 10, 10);
  EXPECT_EQ(wall.startRequest, 0);
}

TEST_F(EventTriggerTest, AStartIsAskedOnlyWithCommandsAndNoEraseFade) {
  MapEvent event;
  RequestEventStart(event);
  EXPECT_EQ(event.startRequest, 0) << "no commands";
  // A list built from no entries still counts as commands, so the next refusal comes from the fade
  // alone.
  event.commands = interpreter_test::ListOf({});
  event.eraseTotal = 30;
  RequestEventStart(event);
  EXPECT_EQ(event.startRequest, 0) << "fading out";
  event.eraseTotal = -1;
  RequestEventStart(event);
  EXPECT_EQ(event.startRequest, 1);
  ClearEventStartRequest(event);
  EXPECT_EQ(event.startRequest, 0);
}

}  // namespace
}  // namespace event_test
