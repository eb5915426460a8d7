// The effect command as the interpreter runs it: the character it names
// (this event, the hero, a follower, an event by id, by variable), the
// character effects and the map zoom it starts, and the picture effects
// over a range with the picture watch's log lines.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "game/data/commands/command_codes.h"
#include "game/interpreter/debug_watches.h"
#include "game/pictures/picture_list.h"
#include "game/scene/current_map.h"
#include "game/scene/hero.h"
#include "game/shell/errors/debug_log.h"
#include "game/shell/state/startup_globals.h"
#include "tests/game/interpreter/flow_script.h"
#include "tests/game/interpreter/interpreter_test_kit.h"

namespace interpreter_test {
namespace {

// Kinds of the command word's bits 0-3.
constexpr std::int32_t kPicturesKind = 0;
constexpr std::int32_t kCharacterKind = 1;
constexpr std::int32_t kMapKind = 2;
constexpr std::int32_t kUnflashed = -1;

constexpr std::int32_t EffectWord(std::int32_t kind, std::int32_t type) { return kind | (type << 4); }

class EffectCommandTest : public InterpreterTest {
 protected:
  EffectCommandTest()
      : savedPictures_(g_PictureList), savedWatch_(g_WatchedPictures), savedLog_(g_DebugLogText) {
    ClearPictureList(g_PictureList, false);
  }
  ~EffectCommandTest() override {
    g_PictureList = savedPictures_;
    g_WatchedPictures = savedWatch_;
    g_DebugLogText = savedLog_;
  }

  // Runs one effect command (arguments 1-7) for map event `mapEvent`; it
  // must be done within the frame.
  void Run(std::vector<std::int32_t> arguments, std::int32_t mapEvent = 12) {
    list_ = ListOf({Command(CmdEffect, std::move(arguments))});
    EventInterpreter interpreter;
    interpreter.StartInterpreter(&list_, mapEvent, -1);
    EXPECT_EQ(FramesUntilIdle(interpreter, 1), 1);
  }

  // Every character's flash colour set to a mark the command never stores.
  static void MarkFlashes() {
    g_Hero.flashColour = kUnflashed;
    for (MapCharacter& member : g_Hero.partyMembers) member.flashColour = kUnflashed;
    for (MapEvent& event : g_CurrentMap.mapEvents) event.flashColour = kUnflashed;
  }

  // The characters whose flash was started since MarkFlashes, by name.
  static std::vector<std::string> Flashing() {
    std::vector<std::string> names;
    if (g_Hero.flashColour != kUnflashed) names.push_back("hero");
    for (std::size_t m = 0; m < g_Hero.partyMembers.size(); ++m)
      if (g_Hero.partyMembers[m].flashColour != kUnflashed) names.push_back("member " + std::to_string(m));
    for (const MapEvent& event : g_CurrentMap.mapEvents)
      if (event.flashColour != kUnflashed) names.push_back("event " + std::to_string(event.id));
    return names;
  }

  static void AddPictures(std::initializer_list<std::int32_t> numbers) {
    for (const std::int32_t n : numbers) {
      PictureRecord record = ConstructPictureRecord(n);
      record.empty = false;
      g_PictureList.records.push_back(std::move(record));
    }
    g_PictureList.RebuildPictureIndex();
  }

  static std::vector<std::int32_t> PicturesWhere(bool (*test)(const PictureRecord&)) {
    std::vector<std::int32_t> numbers;
    for (const PictureRecord& r : g_PictureList.records)
      if (test(r)) numbers.push_back(r.number);
    return numbers;
  }

 private:
  CommandList list_;
  PictureList savedPictures_;
  std::set<std::int32_t> savedWatch_;
  std::string savedLog_;
};

struct TargetCase {
  const char* name;
  // The interpreter's map event, -1 none.
  std::int32_t mapEvent;
  std::int32_t target;
  std::vector<std::string> flashing;
};

class EffectTargetTest : public EffectCommandTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(EffectTargetTest, TheFlashReachesTheNamedCharacterOnly) {
  const TargetCase& c = GetParam();
  g_VariableStore.SetVar(kV0, -4);
  MarkFlashes();
  Run({EffectWord(kCharacterKind, 0), 20, c.target, 0, 150, -150, 0}, c.mapEvent);
  EXPECT_EQ(Flashing(), c.flashing);
}

INSTANTIATE_TEST_SUITE_P(Targets, EffectTargetTest,
                         ::testing::Values(TargetCase{"ThisEvent", 12, -1, {"event 12"}},
                                           TargetCase{"ThisEventWithoutOne", -1, -1, {}},
                                           TargetCase{"TheHero", 12, -2, {"hero"}},
                                           TargetCase{"TheFirstFollower", 12, -3, {"member 0"}},
                                           TargetCase{"TheLastFollower", 12, -7, {"member 4"}},
                                           TargetCase{"PastTheLastFollower", 12, -8, {}},
                                           TargetCase{"AnEventById", 12, 7999, {"event 7999"}},
                                           TargetCase{"AnEventNotOnTheMap", 12, 13, {}},
                                           TargetCase{"ByVariable", 12, kV0, {"member 1"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EffectCommandTest, CharacterEffectsStoreTheirValues) {
  // Every parameter read through a variable once.
  g_VariableStore.SetVar(kV0, 12);
  g_VariableStore.SetVar(kV1, 150);
  Run({EffectWord(kCharacterKind, 0), kV0, -2, 0, kV1, -150, 0});
  // Each colour argument clamped to -100..100, then 100 added per channel.
  EXPECT_EQ(g_Hero.flashColour, 200 * 65536 + 0 * 256 + 100);
  EXPECT_EQ(g_Hero.flashTotal, 12);
  EXPECT_EQ(g_Hero.flashRemaining, 12);

  Run({EffectWord(kCharacterKind, 1), 10, -2, 0, 3, 4, 6});
  EXPECT_EQ((std::vector<std::int32_t>{g_Hero.shakeAmplitudeX, g_Hero.shakeAmplitudeY, g_Hero.shakeCount,
                                       g_Hero.shakePeriod, g_Hero.shakePhase}),
            (std::vector<std::int32_t>{3, 4, 6, 10, 20}));

  Run({EffectWord(kCharacterKind, 2), 16, -2, 0, 50, -20, 100});
  EXPECT_EQ((std::vector<std::int32_t>{g_Hero.colourEffectColour, g_Hero.colourEffectMode,
                                       g_Hero.colourEffectPeriod}),
            (std::vector<std::int32_t>{150 * 65536 + 80 * 256 + 200, 0, 16}));
  Run({EffectWord(kCharacterKind, 3), 9, -2, 0, -101, 0, 7});
  EXPECT_EQ((std::vector<std::int32_t>{g_Hero.colourEffectColour, g_Hero.colourEffectMode,
                                       g_Hero.colourEffectPeriod}),
            (std::vector<std::int32_t>{0 * 65536 + 100 * 256 + 107, 1, 9}));

  // Type 4 shifts the opacity (the fifth argument) over the frames.
  Run({EffectWord(kCharacterKind, 4), 8, -2, 0, -160, 0, 0});
  EXPECT_EQ((std::vector<std::int32_t>{g_Hero.opacityShiftTarget, g_Hero.opacityShiftStart,
                                       g_Hero.opacityShiftRemaining, g_Hero.opacityShiftTotal}),
            (std::vector<std::int32_t>{-160, 0, 8, 8}));
  // Given again halfway, the shift starts from where it stands.
  for (int frame = 0; frame < 4; ++frame) g_Hero.UpdateCharacterMotion();
  EXPECT_EQ(g_Hero.CurrentOpacityShift(), -160 + 160 * 4 / 8);
  Run({EffectWord(kCharacterKind, 4), 2, -2, 0, 40, 0, 0});
  EXPECT_EQ(g_Hero.opacityShiftStart, -80);
  EXPECT_EQ(g_Hero.opacityShiftTarget, 40);

  // Types past the last do nothing.
  const MapCharacter before = g_Hero;
  Run({EffectWord(kCharacterKind, 5), 8, -2, 0, 150, 150, 150});
  Run({EffectWord(kCharacterKind, 15), 8, -2, 0, 150, 150, 150});
  EXPECT_EQ(g_Hero.flashColour, before.flashColour);
  EXPECT_EQ(g_Hero.colourEffectColour, before.colourEffectColour);
  EXPECT_EQ(g_Hero.opacityShiftTarget, before.opacityShiftTarget);
  EXPECT_EQ(g_Hero.shakeCount, before.shakeCount);
}

TEST_F(EffectCommandTest, TheMapZoomStartsFromTheCommandsValues) {
  g_VariableStore.SetVar(kV3, 240);
  Run({EffectWord(kMapKind, 0), 30, 0, 0, 320, kV3, 200});
  const MapZoomState& zoom = g_CurrentMap.zoom;
  EXPECT_EQ(
      (std::vector<std::int32_t>{zoom.centreXTarget, zoom.centreYTarget, zoom.zoomTarget, zoom.totalFrames,
                                 zoom.remainingFrames, zoom.centreXStart, zoom.centreYStart}),
      (std::vector<std::int32_t>{320, 240, 200, 30, 30, 320, 240}));
  Run({EffectWord(kMapKind, 1), 30, 0, 0, 0, 0, 50});
  EXPECT_EQ(g_CurrentMap.zoom.zoomTarget, 200);
  // Kinds past the map do nothing either.
  Run({EffectWord(3, 0), 30, 0, 0, 0, 0, 50});
  EXPECT_EQ(g_CurrentMap.zoom.zoomTarget, 200);
}

TEST_F(EffectCommandTest, APictureEffectCoversTheRangeEitherWayRound) {
  AddPictures({1, 2, 5, 7, 8});
  g_VariableStore.SetVar(kV3, 7);
  g_VariableStore.SetVar(kV4, 9);
  g_FrameStep = 2;
  // Effect 17 (the pulse) needs the eight bits of the type; the range comes
  // as 7 down to 2, the duration from a variable and halved at frame step 2.
  Run({EffectWord(kPicturesKind, 17), kV4, kV3, 2, 200, -200, 0});
  EXPECT_EQ(PicturesWhere([](const PictureRecord& r) { return r.pulseTotal == 4; }),
            (std::vector<std::int32_t>{2, 5, 7}));
  EXPECT_EQ(g_PictureList.records[1].pulseColour, 200 * 65536 + 0 * 256 + 100);
  // The copy effect reads its source from the first parameter.
  Run({EffectWord(kPicturesKind, 15), 0, 10, 11, 8, 0, 0});
  EXPECT_EQ(PicturesWhere([](const PictureRecord& r) { return r.number >= 10 && !r.erased; }),
            (std::vector<std::int32_t>{10, 11}));
}

TEST_F(EffectCommandTest, WatchedPicturesOfTheRangeAreLoggedWhileTheWindowIsOpen) {
  AddPictures({3});
  g_WatchedPictures = {1, 3, 5, 9};
  g_DebugLogText.clear();
  Run({EffectWord(kPicturesKind, 0), 5, 5, 2, 0, 0, 0});
  EXPECT_EQ(g_DebugLogText, "");  // the window is closed

  g_DebugWindowOpen = 1;
  Run({EffectWord(kPicturesKind, 0), 5, 5, 2, 0, 0, 0});
  EXPECT_EQ(g_DebugLogText,
            "# PictureWatch=> 3 <Effect>\r\n     -->[MapEv12/0行]\r\n"
            "# PictureWatch=> 5 <Effect>\r\n     -->[MapEv12/0行]\r\n");
  // Character and map effects are not picture commands.
  g_DebugLogText.clear();
  Run({EffectWord(kCharacterKind, 0), 5, 3, 0, 0, 0, 0});
  Run({EffectWord(kMapKind, 0), 5, 3, 0, 0, 0, 100});
  EXPECT_EQ(g_DebugLogText, "");
}

}  // namespace
}  // namespace interpreter_test
