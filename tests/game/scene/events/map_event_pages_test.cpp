/*
 * Checks which page a live event takes, what it copies from that page and what it keeps from
 * before. The tests set variables before AddEvent, because building the live event already chooses
 * a page; a later change of a variable is followed by a call of SelectEventPage. Two tests skip
 * the event's page choice and hand conditions to PageConditionsHold together with the ID of the
 * event they are read for. The variable store and the current map are globals shared by these
 * calls.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/data/variables/variable_store.h"
#include "game/scene/current_map.h"
#include "game/scene/events/map_event_pages.h"
#include "game/scene/map_scene.h"
#include "tests/game/scene/events/event_world.h"

namespace event_test {
namespace {

using interpreter_test::Command;

void SetVar(std::int32_t id, std::int32_t value) { g_VariableStore.SetVar(id, value); }

class EventPageTest : public EventTest {};

// Page 1 holds while V0 >= 1, page 2 while V0 >= 2; page 0 always.
MapEventData ThreePages() {
  // Page 0 has no condition in use, so it is the fallback whenever V0 is below 1. At V0 = 2 both
  // other pages hold as well, which makes the choice between them visible.
  return StoredEvent(
      5, 4, 6,
      {Page("p0.png"), Page("p1.png", kTriggerConfirmKey, InUse(kConditionGreaterOrEqual), kV0, 1),
       Page("p2.png", kTriggerConfirmKey, InUse(kConditionGreaterOrEqual), kV0, 2)});
}

TEST_F(EventPageTest, TheHighestPageWhoseConditionsHoldIsActiveAndTheNextTakesOverInPlace) {
  SetVar(kV0, 2);
  MapEvent& event = AddEvent(ThreePages());
  EXPECT_EQ(event.activePage, 2);
  EXPECT_EQ(event.graphicFileName, "p2.png");
  // Positions count half tiles: the stored tile (4, 6) becomes 8 and 12.
  EXPECT_EQ(event.x, 8);
  EXPECT_EQ(event.y, 12);
  // Moves the event half a tile away from its stored place. If the page change placed it again
  // from the map data, x would go back to 8 and drawnX to 256 instead of staying at 9 and 288.
  event.x = 9;
  event.drawnX = 9 * 32;

  SetVar(kV0, 1);
  SelectEventPage(event);
  EXPECT_EQ(event.activePage, 1);
  EXPECT_EQ(event.graphicFileName, "p1.png");
  EXPECT_EQ(event.x, 9) << "a page change leaves the position";
  EXPECT_EQ(event.drawnX, 9 * 32);

  SetVar(kV0, 0);
  SelectEventPage(event);
  EXPECT_EQ(event.activePage, 0);
  EXPECT_EQ(event.graphicFileName, "p0.png");
}

// No page holding leaves the event blank; once a page holds again it is
// taken again (the blank event counts as having no page).
TEST_F(EventPageTest, AnEventWithoutAPageIsBlankUntilAPageHoldsAgain) {
  // Has to come before AddEvent, so that the event starts out with its page and there is something
  // to blank later.
  SetVar(kV0, 1);
  MapEventData data =
      StoredEvent(5, 4, 6, {Page("p0.png", kTriggerParallel, InUse(kConditionEqual), kV0, 1)});
  // The Wait makes this list differ from the one Page puts in, so the comparison at the end shows
  // that the page's own commands came back.
  data.pages[0].commands = interpreter_test::ListOf({Command(CmdWait, {1})});
  MapEvent& event = AddEvent(data);
  ASSERT_EQ(event.activePage, 0);
  // A parallel page gives the event an interpreter of its own as soon as the page is taken. Losing
  // the page must remove it again, or the commands would go on running for a blank event.
  EXPECT_EQ(event.interpreters.size(), 1u);
  EXPECT_EQ(event.passThrough, 0);

  SetVar(kV0, 0);
  SelectEventPage(event);
  EXPECT_EQ(event.activePage, -1);
  EXPECT_EQ(event.graphicFileName, "");
  EXPECT_EQ(event.graphicNumber, -1);
  EXPECT_EQ(event.passThrough, 1);
  EXPECT_EQ(event.triggerKind, 0);
  EXPECT_TRUE(event.commands.empty());
  EXPECT_TRUE(event.interpreters.empty());

  // The same page 0 is chosen as at the start. Had activePage stayed 0 while the event was blank,
  // this could pass for no change and leave the event blank; the -1 makes it a change.
  SetVar(kV0, 1);
  SelectEventPage(event);
  EXPECT_EQ(event.activePage, 0);
  EXPECT_EQ(event.graphicFileName, "p0.png");
  EXPECT_EQ(event.commands, data.pages[0].commands);
  EXPECT_EQ(event.interpreters.size(), 1u);
}

TEST_F(EventPageTest, ConditionsHoldUpToTheFirstOneNotInUse) {
  SetVar(kV0, 13);
  SetVar(kV1, 5);
  struct Case {
    const char* what;
    std::uint8_t first;
    std::uint8_t second;
    std::int32_t value;
    bool holds;
  };
  // V0 is 13, binary 1101: AND 5 leaves 5 and AND 4 leaves 4, but AND 2 leaves 0. The first row
  // has a comparison in the upper four bits without the in-use bit, so the check ends there and
  // the conditions hold. Were it examined, 13 AND 99 is 1 and it would fail. In the operator 7 row
  // the value equals V0, and still the condition does not hold.
  const Case cases[] = {
      {"first disabled, second failing", kConditionAndEqualsValue << 4, InUse(kConditionEqual), 99, true},
      {"13 AND 5 is 5", InUse(kConditionAndEqualsValue), 0, 5, true},
      {"13 AND 4 is 4", InUse(kConditionAndEqualsValue), 0, 4, true},
      {"13 AND 2 is not 2", InUse(kConditionAndEqualsValue), 0, 2, false},
      {"13 > 12", InUse(kConditionGreater), 0, 12, true},
      {"13 > 13", InUse(kConditionGreater), 0, 13, false},
      {"13 <= 13", InUse(kConditionLessOrEqual), 0, 13, true},
      {"13 != 13", InUse(kConditionNotEqual), 0, 13, false},
      {"operator 7", InUse(7), 0, 13, false},
      {"holding, then failing", InUse(kConditionEqual), InUse(kConditionEqual), 13, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PageConditions conditions;
    conditions.operators = {c.first, c.second, 0, 0};
    conditions.variableIds = {kV0, kV1, 0, 0};
    // The second condition compares V1, which is 5, with 99, so it fails wherever it is reached.
    // That makes the last row false although its first condition holds.
    conditions.values = {c.value, 99, 0, 0};
    EXPECT_EQ(PageConditionsHold(conditions, 5), c.holds);
  }
  // Op 6 reads a right-hand variable but compares with the value as stored:
  // 9 AND (V1 = 5) is 1, which is not the ID.
  SetVar(kV0, 9);
  PageConditions byVariable;
  byVariable.operators[0] = InUse(kConditionAndEqualsValue);
  byVariable.variableIds[0] = kV0;
  byVariable.values[0] = kV1;
  EXPECT_FALSE(PageConditionsHold(byVariable, 5));
  SetVar(kV0, 13);
  // Now the stored value is a plain 5, and 13 AND 5 is 5, so the condition holds.
  byVariable.values[0] = 5;
  EXPECT_TRUE(PageConditionsHold(byVariable, 5));
}

// The IDs that mean "this event" read event 5's own values: its self
// variables (any map self variable on the left, the this-event range on
// the right) and its fields.
TEST_F(EventPageTest, ConditionsReadTheEventsOwnSelfVariablesAndFields) {
  MapEvent& event = AddEvent(StoredEvent(5, 3, 4, {Page("a.png")}));
  AddEvent(StoredEvent(6, 7, 2, {Page("b.png")}));
  // A map self variable's ID is 1000000 + event * 10 + variable, so this one is 1000053. Variables
  // 3 and 4 of event 5 share the value 42 so that they compare equal, while event 6's 7 shows when
  // the wrong event is read.
  SetVar(1000000 + 5 * 10 + 3, 42);  // event 5's self variable 3
  SetVar(1000000 + 6 * 10 + 3, 7);   // event 6's
  SetVar(1000000 + 5 * 10 + 4, 42);
  struct Case {
    const char* what;
    std::int32_t left;
    std::int32_t right;
    bool holds;
  };
  // On the left 1000003 and 1000063 name events 0 and 6, yet both read event 5's variable 3, which
  // is 42. On the right 1000063 stays event 6's 7, so 42 = 7 fails; read as event 5's it would
  // hold. Positions are compared in tiles: x is the stored 3, not 6 half tiles, and event 6's y of
  // 2 differs from event 5's 4.
  const Case cases[] = {
      {"map self variable 0/3 on the left is this event's", 1000003, 42, true},
      {"map self variable of event 6 on the left is this event's", 1000063, 42, true},
      {"this event's self variable 4 on the right", 1000053, 1100004, true},
      {"a map self variable on the right is read as it names", 1000053, 1000063, false},
      {"this character's x in tiles on the left", 9190000, 3, true},
      {"event 6's y against this character's y", 9100000 + 6 * 10 + 1, 9190001, false},
      {"this character's y in tiles on both sides", 9190001, 9190001, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PageConditions conditions;
    conditions.operators[0] = InUse(kConditionEqual);
    conditions.variableIds[0] = c.left;
    conditions.values[0] = c.right;
    EXPECT_EQ(PageConditionsHold(conditions, event.id), c.holds);
  }
}

TEST_F(EventPageTest, APageChangeKeepsTheDirectionTheEventTurnedToWhenThePagesAgree) {
  EventPage facingDown = Page("a.png");
  EventPage alsoDown = Page("b.png", kTriggerConfirmKey, InUse(kConditionEqual), kV0, 1);
  EventPage facingLeft = Page("c.png", kTriggerConfirmKey, InUse(kConditionEqual), kV0, 2);
  facingLeft.graphic.direction = 4;
  facingLeft.graphic.pattern = 0;
  MapEvent& event = AddEvent(StoredEvent(5, 3, 4, {facingDown, alsoDown, facingLeft}));
  // Neither value comes from a page, so the checks below tell whether the page change wrote over
  // them. The first two pages share the default direction, and both values stay.
  event.direction = 8;
  event.directionBeforeEvent = 6;
  SetVar(kV0, 1);
  SelectEventPage(event);
  EXPECT_EQ(event.direction, 8);
  EXPECT_EQ(event.directionBeforeEvent, 6);
  EXPECT_EQ(event.restPattern, 1);

  // This page's direction differs from the last page's, so the event turns to it and the
  // remembered direction is dropped to 0.
  SetVar(kV0, 2);
  SelectEventPage(event);
  EXPECT_EQ(event.direction, 4);
  EXPECT_EQ(event.pageDirection, 4);
  EXPECT_EQ(event.directionBeforeEvent, 0);
  EXPECT_EQ(event.pattern, 0);
  EXPECT_EQ(event.restPattern, 0);
}

TEST_F(EventPageTest, APageGivesItsSettingsRouteAndCommands) {
  EventPage page = Page("walker.png", kTriggerHeroTouch);
  page.graphic.graphicNumber = 7;
  page.graphic.opacity = 128;
  page.graphic.blendMode = 2;
  page.moveRoute.moveType = kMoveRandom;
  page.moveRoute.speed = 5;        // animation speed
  page.moveRoute.secondSpeed = 4;  // move speed
  page.moveRoute.frequency = 1;
  // Stepping and passing through are left out on purpose: their fields must come out 0, which
  // would show an option bit read into the wrong field.
  page.moveRoute.options = kPageWalkingAnimation | kPageDirectionFixed | kPageAboveAll | kPageTwoRowCollision;
  page.moveRoute.commands = {MoveCommand{2, {}, ""}};
  page.settingBytes = {3, 1, 2};
  MapEvent& event = AddEvent(StoredEvent(5, 3, 4, {page}));
  EXPECT_EQ(event.graphicNumber, 7);
  EXPECT_EQ(event.opacity, 128);
  EXPECT_EQ(event.blendType, 2);
  EXPECT_EQ(event.moveType, kMoveRandom);
  EXPECT_EQ(event.animationSpeed, 5);
  EXPECT_EQ(event.moveSpeed, 4);
  EXPECT_EQ(event.moveFrequency, 1);
  EXPECT_EQ(event.walkingAnimation, 1);
  EXPECT_EQ(event.steppingAnimation, 0);
  EXPECT_EQ(event.directionFixed, 1);
  EXPECT_EQ(event.passThrough, 0);
  EXPECT_EQ(event.aboveAll, 1);
  EXPECT_EQ(event.twoRowCollision, 1);
  EXPECT_EQ(event.triggerKind, kTriggerHeroTouch);
  EXPECT_EQ(event.pageFlags, (std::vector<std::uint8_t>{3, 1, 2}));
  // No forced route is under way here, so the page's route becomes the running one at once.
  EXPECT_EQ(event.runningRoute, page.moveRoute);
  EXPECT_EQ(event.commands, page.commands);
  EXPECT_EQ(event.activePageData, page);
  // A hero-touch page gets no interpreter of its own, unlike a parallel one.
  EXPECT_TRUE(event.interpreters.empty());
}

// While a forced route runs the page's route waits as the saved one; the
// restart's extra update keeps the graphics the events show.
TEST_F(EventPageTest, ForcedRoutesAndTheRestartKeepWhatTheyHold) {
  EventPage first = Page("a.png");
  EventPage second = Page("b.png", kTriggerConfirmKey, InUse(kConditionEqual), kV0, 1);
  second.moveRoute.commands = {MoveCommand{1, {}, ""}};
  second.moveRoute.moveType = kMoveTowardHero;
  second.graphic.opacity = 10;
  MapEvent& event = AddEvent(StoredEvent(5, 3, 4, {first, second}));
  const MoveRoute forced{0, 3, 3, 3, 3, 0, {MoveCommand{3, {}, ""}}};
  // Marks the running route as a forced one. The index of 1 puts it past its first command, so a
  // restart of the route would show as 0.
  event.routeRunning = 1;
  event.runningRoute = forced;
  event.routeIndex = 1;
  SetVar(kV0, 1);
  // The flag is global, so it is raised just around this call; left at 1 it would change the page
  // choices of later tests.
  g_KeepEventGraphics = 1;
  SelectEventPage(event);
  g_KeepEventGraphics = 0;
  EXPECT_EQ(event.runningRoute, forced);
  EXPECT_EQ(event.routeIndex, 1);
  EXPECT_EQ(event.savedRoute, second.moveRoute);
  EXPECT_EQ(event.savedRouteIndex, 0);
  // Page 1 is active, yet its b.png, opacity 10 and move type are not taken over: the event keeps
  // those of page 0.
  EXPECT_EQ(event.graphicFileName, "a.png");
  EXPECT_EQ(event.opacity, 255);
  EXPECT_EQ(event.moveType, kMoveNone);
  EXPECT_EQ(event.activePage, 1);
}

TEST_F(EventPageTest, AnEventStartsHalfATileHigherWhenItsFirstChosenPageSaysSo) {
  EventPage higher = Page("a.png");
  higher.moveRoute.options = kPageStartsHalfTileHigher;
  SetVar(kV0, 0);
  // This reference is read after two more events were added, which works because the fixture
  // reserved room for them.
  const MapEvent& plain = AddEvent(StoredEvent(5, 3, 4, {Page("a.png")}));
  const MapEvent& raised = AddEvent(StoredEvent(6, 3, 4, {higher}));
  // None of its pages holds: page 0 is examined all the same.
  EventPage higherWhenV0Is1 = higher;
  higherWhenV0Is1.conditions.operators[0] = InUse(kConditionEqual);
  higherWhenV0Is1.conditions.variableIds[0] = kV0;
  higherWhenV0Is1.conditions.values[0] = 1;
  const MapEvent& blank = AddEvent(StoredEvent(7, 3, 4, {higherWhenV0Is1}));
  // Tile 4 is 8 half tiles; the option takes one off, and the drawn position starts at 7 * 32 =
  // 224 quarter pixels, so the event does not glide there.
  EXPECT_EQ(plain.y, 8);
  EXPECT_EQ(raised.y, 7);
  EXPECT_EQ(raised.drawnY, 7 * 32);
  EXPECT_EQ(blank.y, 7);
  EXPECT_EQ(blank.activePage, -1);
}

}  // namespace
}  // namespace event_test
