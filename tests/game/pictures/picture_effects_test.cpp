// The effects the effect command starts on pictures: how the duration meets
// the frame step, how colour parameters become channels, where a timed
// change restarts from, the movie controls, and the copy or move of one
// picture into a range of numbers.

#include "game/pictures/picture_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "game/pictures/picture_command_builders.h"
#include "game/pictures/picture_geometry.h"
#include "game/pictures/picture_show.h"
#include "game/pictures/picture_update.h"
#include "game/scene/current_map.h"
#include "game/shell/errors/event_position.h"
#include "game/shell/state/system_state.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/graph/RzGraphMovie.h"
#include "library/graphics/graph/RzGraphRecord.h"
#include "library/movie/RzMovie.h"
#include "tests/game/pictures/picture_fixture.h"
#include "tests/game/support/report_recorder.h"
#include "tests/library/movie/support/theora_files.h"

namespace {

using picture_test::PictureTest;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Packs percentage channels the way picture colours are kept.
constexpr std::int32_t Rgb(std::int32_t r, std::int32_t g, std::int32_t b) { return r * 65536 + g * 256 + b; }

class PictureEffectTest : public PictureTest {
 protected:
  PictureEffectTest()
      : savedMapEvent_(g_RunningMapEvent),
        savedCommonEvent_(g_RunningCommonEvent),
        savedLine_(g_RunningLine) {
    g_RunningMapEvent = 4;
    g_RunningCommonEvent = -1;
    g_RunningLine = 17;
    g_CurrentMap.mapId = 2;
  }
  ~PictureEffectTest() override {
    g_RunningMapEvent = savedMapEvent_;
    g_RunningCommonEvent = savedCommonEvent_;
    g_RunningLine = savedLine_;
  }

  // A shown picture with a few values of its own, so that copies can be
  // told from fresh records.
  static PictureRecord& Shown(std::int32_t number) {
    PictureRecord record = ConstructPictureRecord(number);
    record.empty = false;
    record.fileName = "pic" + std::to_string(number) + ".png";
    record.imageHandle = 100 + number;
    record.targetX = record.previousX = 10.0 * number;
    record.opacity = record.previousOpacity = 255;
    return Insert(std::move(record));
  }

  static std::vector<std::int32_t> Numbers() {
    std::vector<std::int32_t> numbers;
    for (const PictureRecord& r : g_PictureList.records) numbers.push_back(r.number);
    return numbers;
  }

  // The records of `number` that are not erased.
  static std::vector<const PictureRecord*> Live(std::int32_t number) {
    std::vector<const PictureRecord*> live;
    for (const PictureRecord& r : g_PictureList.records)
      if (r.number == number && !r.erased) live.push_back(&r);
    return live;
  }

  game_test_support::ReportRecorder reports_;

 private:
  std::int32_t savedMapEvent_;
  std::int32_t savedCommonEvent_;
  std::int32_t savedLine_;
};

TEST_F(PictureEffectTest, ColourParametersBecomeHalvedChannelsAroundOneHundred) {
  struct Case {
    std::int32_t intensity;
    std::int32_t channel;
  };
  // channel = clamp(v / 2 + 100, 0, 200), the halving truncating toward 0.
  const Case cases[] = {{-200, 0}, {0, 100},   {200, 200}, {-1, 100},   {1, 100}, {3, 101},
                        {-3, 99},  {500, 200}, {-500, 0},  {kMax, 200}, {kMin, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.intensity);
    EXPECT_EQ(PictureEffectChannel(c.intensity), c.channel);
  }
  PictureRecord& p = Shown(1);
  ApplyPictureEffect(1, 1, kPictureFlash, 200, -1, -500, 6);
  EXPECT_EQ(p.flashColour, Rgb(200, 100, 0));
}

TEST_F(PictureEffectTest, TheDurationCountsGameFrames) {
  struct Case {
    std::int32_t frames;
    std::int32_t step;
    std::int32_t stored;
  };
  // A duration of 2 or more is divided by the frame step; 1 and below stay.
  const Case cases[] = {{1, 1, 1}, {1, 2, 1}, {1, 4, 1},   {3, 2, 1},  {4, 2, 2},
                        {2, 3, 0}, {0, 2, 0}, {-6, 2, -6}, {60, 1, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frames << " frames at step " << c.step);
    g_FrameStep = c.step;
    PictureRecord p = ConstructPictureRecord(1);
    SetPictureEffect(p, kPictureFlash, 0, 0, 0, c.frames);
    EXPECT_EQ(p.flashTotal, c.stored);
    EXPECT_EQ(p.flashRemaining, c.stored);
    SetPictureEffect(p, kPictureAnimateLoop, 1, 4, 0, c.frames);
    EXPECT_EQ(p.animInterval, c.stored);
    // The shake's half period is at least 1.
    SetPictureEffect(p, kPictureShake, 5, 6, 3, c.frames);
    EXPECT_EQ(p.shakeHalfPeriod, std::max(c.stored, 1));
    EXPECT_EQ(p.shakePhase, 2 * std::max(c.stored, 1));
  }
}

TEST_F(PictureEffectTest, EachEffectStoresItsOwnFields) {
  PictureRecord p = ConstructPictureRecord(1);
  SetPictureEffect(p, kPictureShake, -4, 7, 9, 5);
  EXPECT_EQ((std::vector<std::int32_t>{p.shakeX, p.shakeY, p.shakeCount, p.shakeHalfPeriod, p.shakePhase}),
            (std::vector<std::int32_t>{-4, 7, 9, 5, 10}));
  SetPictureEffect(p, kPictureBlinkSawTooth, 0, 200, -200, 8);
  EXPECT_EQ((std::vector<std::int32_t>{p.blinkColour, p.blinkPeriod, p.blinkPhase, p.blinkMode}),
            (std::vector<std::int32_t>{Rgb(100, 200, 0), 8, 0, 1}));
  SetPictureEffect(p, kPictureBlinkTriangle, 0, 0, 0, 3);
  EXPECT_EQ(p.blinkMode, 0);
  SetPictureEffect(p, kPictureBreath, 20, 30, 4, 6);
  EXPECT_EQ((std::vector<std::int32_t>{p.breathX, p.breathY, p.breathPause, p.breathPeriod, p.breathPhase}),
            (std::vector<std::int32_t>{20, 30, 4, 6, 12}));
  SetPictureEffect(p, kPictureAnimateBackAndForth, 5, 2, 0, 3);
  EXPECT_EQ((std::vector<std::int32_t>{p.animFirst, p.animLast, p.animPattern, p.animInterval, p.animCounter,
                                       p.animMode}),
            (std::vector<std::int32_t>{5, 2, 5, 3, 3, 2}));
  SetPictureEffect(p, kPicturePulse, 50, 50, 50, 9);
  EXPECT_EQ((std::vector<std::int32_t>{p.pulseColour, p.pulseTotal, p.pulseRemaining}),
            (std::vector<std::int32_t>{Rgb(125, 125, 125), 9, 9}));
  // Effects that change a value over time start from where it stands: all
  // stood still, so the previous values are the old targets.
  SetPictureEffect(p, kPictureShift, 8, -8, 0, 4);
  SetPictureEffect(p, kPictureLocalShift, 3, 2, 0, 4);
  SetPictureEffect(p, kPictureExtraZoom, 150, 50, 0, 4);
  SetPictureEffect(p, kPictureExtraAngle, 900, 0, 0, 4);
  SetPictureEffect(p, kPictureExtraOpacity, -100, 0, 0, 4);
  EXPECT_EQ((std::vector<std::int32_t>{p.shiftX, p.shiftY, p.previousShiftX, p.shiftRemaining}),
            (std::vector<std::int32_t>{8, -8, 0, 4}));
  EXPECT_EQ((std::vector<std::int32_t>{p.localShiftX, p.localShiftY, p.localShiftTotal}),
            (std::vector<std::int32_t>{3, 2, 4}));
  EXPECT_EQ(
      (std::vector<std::int32_t>{p.extraZoomX, p.extraZoomY, p.previousExtraZoomX, p.previousExtraZoomY}),
      (std::vector<std::int32_t>{150, 50, 100, 100}));
  EXPECT_EQ((std::vector<std::int32_t>{p.extraAngle, p.extraOpacity, p.extraAngleTotal, p.extraOpacityTotal}),
            (std::vector<std::int32_t>{900, -100, 4, 4}));
  // Halfway through, the next change starts from the middle.
  for (int frame = 0; frame < 2; ++frame) UpdatePicture(p);
  SetPictureEffect(p, kPictureShift, 0, 0, 0, 4);
  SetPictureEffect(p, kPictureExtraZoom, 100, 100, 0, 4);
  SetPictureEffect(p, kPictureExtraAngle, 0, 0, 0, 4);
  EXPECT_EQ((std::vector<std::int32_t>{p.previousShiftX, p.previousShiftY, p.previousExtraZoomX,
                                       p.previousExtraZoomY, p.previousExtraAngle}),
            (std::vector<std::int32_t>{4, -4, 125, 75, 450}));
  // The picture's own values stay as they were.
  EXPECT_EQ(p.pattern, 1);
  EXPECT_EQ(p.opacity, 0);
}

TEST_F(PictureEffectTest, ATonePutOnWhileOneRunsStartsFromTheToneShowing) {
  Shown(5);
  ApplyPictureEffect(5, 5, kPictureTone, 200, -200, 0, 10);
  PictureRecord* p = &g_PictureList.records[0];
  EXPECT_EQ(p->previousTone, Rgb(100, 100, 100));
  EXPECT_EQ(p->tone, Rgb(200, 0, 100));
  for (int frame = 0; frame < 7; ++frame) UpdatePictures();
  p = &g_PictureList.records[0];
  ASSERT_EQ(p->toneRemaining, 3);
  ApplyPictureEffect(5, 5, kPictureTone, -200, 200, 200, 4);
  // Per channel: target - (target - previous) x 3 / 10.
  EXPECT_EQ(p->previousTone, Rgb(200 - 100 * 3 / 10, 0 + 100 * 3 / 10, 100));
  EXPECT_EQ(p->tone, Rgb(0, 200, 200));
  EXPECT_EQ(p->toneTotal, 4);
  EXPECT_EQ(p->toneRemaining, 4);
  // A channel outside 0..200 (a damaged save) comes back inside.
  p->tone = Rgb(250, 100, 100);
  p->toneRemaining = 0;
  ApplyPictureEffect(5, 5, kPictureTone, 0, 0, 0, 4);
  EXPECT_EQ(p->previousTone, Rgb(200, 100, 100));
}

TEST_F(PictureEffectTest, AZoomAboutAPointJumpsThereFromRestAndGlidesFromAZoom) {
  PictureRecord p = ConstructPictureRecord(1);
  SetPictureEffect(p, kPictureFocusZoom, 100, 50, 200, 10);
  EXPECT_EQ((std::vector<std::int32_t>{p.previousFocusX, p.previousFocusY, p.previousFocusZoom, p.focusX,
                                       p.focusY, p.focusZoom, p.focusTotal, p.focusRemaining}),
            (std::vector<std::int32_t>{100, 50, 100, 100, 50, 200, 10, 10}));
  for (int frame = 0; frame < 10; ++frame) UpdatePicture(p);
  ASSERT_EQ(p.focusRemaining, 0);
  // The zoom stands at 200: the point glides from (100, 50). Given again
  // halfway through, everything restarts from the middle.
  SetPictureEffect(p, kPictureFocusZoom, 300, 250, 100, 4);
  EXPECT_EQ((std::vector<std::int32_t>{p.previousFocusX, p.previousFocusY, p.previousFocusZoom}),
            (std::vector<std::int32_t>{100, 50, 200}));
  for (int frame = 0; frame < 2; ++frame) UpdatePicture(p);
  SetPictureEffect(p, kPictureFocusZoom, 0, 0, 100, 4);
  EXPECT_EQ((std::vector<std::int32_t>{p.previousFocusX, p.previousFocusY, p.previousFocusZoom}),
            (std::vector<std::int32_t>{200, 150, 150}));
}

TEST_F(PictureEffectTest, TheEffectReachesEveryPictureOfTheRangeAndNoOther) {
  for (const std::int32_t n : {1, 3, 4, 7, 9}) Shown(n);
  g_PictureList.records[2].erasing = true;  // 4 is being erased: it still takes the effect
  ApplyPictureEffect(2, 7, kPictureShake, 5, 5, 2, 3);
  std::vector<std::int32_t> shaking;
  for (const PictureRecord& r : g_PictureList.records)
    if (r.shakeCount == 2) shaking.push_back(r.number);
  EXPECT_EQ(shaking, (std::vector<std::int32_t>{3, 4, 7}));
  EXPECT_EQ(Numbers(), (std::vector<std::int32_t>{1, 3, 4, 7, 9}));  // none made
}

TEST_F(PictureEffectTest, EffectNumbersPastTheLastDoNothing) {
  Shown(1);
  const PictureRecord before = g_PictureList.records[0];
  for (const std::int32_t effect : {21, 100, 255, -1}) {
    ApplyPictureEffect(1, 1, effect, 150, 150, 150, 30);
  }
  const PictureRecord& after = g_PictureList.records[0];
  EXPECT_EQ(after.flashTotal, before.flashTotal);
  EXPECT_EQ(after.tone, before.tone);
  EXPECT_EQ(after.shakeCount, before.shakeCount);
  EXPECT_EQ(after.movieSpeed, before.movieSpeed);
  EXPECT_EQ(Numbers(), (std::vector<std::int32_t>{1}));
  EXPECT_TRUE(reports_.reports().empty());
}

TEST_F(PictureEffectTest, PeriodsTooLongToDoubleStayInRange) {
  PictureRecord p = ConstructPictureRecord(1);
  SetPictureEffect(p, kPictureShake, 1, 1, 1, kMax);
  EXPECT_GT(p.shakePhase, 0);
  EXPECT_EQ(p.shakePhase, 2 * p.shakeHalfPeriod);
  SetPictureEffect(p, kPictureBreath, 1, 1, 1, kMax);
  EXPECT_GT(p.breathPhase, 0);
  EXPECT_EQ(p.breathPhase, 2 * p.breathPeriod);
  SetPictureEffect(p, kPictureBreath, 1, 1, 1, kMin);
  EXPECT_LT(p.breathPhase, 0);
  EXPECT_EQ(p.breathPhase, 2 * p.breathPeriod);
}

// Parameters from variables may be anywhere in the 32-bit range. The four
// places where the frame's arithmetic met them: twice the blink period, the
// negated swell pause, the animation's range and the shake's amplitude
// times its phase (the swell's likewise). Each case is followed through the
// frame and the geometry; the values against the formulas worked in 64 bits.
TEST_F(PictureEffectTest, ExtremeParametersKeepTheirMeaningThroughTheFrame) {
  WriteImage("dot.png", 8, 8, [](int, int) { return 0xFFFFFFu; });
  constexpr std::int32_t kHalf = kMax / 2;
  const auto updated = [](PictureRecord& p, int frames) -> PictureGeometry {
    for (int frame = 0; frame < frames; ++frame) UpdatePicture(p);
    return WorkOutPictureGeometry(p, true);
  };
  {
    SCOPED_TRACE("a blink period too long to double");
    PictureRecord& p = ShowImage(1, "dot.png", 0, 0);
    SetPictureEffect(p, kPictureBlinkTriangle, 200, 200, 200, kMax);
    updated(p, 3);
    EXPECT_EQ(p.blinkPhase, 3);
  }
  {
    SCOPED_TRACE("a swell pause whose negation does not fit");
    PictureRecord& p = ShowImage(2, "dot.png", 0, 0);
    SetPictureEffect(p, kPictureBreath, 20, 30, kMin, 2);
    // Every phase is at or below minus the pause: the swell starts again.
    updated(p, 3);
    EXPECT_EQ(p.breathPhase, 4);
  }
  {
    SCOPED_TRACE("an animation range wider than 32 bits");
    PictureRecord& up = ShowImage(3, "dot.png", 0, 0);
    SetPictureEffect(up, kPictureAnimateLoop, kMin, kMax, 0, 1);
    updated(up, 1);
    EXPECT_EQ(up.animPattern, kMin + 1);
    PictureRecord& down = ShowImage(4, "dot.png", 0, 0);
    SetPictureEffect(down, kPictureAnimateBackAndForth, kMax, kMin, 0, 1);
    updated(down, 1);
    EXPECT_EQ(down.animPattern, kMax - 1);
  }
  {
    SCOPED_TRACE("a shake amplitude times a long phase");
    PictureRecord& p = ShowImage(5, "dot.png", 0, 0);
    SetPictureEffect(p, kPictureShake, kMax, kMin, 3, kHalf);
    const PictureGeometry g = updated(p, 1);
    // q = 2h - 1 >= h: amplitude - (q - h) x amplitude / h, count 3 odd.
    const std::int64_t h = kHalf;
    const std::int64_t q = 2 * h - 1;
    EXPECT_EQ(g.left, kMax - (q - h) * kMax / h);
    EXPECT_EQ(g.top, kMin - (q - h) * kMin / h);
  }
  {
    SCOPED_TRACE("a swell amplitude times its phase");
    PictureRecord& p = ShowImage(6, "dot.png", 0, 0);
    SetPictureEffect(p, kPictureBreath, kMax, 0, 0, 4);
    // Phase 6 of 8: m = 4 - |6 - 4| = 2, the zoom 100 + 2 x amplitude / 4.
    const PictureGeometry g = updated(p, 2);
    const std::int64_t zoom = 100 + std::int64_t{2} * kMax / 4;
    EXPECT_EQ(g.right, 8 * zoom / 100);
    EXPECT_EQ(g.bottom, 8);
  }
}

// Every effect that the frame advances, with the ends of the 32-bit range
// as parameters and as durations, followed through a few frames and their
// geometry: nothing overflows (the checked build stops at the first
// overflow).
TEST_F(PictureEffectTest, NoEffectParameterOverflowsTheFrameOrTheGeometry) {
  WriteImage("dot.png", 8, 8, [](int, int) { return 0xFFFFFFu; });
  const std::int32_t effects[] = {kPictureFlash,
                                  kPictureTone,
                                  kPictureShift,
                                  kPictureShake,
                                  kPictureFocusZoom,
                                  kPictureBlinkTriangle,
                                  kPictureBlinkSawTooth,
                                  kPictureBreath,
                                  kPictureAnimateOnce,
                                  kPictureAnimateLoop,
                                  kPictureAnimateBackAndForth,
                                  kPictureLocalShift,
                                  kPictureExtraZoom,
                                  kPictureExtraAngle,
                                  kPictureExtraOpacity,
                                  kPicturePulse};
  const std::int32_t extremes[][3] = {
      {kMax, kMin, kMax}, {kMin, kMax, kMin}, {kMax, kMax, kMax}, {kMin, kMin, kMin}, {kMin, kMax, 0}};
  for (const std::int32_t effect : effects) {
    for (const auto& abc : extremes) {
      for (const std::int32_t d : {1, 2, 5, kMax, kMin}) {
        SCOPED_TRACE(testing::Message() << "effect " << effect << " a " << abc[0] << " b " << abc[1] << " c "
                                        << abc[2] << " d " << d);
        PictureRecord& p = ShowImage(1, "dot.png", 20, 10);
        SetPictureEffect(p, effect, abc[0], abc[1], abc[2], d);
        for (int frame = 0; frame < 6; ++frame) {
          UpdatePicture(p);
          WorkOutPictureGeometry(p, true);
        }
        // A second effect on top starts from where the first one stands.
        SetPictureEffect(p, effect, abc[1], abc[0], abc[2], d);
        UpdatePicture(p);
        WorkOutPictureGeometry(p, true);
        ClearPictureList(g_PictureList, false);
      }
    }
  }
}

// The movie controls as the movie layer sees them.
class PictureMovieEffectTest : public PictureEffectTest {
 protected:
  PictureMovieEffectTest() {
    g_PictureMovieCalls.play = [this](std::int32_t g, int type, int resume) {
      calls.push_back("play " + std::to_string(g) + " " + std::to_string(type) + " " +
                      std::to_string(resume));
      return 0;
    };
    g_PictureMovieCalls.pause = [this](std::int32_t g, int keep) {
      calls.push_back("pause " + std::to_string(g) + " " + std::to_string(keep));
      return 0;
    };
    g_PictureMovieCalls.seek = [this](std::int32_t g, std::int32_t to) {
      calls.push_back("seek " + std::to_string(g) + " " + std::to_string(to));
      return 0;
    };
    g_PictureMovieCalls.setSpeed = [this](std::int32_t g, double rate) {
      calls.push_back("speed " + std::to_string(g) + " " + testing::PrintToString(rate));
      return 0;
    };
    g_PictureMovieCalls.setVolume = [this](std::int32_t volume, std::int32_t g) {
      calls.push_back("volume " + std::to_string(volume) + " " + std::to_string(g));
      return 0;
    };
  }

  std::vector<std::string> calls;
};

TEST_F(PictureMovieEffectTest, ASpeedOfOneOrMorePlaysAndNoneOrLessPauses) {
  Shown(2);  // graph 102
  ApplyPictureEffect(2, 2, kPictureMovieSpeed, 150, 0, 0, 0);
  const PictureRecord& p = g_PictureList.records[0];
  EXPECT_EQ(calls, (std::vector<std::string>{"speed 102 1.5", "play 102 1 0"}));
  EXPECT_EQ(p.moviePlaying, 1);
  EXPECT_EQ(p.movieSpeed, 150);
  for (const std::int32_t a : {0, -3}) {
    SCOPED_TRACE(a);
    calls.clear();
    ApplyPictureEffect(2, 2, kPictureMovieSpeed, a, 0, 0, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"pause 102 0"}));
    EXPECT_EQ(p.moviePlaying, 0);
    EXPECT_EQ(p.movieSpeed, 0);
  }
  calls.clear();
  ApplyPictureEffect(2, 2, kPictureMoviePosition, 420, 0, 0, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"seek 102 420"}));
  EXPECT_EQ(p.movieFrame, 420);
}

TEST_F(PictureMovieEffectTest, TheVolumeFollowsTheCubeOfTheQuietness) {
  struct Case {
    std::int32_t bgmVolume;
    std::int32_t percent;
    std::int32_t volume;
  };
  // 10000 - trunc((100 - a x V / 100)^3) / 100.
  const Case cases[] = {{100, 100, 10000},
                        {100, 50, 8750},
                        {100, 0, 0},
                        {50, 100, 8750},
                        {100, 90, 9990},
                        {80, 75, 10000 - 64000 / 100},
                        // Percentages from variables: past 100 the movie grows louder; where the
                        // value no longer fits it stops at the end of the range.
                        {100, 1300, 10000 + 1200 * 1200 * 1200 / 100},
                        {100, 20000, kMax},
                        {100, kMax, kMax},
                        {100, kMin, kMin}};
  Shown(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.percent << " % at " << c.bgmVolume);
    calls.clear();
    g_SystemState.bgmVolume = c.bgmVolume;
    ApplyPictureEffect(2, 2, kPictureMovieVolume, c.percent, 0, 0, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"volume " + std::to_string(c.volume) + " 102"}));
    EXPECT_EQ(g_PictureList.records[0].movieVolume, c.percent);
  }
}

TEST_F(PictureEffectTest, ACopyFillsTheRangeAndErasesWhatStoodThere) {
  PictureRecord& source = Shown(3);
  source.shakeCount = 4;  // a running effect travels with the copy
  source.delayedCommands.push_back({5, 3, 0, 0});
  source.pendingNames.emplace_back();
  Shown(11);
  ApplyPictureEffect(10, 12, kPictureCopyToRange, 3, 0, 0, 0);
  EXPECT_EQ(Numbers(), (std::vector<std::int32_t>{3, 10, 11, 11, 12}));
  for (const std::int32_t n : {10, 11, 12}) {
    SCOPED_TRACE(n);
    ASSERT_EQ(Live(n).size(), 1u);
    const PictureRecord& copy = *Live(n)[0];
    EXPECT_EQ(copy.fileName, "pic3.png");
    EXPECT_EQ(copy.imageHandle, 103);
    EXPECT_EQ(copy.targetX, 30.0);
    EXPECT_EQ(copy.shakeCount, 4);
    EXPECT_EQ(copy.delayedCommands.size(), 1u);
    EXPECT_EQ(copy.shownByOrigin.map, 2);
    EXPECT_EQ(copy.shownByOrigin.mapEvent, 4);
    EXPECT_EQ(copy.shownByOrigin.commonEvent, -1);
    EXPECT_EQ(copy.shownByOrigin.line, 17);
    // A lookup by number finds the copy.
    EXPECT_EQ(&g_PictureList.records[g_PictureList.FindPictureIndex(n)], &copy);
  }
  // The old 11 stands erased behind its copy; the source stays.
  EXPECT_TRUE(g_PictureList.records[3].erased);
  EXPECT_EQ(g_PictureList.records[3].fileName, "pic11.png");
  EXPECT_EQ(Live(3).size(), 1u);
  UpdatePictures();
  EXPECT_EQ(Numbers(), (std::vector<std::int32_t>{3, 10, 11, 12}));
}

TEST_F(PictureEffectTest, AMoveErasesTheSourceWhichMayReceiveACopyOfItself) {
  Shown(3);
  Shown(9);
  ApplyPictureEffect(9, 10, kPictureMoveToRange, 3, 0, 0, 0);
  EXPECT_TRUE(Live(3).empty());
  EXPECT_EQ(Live(9).size(), 1u);
  EXPECT_EQ(Live(9)[0]->fileName, "pic3.png");
  EXPECT_EQ(Live(10).size(), 1u);

  ClearPictureList(g_PictureList, false);
  Shown(3);
  ApplyPictureEffect(2, 4, kPictureMoveToRange, 3, 0, 0, 0);
  EXPECT_EQ(Numbers(), (std::vector<std::int32_t>{2, 3, 3, 4}));
  ASSERT_EQ(Live(3).size(), 1u);
  EXPECT_EQ(Live(3)[0]->fileName, "pic3.png");
  EXPECT_EQ(Live(3)[0], &g_PictureList.records[1]);
}

TEST_F(PictureEffectTest, ACopyFromANumberWithoutAPictureDoesNothing) {
  Shown(10);
  Shown(12);
  for (const std::int32_t effect : {kPictureCopyToRange, kPictureMoveToRange}) {
    ApplyPictureEffect(10, 12, effect, 4, 0, 0, 0);
    EXPECT_EQ(Numbers(), (std::vector<std::int32_t>{10, 12}));
    EXPECT_FALSE(g_PictureList.records[0].erased);
  }
}

// Copies made twice before the frame drops the replaced records: every
// number ends with one live picture and the list stays in order.
TEST_F(PictureEffectTest, ASecondCopyBeforeTheFrameLeavesOneLivePicturePerNumber) {
  Shown(3);
  Shown(11);
  Shown(12);
  ApplyPictureEffect(10, 12, kPictureCopyToRange, 3, 0, 0, 0);
  ApplyPictureEffect(10, 12, kPictureCopyToRange, 3, 0, 0, 0);
  for (const std::int32_t n : {10, 11, 12}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Live(n).size(), 1u);
  }
  const std::vector<std::int32_t> numbers = Numbers();
  EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
  UpdatePictures();
  EXPECT_EQ(Numbers(), (std::vector<std::int32_t>{3, 10, 11, 12}));
}

// A record that a copy replaces goes with its queue: a show queued on it
// would otherwise build it again, and two live pictures would share its
// number. The copies keep the queue they take from the source.
TEST_F(PictureEffectTest, ARecordReplacedByACopyTakesItsQueuedCommandsAlong) {
  g_PictureCommandBuilders = GamePictureCommandBuilders();
  WriteImage("b.png", 4, 4, [](int, int) { return 0xFFFFFFu; });
  PictureShowParameters show;
  show.name = "b.png";
  ShowPictures(11, 11, show);
  show.delay = 2;
  ShowPictures(11, 11, show);
  ShowPictures(13, 13, show);  // queued on a record not yet shown
  PictureRecord& source = Shown(3);
  source.delayedCommands.push_back({5, 3, 0, 0});
  source.pendingNames.emplace_back();
  ApplyPictureEffect(10, 13, kPictureCopyToRange, 3, 0, 0, 0);
  for (int frame = 0; frame < 4; ++frame) UpdatePictures();
  EXPECT_EQ(Numbers(), (std::vector<std::int32_t>{3, 10, 11, 12, 13}));
  for (const std::int32_t n : {10, 11, 12, 13}) {
    SCOPED_TRACE(n);
    ASSERT_EQ(Live(n).size(), 1u);
    EXPECT_EQ(Live(n)[0]->fileName, "pic3.png");
    EXPECT_EQ(Live(n)[0]->delayedCommands.size(), 1u);
  }
}

TEST_F(PictureEffectTest, ACopyIntoTooWideARangeIsReportedAndRefused) {
  Shown(3);
  struct Case {
    std::int32_t first;
    std::int32_t last;
    const char* numbers;
  };
  const Case cases[] = {
      {0, 10000, "0 - 10000"}, {kMin, kMax, "-2147483648 - 2147483647"}, {-5000, 5000, "-5000 - 5000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.numbers);
    reports_.ClearReports();
    ApplyPictureEffect(c.first, c.last, kPictureCopyToRange, 3, 0, 0, 0);
    EXPECT_EQ(Numbers(), (std::vector<std::int32_t>{3}));
    ASSERT_EQ(reports_.reports().size(), 1u);
    EXPECT_EQ(
        reports_.reports()[0].substr(0, reports_.reports()[0].find('|')),
        "[ピクチャ表示] 10000枚以上のピクチャを同時表示しようとしています！　クラッシュの危険性があります！");
    EXPECT_NE(reports_.reports()[0].find(std::string("|") + c.numbers + "|"), std::string::npos);
  }
  // The same bound as a show's: ends 9999 apart (10000 numbers) are still
  // copied, and the numbers at the top end do not wrap.
  ApplyPictureEffect(1, 10000, kPictureCopyToRange, 3, 0, 0, 0);
  EXPECT_EQ(reports_.reports().size(), 1u);
  EXPECT_EQ(g_PictureList.records.size(), 10001u);  // the copies and the old 3, erased
  ClearPictureList(g_PictureList, false);
  Shown(3);
  ApplyPictureEffect(kMax - 1, kMax, kPictureCopyToRange, 3, 0, 0, 0);
  EXPECT_EQ(Numbers(), (std::vector<std::int32_t>{3, kMax - 1, kMax}));
  EXPECT_EQ(reports_.reports().size(), 1u);
}

}  // namespace

namespace {

std::uint64_t g_MovieNow = 0;
std::uint64_t MovieNow() { return g_MovieNow; }

// A small Theora movie shown as a picture, with the game's movie calls on
// the graphics layer's movies and a movie clock of the test's own.
class PictureGraphMovieTest : public PictureEffectTest {
 protected:
  PictureGraphMovieTest() {
    g_MovieNow = 1000000;
    RuZiv::Movie_SetClock(&MovieNow);
    registered_ = RuZiv::Movie_InitializeSystem() == 0;
    g_PictureMovieCalls = GraphPictureMovies();
    const std::vector<std::uint8_t> movie = movie_test::MakeTheoraFile({});
    std::ofstream(g_DataRoot + "clip.ogv", std::ios::binary)
        .write(reinterpret_cast<const char*>(movie.data()), static_cast<std::streamsize>(movie.size()));
    WriteImage("still.png", 4, 4, [](int, int) { return 0x808080u; });
  }
  ~PictureGraphMovieTest() override {
    // The movie goes with its graph, before the movie system does.
    ClearPictureList(g_PictureList, true);
    if (registered_) RuZiv::Movie_TerminateSystem();
    RuZiv::Movie_SetClock(nullptr);
  }

  static RuZiv::MovieHandleData* MovieOf(const PictureRecord& p) {
    return RuZiv::Movie_GetHandleRecord(RuZiv::Graphics_Graph_Lookup(p.imageHandle)->original->movie);
  }

 private:
  bool registered_ = false;
};

TEST_F(PictureGraphMovieTest, TheMovieEffectsReachAMoviePicturesMovie) {
  ShowImage(1, "clip.ogv", 0, 0);
  PictureRecord& p = g_PictureList.records[0];
  ASSERT_NE(MovieOf(p), nullptr);
  EXPECT_EQ(p.movieLoop, 0);  // shown as a movie, playing from its start
  EXPECT_EQ(RuZiv::Graphics_GraphMovie_GetState(p.imageHandle), 1);

  ApplyPictureEffect(1, 1, kPictureMovieSpeed, 200, 0, 0, 0);
  EXPECT_DOUBLE_EQ(MovieOf(p)->PlayRate, 2.0);
  EXPECT_EQ(RuZiv::Graphics_GraphMovie_GetState(p.imageHandle), 1);

  ApplyPictureEffect(1, 1, kPictureMovieSpeed, 0, 0, 0, 0);
  EXPECT_EQ(RuZiv::Graphics_GraphMovie_GetState(p.imageHandle), 0);
  EXPECT_EQ(p.moviePlaying, 0);

  // 410 ms lands on the frame that starts at 400 ms (30 frames a second).
  ApplyPictureEffect(1, 1, kPictureMoviePosition, 410, 0, 0, 0);
  EXPECT_EQ(RuZiv::Graphics_GraphMovie_GetPosition(p.imageHandle), 400);
  UpdatePictures();
  EXPECT_EQ(g_PictureList.records[0].movieFrame, 400);
  EXPECT_EQ(g_PictureList.records[0].moviePlaying, 0);

  ApplyPictureEffect(1, 1, kPictureMovieVolume, 50, 0, 0, 0);
  EXPECT_EQ(g_PictureList.records[0].movieVolume, 50);
}

TEST_F(PictureGraphMovieTest, AStillPictureTakesTheMovieEffectsAsFieldsOnly) {
  ShowImage(1, "still.png", 0, 0);
  EXPECT_EQ(g_PictureList.records[0].movieLoop, -1);  // no movie
  ApplyPictureEffect(1, 1, kPictureMovieSpeed, 150, 0, 0, 0);
  ApplyPictureEffect(1, 1, kPictureMoviePosition, 300, 0, 0, 0);
  const PictureRecord& p = g_PictureList.records[0];
  EXPECT_EQ(p.moviePlaying, 1);
  EXPECT_EQ(p.movieSpeed, 150);
  EXPECT_EQ(p.movieFrame, 300);
  // The frame reads the movie's answers back: none for a still image.
  UpdatePictures();
  EXPECT_EQ(g_PictureList.records[0].movieFrame, -1);
  EXPECT_EQ(g_PictureList.records[0].moviePlaying, -1);
}

}  // namespace
