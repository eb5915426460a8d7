// Movie handles over the Theora decoder: opening, the play states, the
// frame clock on a fake microsecond clock, seeks, and the handle checks.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "library/core/handles/RzHandle.h"
#include "library/core/log/RzLog.h"
#include "library/image/base/RzBaseImage.h"
#include "library/movie/RzMovie.h"
#include "library/movie/theora/RzTheoraDecoder.h"
#include "tests/library/movie/support/theora_files.h"

namespace {

using RuZiv::MovieHandleData;
using RuZiv::ObjectHandle;

// The library reads this through FakeNow, in microseconds, so time moves only when a test adds to
// it. It outlives each fixture, which is why SetUp puts it back to 5,000,000.
std::uint64_t g_FakeNow = 0;
std::uint64_t FakeNow() { return g_FakeNow; }

// Starts and ends the movie system around each test, with the fake clock in place for all of that
// time. The tests drive a movie in three steps: move the clock, call Movie_UpdateFrame, then read
// the frame from the decoder or the state from the handle record.
class MovieHandleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RuZiv::BaseImage_Initialize();
    RuZiv::Log_ClearMemoryText();
    g_FakeNow = 5000000;
    RuZiv::Movie_SetClock(&FakeNow);
    // A second start while the system runs returns -1, so the 0 here also shows that the test
    // before ended it.
    ASSERT_EQ(RuZiv::Movie_InitializeSystem(), 0);
  }
  void TearDown() override {
    // Ending the system deletes the movies still open, so tests may leave their handles behind. It
    // comes before the fake clock is taken away, and files_ dies later still, with the fixture
    // object.
    RuZiv::Movie_TerminateSystem();
    RuZiv::Movie_SetClock(nullptr);
    RuZiv::Log_ClearMemoryText();
  }

  // A movie of `frames` frames at 30 per second unless told otherwise,
  // opened from memory without its sound.
  ObjectHandle Open(const movie_test::TheoraFileOptions& options = {}) {
    // The movie is opened on a pointer into this buffer. A deque does not move its elements on
    // push_back, so the bytes of earlier movies keep their address when a test opens several.
    files_.push_back(movie_test::MakeTheoraFile(options));
    const std::vector<std::uint8_t>& file = files_.back();
    // Both sizes are written to the fixture, so after several opens they are those of the last.
    // The second to last argument is 1 here and 0 in the sound tests, which want the track.
    return RuZiv::Movie_Open(-1, nullptr, nullptr, file.data(), static_cast<int>(file.size()), &width_,
                             &height_, 0, 1, 0);
  }

  static MovieHandleData* Record(ObjectHandle movie) { return RuZiv::Movie_GetHandleRecord(movie); }
  // Reads through the record without a null check, so the handle must be valid. Tests that expect
  // a refusal ask Record instead.
  static int Current(ObjectHandle movie) { return RuZiv::Theora_GetCurrentFrame(Record(movie)->Decoder); }
  static void AdvanceMs(std::uint64_t ms) { g_FakeNow += ms * 1000; }
  // The log text builds up until it is cleared. A test that checks two messages clears it in
  // between, or the first could answer for the second.
  static bool LogHas(const std::u16string& text) {
    return RuZiv::Log_GetMemoryText().find(text) != std::u16string::npos;
  }

  std::deque<std::vector<std::uint8_t>> files_;
  int width_ = 0;
  int height_ = 0;
};

TEST_F(MovieHandleTest, OpensStoppedOnItsFirstFrame) {
  const ObjectHandle movie = Open();
  ASSERT_NE(movie, -1);
  const MovieHandleData* record = Record(movie);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(width_, 64);
  EXPECT_EQ(height_, 48);
  EXPECT_EQ(record->IsTheora, 1);
  // 24 pictures; the frame that ends the first Ogg page shows twice.
  EXPECT_EQ(record->FrameCount, 25);
  EXPECT_DOUBLE_EQ(record->FrameRate, 30.0);
  // 25 frames at 30 per second last 833.3 ms, cut to whole milliseconds. The repeated picture
  // counts: 24 frames would give 800.
  EXPECT_EQ(record->TotalTimeMs, 833);
  EXPECT_EQ(record->SoundHandle, -1);
  EXPECT_EQ(record->StreamIsMemory, 1);
  EXPECT_EQ(record->Stopped, 1);
  EXPECT_EQ(record->Playing, 0);
  EXPECT_EQ(record->PlayType, 1);
  EXPECT_EQ(record->FrameImage, RuZiv::Theora_GetFrameImage(record->Decoder));
  EXPECT_EQ(record->YPlaneGraph, -1);
  EXPECT_EQ(record->UVPlaneGraph, -1);
  // 1,000,000 / 30 = 33,333.3 microseconds, with the fraction dropped.
  EXPECT_EQ(RuZiv::Movie_GetFrameDurationUs(movie), 33333);

  // The clock does not run until the movie is started.
  AdvanceMs(500);
  // Half a second would be 15 frames on a running clock. The update still returns 0, since a
  // stopped movie is no error.
  EXPECT_EQ(RuZiv::Movie_UpdateFrame(movie, 0), 0);
  EXPECT_EQ(Current(movie), 0);
  EXPECT_EQ(RuZiv::Movie_GetPositionMs(movie), 0);
}

TEST_F(MovieHandleTest, RefusesWhatNoDecoderPlaysAndLeavesNoHandle) {
  // One byte value repeated for 4,096 bytes has no header that a decoder could know, so the open
  // gets as far as trying the data and then fails.
  const std::vector<std::uint8_t> notAMovie(4096, 0x5A);
  EXPECT_EQ(RuZiv::Movie_Open(-1, nullptr, nullptr, notAMovie.data(), static_cast<int>(notAMovie.size()),
                              nullptr, nullptr, 0, 1, 0),
            -1);
  EXPECT_TRUE(LogHas(u"ムービーファイルオープン処理時に失敗しました"));
  RuZiv::Log_ClearMemoryText();
  // Here the file itself cannot be opened. The log line differs from the one for unknown data, so
  // the two failures can be told apart.
  EXPECT_EQ(
      RuZiv::Movie_Open(-1, nullptr, u"no-such-folder/intro.mp4", nullptr, 0, nullptr, nullptr, 0, 1, 0), -1);
  EXPECT_TRUE(LogHas(u"ムービーファイルオープン処理時にエラーが発生しました"));
  // A failed open must give back any handle it took on the way. A count above 0 would mean that a
  // slot stays in use with no caller knowing its number.
  EXPECT_EQ(RuZiv::g_HandleTypeTable[RuZiv::kHandleType_Movie].count, 0);
}

TEST_F(MovieHandleTest, PlayTypesAndASecondStartChangingNothing) {
  const ObjectHandle movie = Open();
  struct Step {
    const char* what;
    int playType;
    bool stopFirst;
    int expectedType;
  };
  // The rows are one sequence on one movie, so their order matters. Row 2 asks for type 3 without
  // a stop and gets 1, which row 3 then finds as the last type. Row 4 stops first, so its 3 is
  // taken, and row 5 finds that.
  const Step steps[] = {
      {"type 0 plays once", 0, false, 1},       {"a start while playing keeps even the type", 3, false, 1},
      {"-1 takes the last type", -1, true, 1},  {"type 3 loops", 3, true, 3},
      {"-1 takes the loop again", -1, true, 3},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.stopFirst) {
      EXPECT_EQ(RuZiv::Movie_Stop(movie, 0), 0);
    }
    EXPECT_EQ(RuZiv::Movie_Play(movie, step.playType, 0), 0);
    EXPECT_EQ(Record(movie)->PlayType, step.expectedType);
    EXPECT_EQ(Record(movie)->Playing, 1);
    EXPECT_EQ(Record(movie)->Stopped, 0);
  }
}

TEST_F(MovieHandleTest, FrameClockFollowsTheSpeedAndEndsOrLoops) {
  struct Case {
    const char* what;
    int playType;
    double rate;
    std::vector<std::uint64_t> advancesMs;
    std::vector<int> frames;
    int playingAtEnd;
  };
  // The advances add up and each frame is elapsed time * 30 * rate, rounded down. At half speed
  // 100 ms is 1.5 frames, so frame 1, and 200 ms is frame 3. Looping takes the rest after 25
  // frames: 1000 ms is frame 30, shown as 5, and 1200 ms is frame 36, shown as 11.
  const Case cases[] = {
      {"normal speed", 1, 1.0, {100, 100}, {3, 6}, 1},
      {"double speed", 1, 2.0, {100}, {6}, 1},
      {"half speed", 1, 0.5, {100, 100}, {1, 3}, 1},
      // The last frame is reached first; the next update ends the movie
      // (it has no sound that could still be playing).
      {"past the end once", 1, 1.0, {2000, 10}, {24, 24}, 0},
      {"past the end looping", 3, 1.0, {1000, 200}, {5, 11}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new movie for each case, so no rate or play type carries over. The fake clock does run on
    // from case to case, and the frames still count from each movie's own start.
    const ObjectHandle movie = Open();
    ASSERT_EQ(RuZiv::Movie_SetRate(movie, c.rate), 0);
    ASSERT_EQ(RuZiv::Movie_Play(movie, c.playType, 0), 0);
    for (std::size_t i = 0; i < c.advancesMs.size(); ++i) {
      AdvanceMs(c.advancesMs[i]);
      EXPECT_EQ(RuZiv::Movie_UpdateFrame(movie, 0), 0);
      EXPECT_EQ(Current(movie), c.frames[i]) << "after step " << i;
    }
    EXPECT_EQ(Record(movie)->Playing, c.playingAtEnd);
    // At the end of a movie both fields change together. They are not plain opposites, though: a
    // suspended movie has both at 1.
    EXPECT_EQ(Record(movie)->Stopped, c.playingAtEnd == 1 ? 0 : 1);
    RuZiv::Handle_DeleteAnyType(movie);
  }
}

TEST_F(MovieHandleTest, AStartRestartsTheClockAtTheFrameOnScreen) {
  const ObjectHandle movie = Open();
  ASSERT_EQ(RuZiv::Movie_Play(movie, 1, 0), 0);
  AdvanceMs(50);  // a frame and a half
  ASSERT_EQ(RuZiv::Movie_Stop(movie, 0), 0);
  // No update ran since the start, so it was the stop that brought the picture up to time: 50 ms
  // is 1.5 frames, shown as frame 1.
  EXPECT_EQ(Current(movie), 1);
  // Time that passes while stopped must not count. At 30 frames a second these 10 seconds would
  // run far past the end.
  AdvanceMs(10000);
  RuZiv::Movie_UpdateFrame(movie, 0);
  EXPECT_EQ(Current(movie), 1);
  ASSERT_EQ(RuZiv::Movie_Play(movie, -1, 0), 0);
  // Half a frame's time after the stop's half frame would reach frame 2;
  // from the start of frame 1 it takes 40 ms.
  AdvanceMs(20);
  RuZiv::Movie_UpdateFrame(movie, 0);
  EXPECT_EQ(Current(movie), 1);
  AdvanceMs(20);
  RuZiv::Movie_UpdateFrame(movie, 0);
  EXPECT_EQ(Current(movie), 2);
}

TEST_F(MovieHandleTest, ResumeRestartsOnlyTheMoviesASuspendStopped) {
  // The three ways a movie can stand when the suspend comes: running, started and then stopped by
  // its user, and never started.
  const ObjectHandle playing = Open();
  const ObjectHandle stopped = Open();
  const ObjectHandle opened = Open();
  RuZiv::Movie_Play(playing, 3, 0);
  RuZiv::Movie_Play(stopped, 1, 0);
  RuZiv::Movie_Stop(stopped, 0);

  ASSERT_EQ(RuZiv::Movie_SuspendAll(), 0);
  EXPECT_EQ(Record(playing)->Stopped, 1);
  // Playing stays 1 under a suspend, while Movie_Stop sets it to 0. That pair, stopped but still
  // playing, is how a suspended movie can be told from the idle ones.
  EXPECT_EQ(Record(playing)->Playing, 1);
  ASSERT_EQ(RuZiv::Movie_ResumeAll(), 0);
  EXPECT_EQ(Record(playing)->Stopped, 0);
  EXPECT_EQ(Record(playing)->PlayType, 3);
  for (ObjectHandle idle : {stopped, opened}) {
    EXPECT_EQ(Record(idle)->Stopped, 1);
    EXPECT_EQ(Record(idle)->Playing, 0);
  }
}

TEST_F(MovieHandleTest, SeeksPutTheClockAtTheFrameReached) {
  const ObjectHandle movie = Open();
  // The length itself is already out of range: valid times run from 0 to 832 here. A refused seek
  // leaves the picture where it was.
  EXPECT_EQ(RuZiv::Movie_SeekMs(movie, 833), -1);
  EXPECT_EQ(Current(movie), 0);
  ASSERT_EQ(RuZiv::Movie_SeekMs(movie, 410), 0);
  EXPECT_EQ(Current(movie), 12);
  // A seek lands on a whole frame. 410 ms is frame 12.3, so frame 12, and the position read back
  // is the start of that frame, 12 * 1000 / 30 = 400, not the time asked for.
  EXPECT_EQ(RuZiv::Movie_GetPositionMs(movie), 400);
  ASSERT_EQ(RuZiv::Movie_Play(movie, 1, 0), 0);
  // 33 ms is just short of the 33.3 ms of a frame, and one more passes it. This holds only if the
  // clock was set to the start of frame 12; from the 410 ms asked for, frame 13 would come after
  // 24 ms.
  AdvanceMs(33);
  RuZiv::Movie_UpdateFrame(movie, 0);
  EXPECT_EQ(Current(movie), 12);
  AdvanceMs(1);
  RuZiv::Movie_UpdateFrame(movie, 0);
  EXPECT_EQ(Current(movie), 13);
  ASSERT_EQ(RuZiv::Movie_SeekMs(movie, 832), 0);
  // 832 ms is frame 24.96, rounded down to the last frame.
  EXPECT_EQ(Current(movie), 24);
}

// At 29.97 frames a second a start must not put the clock a hair before
// the frame on screen: it would step back a frame as if it had wrapped.
TEST_F(MovieHandleTest, AStartAfterASeekStaysOnTheFrameAtNonWholeRates) {
  movie_test::TheoraFileOptions options;
  options.fpsNumerator = 30000;
  options.fpsDenominator = 1001;
  const ObjectHandle movie = Open(options);
  ASSERT_EQ(RuZiv::Movie_SeekMs(movie, 410), 0);
  ASSERT_EQ(Current(movie), 12);
  ASSERT_EQ(RuZiv::Movie_Play(movie, 3, 0), 0);
  // No time has passed since the start, so this update must find the same frame and report no new
  // one. The movie loops, so a clock slightly too early would count as a wrap.
  RuZiv::Movie_UpdateFrame(movie, 0);
  EXPECT_EQ(Current(movie), 12);
  EXPECT_EQ(Record(movie)->NewFrame, 0);
  // A frame lasts 1001 / 30 = 33.37 ms at this rate, so 34 ms is enough for one step.
  AdvanceMs(34);
  RuZiv::Movie_UpdateFrame(movie, 0);
  EXPECT_EQ(Current(movie), 13);
}

// A frame a minute: the movie is 41 minutes long, and its times in
// microseconds pass 32 bits after 35.8 minutes.
TEST_F(MovieHandleTest, MoviesLongerThanThirtySixMinutesSeekAndPlayOn) {
  movie_test::TheoraFileOptions options;
  options.frames = 40;
  options.fpsNumerator = 1;
  options.fpsDenominator = 60;
  options.keyframeInterval = 4;
  const ObjectHandle movie = Open(options);
  ASSERT_NE(movie, -1);
  // As in the other movies one frame shows twice, so 40 pictures make 41 frames of 60,000 ms.
  EXPECT_EQ(Record(movie)->TotalTimeMs, 41 * 60000);
  EXPECT_EQ(RuZiv::Movie_GetFrameDurationUs(movie), 60000000);
  // 37 minutes are 2,220,000,000 microseconds, above the 2,147,483,647 a signed 32-bit value
  // holds. A narrower step anywhere in the seek would land on a wrong frame.
  ASSERT_EQ(RuZiv::Movie_SeekMs(movie, 37 * 60000), 0);
  EXPECT_EQ(Current(movie), 37);
  ASSERT_EQ(RuZiv::Movie_Play(movie, 1, 0), 0);
  AdvanceMs(1);
  RuZiv::Movie_UpdateFrame(movie, 0);
  EXPECT_EQ(Current(movie), 37);
  EXPECT_EQ(RuZiv::Movie_GetPositionMs(movie), 37 * 60000);
  // The clock's rate in 65,536ths runs a little slow at one frame a minute.
  AdvanceMs(61000);
  RuZiv::Movie_UpdateFrame(movie, 0);
  EXPECT_EQ(Current(movie), 38);
  EXPECT_EQ(RuZiv::Movie_GetPositionMs(movie), 38 * 60000);
}

// The callback is a plain function and cannot reach the fixture, so it leaves its results in
// globals. They last from test to test, so the count has to be set to 0 before use.
int g_CallbackCalls = 0;
std::intptr_t g_CallbackValue = 0;
int CountingCallback(MovieHandleData*, std::intptr_t value) {
  ++g_CallbackCalls;
  g_CallbackValue = value;
  return 0;
}

TEST_F(MovieHandleTest, TheFrameCallbackRunsAtEveryUpdateStoppedOrNot) {
  const ObjectHandle movie = Open();
  g_CallbackCalls = 0;
  ASSERT_EQ(RuZiv::Movie_SetFrameCallback(movie, &CountingCallback, 77), 0);
  // The first update finds the movie stopped, the second finds it started with no time passed, and
  // the third, after 40 ms, finds frame 1. Only the last sets NewFrame, yet each runs the
  // callback. The count of 3 also shows that the start itself does not call it.
  RuZiv::Movie_UpdateFrame(movie, 0);
  RuZiv::Movie_Play(movie, 1, 0);
  RuZiv::Movie_UpdateFrame(movie, 0);
  EXPECT_EQ(Record(movie)->NewFrame, 0);
  AdvanceMs(40);
  RuZiv::Movie_UpdateFrame(movie, 0);
  EXPECT_EQ(Record(movie)->NewFrame, 1);
  EXPECT_EQ(g_CallbackCalls, 3);
  EXPECT_EQ(g_CallbackValue, 77);
  EXPECT_EQ(Record(movie)->CallbackCalled, 1);
}

TEST_F(MovieHandleTest, InvalidHandlesAreRefused) {
  const ObjectHandle deleted = Open();
  ASSERT_EQ(RuZiv::Handle_DeleteAnyType(deleted), 0);
  // One handle that was valid until its movie was deleted, and three that were never given out.
  // The other arguments below are ones a live movie accepts, so the handle alone accounts for each
  // -1.
  for (ObjectHandle movie : {deleted, ObjectHandle{-1}, ObjectHandle{0}, ObjectHandle{1 << 26}}) {
    SCOPED_TRACE(movie);
    EXPECT_EQ(RuZiv::Movie_GetHandleRecord(movie), nullptr);
    EXPECT_EQ(RuZiv::Movie_Play(movie, 1, 0), -1);
    EXPECT_EQ(RuZiv::Movie_Stop(movie, 0), -1);
    EXPECT_EQ(RuZiv::Movie_SeekMs(movie, 0), -1);
    EXPECT_EQ(RuZiv::Movie_SetRate(movie, 1.0), -1);
    EXPECT_EQ(RuZiv::Movie_GetPositionMs(movie), -1);
    EXPECT_EQ(RuZiv::Movie_GetFrameDurationUs(movie), -1);
    EXPECT_EQ(RuZiv::Movie_UpdateFrame(movie, 0), -1);
    EXPECT_EQ(RuZiv::Movie_SetFrameCallback(movie, nullptr, 0), -1);
    EXPECT_EQ(RuZiv::Movie_InvalidateSurface(movie), -1);
  }
}

TEST_F(MovieHandleTest, TheSystemStartsOnceAndItsEndDeletesEveryMovie) {
  // SetUp has already started the system, so this start is the second one.
  EXPECT_EQ(RuZiv::Movie_InitializeSystem(), -1);
  const ObjectHandle movie = Open();
  ASSERT_NE(Record(movie), nullptr);
  ASSERT_EQ(RuZiv::Movie_TerminateSystem(), 0);
  EXPECT_EQ(RuZiv::Movie_TerminateSystem(), -1);
  EXPECT_EQ(RuZiv::Movie_SuspendAll(), -1);
  EXPECT_EQ(RuZiv::Movie_ResumeAll(), -1);
  // The restart lets the old handle be looked up in a running system, where it must not find a
  // movie again. It also leaves TearDown a system to end.
  ASSERT_EQ(RuZiv::Movie_InitializeSystem(), 0);
  EXPECT_EQ(RuZiv::Movie_GetHandleRecord(movie), nullptr);
}

TEST_F(MovieHandleTest, OpenOptionsAreAllOff) {
  // Filled with ones so that the zeros below can only come from the call.
  RuZiv::MovieOpenOptions options{1, 1, 1};
  EXPECT_EQ(RuZiv::Movie_GetOpenOptions(&options), &options);
  EXPECT_EQ(options.AlphaInRightHalf, 0);
  EXPECT_EQ(options.AlphaFrameFormat, 0);
  EXPECT_EQ(options.NoYuvPlanes, 0);
}

}  // namespace
