// The hero's checks that start map events: standing on them, arriving on
// them, bumping into them, and the confirm key in front of the hero and
// across a counter.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/map/map_data.h"
#include "game/interpreter/event_interpreter.h"
#include "game/scene/current_map.h"
#include "game/scene/hero.h"
#include "game/shell/state/system_state.h"
#include "tests/game/scene/characters/hero_fixture.h"

namespace {

using scene_test::kHeroConfirm;

class HeroTriggerTest : public scene_test::HeroFixture {
 protected:
  // A map event with one command at half tile (x, y). A solid one shows a
  // graphic and blocks; the others can be walked onto.
  static MapEvent& AddEvent(std::int32_t x, std::int32_t y, std::int32_t trigger, bool solid) {
    MapEvent event;
    event.id = static_cast<std::int32_t>(g_CurrentMap.mapEvents.size());
    event.SetCharacterPosition(x, y, 1);
    event.triggerKind = trigger;
    event.commands = CommandList(1);
    event.activePage = 0;
    event.pageFlags = {0, 0, 0};
    event.graphicNumber = solid ? 0 : -1;
    g_CurrentMap.mapEvents.push_back(event);
    return g_CurrentMap.mapEvents.back();
  }

  static void PressConfirm(bool pressed = true) { g_GameInput.gameButtonPressed[0] = pressed ? 1 : 0; }

  // Frames until the hero stands, the events' requests cleared first.
  static std::vector<bool> RequestsOver(int frames) {
    std::vector<bool> requested;
    for (int frame = 0; frame < frames; ++frame) {
      for (MapEvent& event : g_CurrentMap.mapEvents) event.startRequest = 0;
      UpdateHero();
      requested.push_back(g_CurrentMap.mapEvents.front().startRequest != 0);
    }
    return requested;
  }
};

TEST_F(HeroTriggerTest, AnEventTouchEventUnderTheHeroAsksEveryFrameAHeroTouchEventOnlyOnArrival) {
  g_Hero.SetCharacterPosition(10, 10, 1);
  AddEvent(10, 10, kTriggerEventTouch, false);
  EXPECT_EQ(RequestsOver(3), (std::vector<bool>{true, true, true}));

  g_CurrentMap.mapEvents.clear();
  AddEvent(10, 10, kTriggerHeroTouch, false);
  EXPECT_EQ(RequestsOver(2), (std::vector<bool>{false, false}));
  // Walking onto it: nothing while between tiles, then the arrival.
  g_CurrentMap.mapEvents.front().SetCharacterPosition(11, 10, 1);
  Hold(6);
  const std::vector<bool> walk = RequestsOver(9);
  EXPECT_EQ(walk, (std::vector<bool>{false, false, false, false, false, false, false, true, false}));
}

TEST_F(HeroTriggerTest, NothingStartsWhileAnEventRuns) {
  g_Hero.SetCharacterPosition(10, 10, 1);
  MapEvent& under = AddEvent(10, 10, kTriggerEventTouch, false);
  const CommandList running(1);
  g_MainInterpreter.StartInterpreter(&running, -1, -1);
  UpdateHero();
  EXPECT_EQ(under.startRequest, 0);
}

TEST_F(HeroTriggerTest, BumpingIntoASolidTouchEventStartsItAndTurnsTheHero) {
  // The touch at the destination is tested whether or not the step is
  // taken: against a solid event the hero stays, turned toward it; over a
  // wall (an event standing in one) too; an event the hero may walk onto is
  // left to the hero's arrival.
  struct Case {
    std::string name;
    std::int32_t trigger;
    bool solid;
    bool wall;
    bool requested;
    std::int32_t x;
  };
  const std::vector<Case> cases{
      {"solid hero touch", kTriggerHeroTouch, true, false, true, 10},
      {"solid event touch", kTriggerEventTouch, true, false, true, 10},
      {"invisible, in a wall", kTriggerHeroTouch, false, true, true, 10},
      {"walkable hero touch: stepped onto", kTriggerHeroTouch, false, false, false, 11},
      {"solid confirm event", kTriggerConfirmKey, true, false, false, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_CurrentMap.mapEvents.clear();
    g_Hero = Hero();
    g_Hero.SetCharacterPosition(10, 10, 1);
    g_Hero.direction = 8;
    g_CurrentMap.mapData.layers[0].at(6, 5) = c.wall ? scene_test::kWallChip : scene_test::kFloorChip;
    MapEvent& event = AddEvent(11, 10, c.trigger, c.solid);
    Hold(6);
    UpdateHero();
    EXPECT_EQ(event.startRequest != 0, c.requested);
    EXPECT_EQ(g_Hero.x, c.x);
    EXPECT_EQ(g_Hero.direction, 6);
  }
}

TEST_F(HeroTriggerTest, TheConfirmKeyStartsTheEventInFrontAndReachesAcrossACounter) {
  // The hero stands at (10, 10) facing right; the counter tile holds half
  // tiles 12 and 13 of row 10. Its check reaches one tile (two half tiles)
  // beyond the spot in front: columns 12 to 14.
  constexpr std::int32_t kCounterChip = 2;
  constexpr std::size_t kCounterIndex = 18;
  constexpr std::int32_t kCounterWord = 0x0F | 0x80;
  struct Case {
    std::string name;
    bool counter;
    std::int32_t eventX;
    std::int32_t trigger;
    bool pressed;
    bool allowed;
    bool requested;
  };
  const std::vector<Case> cases{
      {"in front", false, 11, kTriggerConfirmKey, true, true, true},
      {"one tile beyond, no counter", false, 14, kTriggerConfirmKey, true, true, false},
      {"one tile beyond a counter", true, 14, kTriggerConfirmKey, true, true, true},
      {"two tiles beyond a counter", true, 16, kTriggerConfirmKey, true, true, false},
      {"a touch event beyond a counter", true, 14, kTriggerHeroTouch, true, true, false},
      {"the key not pressed", false, 11, kTriggerConfirmKey, false, true, false},
      {"the key not allowed", false, 11, kTriggerConfirmKey, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetGameInput(g_GameInput);
    g_CurrentMap.mapEvents.clear();
    g_CurrentMap.passability.resize(kCounterIndex + 1);
    g_CurrentMap.passability[kCounterIndex] = kCounterWord;
    g_CurrentMap.mapData.layers[0].at(6, 5) = c.counter ? kCounterChip : scene_test::kFloorChip;
    g_Hero = Hero();
    g_Hero.SetCharacterPosition(10, 10, 1);
    g_Hero.direction = 6;
    MapEvent& event = AddEvent(c.eventX, 10, c.trigger, true);
    PressConfirm(c.pressed);
    if (!c.allowed) Forbid(kHeroConfirm);
    EXPECT_EQ(UpdateHero(), c.requested);
    EXPECT_EQ(event.startRequest != 0, c.requested);
  }
}

TEST_F(HeroTriggerTest, TheConfirmKeyAlsoStartsAConfirmEventUnderTheHero) {
  g_Hero.SetCharacterPosition(10, 10, 1);
  MapEvent& under = AddEvent(10, 10, kTriggerConfirmKey, false);
  PressConfirm();
  EXPECT_FALSE(UpdateHero());
  EXPECT_EQ(under.startRequest, 1);
}

}  // namespace
