/*
 * Drives single events frame by frame through UpdateMapEvent: start requests, the erase fade,
 * wrapping on a looping map and parallel commands. Where a page has to be chosen again, the tests
 * raise g_EventPagesDirty and call UpdateMap. No frame loop runs, so the tests reset by hand what
 * has to start afresh in a frame.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/data/files/game_info.h"
#include "game/data/variables/variable_store.h"
#include "game/scene/current_map.h"
#include "game/scene/events/map_event_pages.h"
#include "game/shell/state/run_state.h"
#include "tests/game/scene/events/event_world.h"

namespace event_test {
namespace {

using interpreter_test::Add;
using interpreter_test::ListOf;

class MapEventUpdateTest : public EventTest {
 protected:
  MapEventUpdateTest() {
    // Every speed level moves 8 quarter pixels a frame.
    g_GameInfo.shortValues.assign(kGameValueDefaultCount, 8);
  }
};

TEST_F(MapEventUpdateTest, AnAutomaticEventAsksEveryFrameUntilItsPageChanges) {
  g_VariableStore.SetVar(kV0, 0);
  MapEvent& event = AddEvent(StoredEvent(
      1, 5, 5,
      {Page("a.png", kTriggerAutomatic), Page("b.png", kTriggerConfirmKey, InUse(kConditionEqual), kV0, 1)}));
  EXPECT_EQ(event.startRequest, 1) << "asked as soon as the page was taken";
  for (int frame = 0; frame < 3; ++frame) {
    // Cleared as if the request had been served, so a 1 after the update is a new request.
    event.startRequest = 0;
    UpdateMapEvent(event);
    EXPECT_EQ(event.startRequest, 1) << "frame " << frame;
  }
  g_VariableStore.SetVar(kV0, 1);
  g_EventPagesDirty = 1;
  UpdateMap();
  EXPECT_EQ(event.activePage, 1);
  // The last loop pass left the request at 1; the change to a confirm-key page has to withdraw it,
  // or the event would still start.
  EXPECT_EQ(event.startRequest, 0);
  UpdateMapEvent(event);
  EXPECT_EQ(event.startRequest, 0);
}

TEST_F(MapEventUpdateTest, AnErasedEventFadesThenNeverAsksOrShowsAgain) {
  MapEvent& event = AddEvent(StoredEvent(1, 5, 5, {Page("a.png", kTriggerAutomatic)}));
  event.startRequest = 0;
  // From 200 over 4 frames the opacity loses 50 a frame. It reaches 0 in the fourth update, but
  // the event counts as erased from the fifth on.
  event.eraseStartOpacity = 200;
  event.eraseTotal = 4;
  event.eraseRemaining = 4;
  std::vector<std::int32_t> opacities;
  for (int frame = 0; frame < 4; ++frame) {
    UpdateMapEvent(event);
    opacities.push_back(event.opacity);
    EXPECT_EQ(event.startRequest, 0) << "no start during the fade";
  }
  EXPECT_EQ(opacities, (std::vector<std::int32_t>{150, 100, 50, 0}));
  EXPECT_EQ(event.erased, 0);
  UpdateMapEvent(event);
  EXPECT_EQ(event.erased, 1);
  EXPECT_EQ(event.activePage, -1);
  EXPECT_EQ(event.graphicFileName, "");
  for (int frame = 0; frame < 3; ++frame) {
    g_EventPagesDirty = 1;
    UpdateMap();
    EXPECT_EQ(event.startRequest, 0);
    EXPECT_EQ(event.activePage, -1) << "its page holds, but an erased event takes none";
  }
}

TEST_F(MapEventUpdateTest, OnALoopingMapAStepLeftWrapsAtOnceAStepUpOnceItArrives) {
  g_CurrentMap.loopX = 1;
  g_CurrentMap.loopY = 1;
  MapEvent& event = AddEvent(StoredEvent(1, 0, 0, {Page("a.png")}));
  const std::int32_t halfTile = 32;  // quarter pixels, tile size 16
  event.x = -1;                      // a step left from x = 0 has just been taken
  UpdateMapEvent(event);
  // 20 tiles are 40 half tiles, 0 to 39, so -1 becomes 39. The drawn position is shifted by the
  // whole map width too, from 0 to 1280, and then moves 8 towards 39 * 32 = 1248; without the
  // shift the event would slide across the map.
  EXPECT_EQ(event.x, 39);
  EXPECT_EQ(event.drawnX, 40 * halfTile - 8);

  event.y = -1;  // a step up from y = 0
  UpdateMapEvent(event);
  EXPECT_EQ(event.y, -1) << "still on its way";
  // With the update above these make four frames of 8 quarter pixels, the 32 of half a tile. The
  // wrap waits for that arrival.
  for (int frame = 0; frame < 3; ++frame) UpdateMapEvent(event);
  EXPECT_EQ(event.y, 29);
  EXPECT_EQ(event.drawnY, 29 * halfTile);
}

TEST_F(MapEventUpdateTest, AParallelPageRunsEveryFrameAndStartsAgainAfterItEnds) {
  g_VariableStore.SetVar(kV1, 0);
  EventPage page = Page("a.png", kTriggerParallel);
  page.commands = ListOf({Add(0, kV1, 1)});
  MapEvent& event = AddEvent(StoredEvent(4, 5, 5, {page}));
  ASSERT_EQ(event.interpreters.size(), 1u);
  for (int frame = 1; frame <= 3; ++frame) {
    // The command count covers a whole frame, so each pass begins it at 0 like a new frame.
    g_RunState.g_CommandsThisFrame = 0;
    UpdateMapEvent(event);
    // The list adds 1 and ends within one update, so V1 equals the frame number if the list starts
    // again each time.
    EXPECT_EQ(g_VariableStore.GetVar(kV1), frame);
  }
  EXPECT_EQ(event.interpreters.front().mapEvent, 4);
  // Not while an erase fade runs.
  event.eraseTotal = 10;
  event.eraseRemaining = 10;
  UpdateMapEvent(event);
  EXPECT_EQ(g_VariableStore.GetVar(kV1), 3);
}

}  // namespace
}  // namespace event_test
