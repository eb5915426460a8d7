// Movies the source-reader player plays: MP4 files (H.264 with an AAC
// tone) made in the test, their frames compared with FFmpeg's own decode
// converted by a reference written from the BT.601 fixed-point formula;
// the frame clock, seeks, loops and the end; the sound track; files with
// impossible facts refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "library/file/archive/RzArchive_Access.h"
#include "library/file/streams/RzFileAccess.h"

#include "library/image/base/RzBaseImage.h"
#include "library/movie/RzMovie.h"
#include "library/movie/win/RzMovieWin.h"
#include "library/movie/win/RzMovieWinMf_Internal.h"
#include "library/sound/playback/RzSoundPlayback.h"
#include "platform/mediafoundation/mfapi.h"
#include "platform/win32/files/path.h"
#include "tests/library/movie/support/ffmpeg_movies.h"
#include "tests/library/movie/support/movie_test_clock.h"
#include "tests/library/movie/support/scoped_movie_graphics.h"
#include "tests/library/sound/support/sound_player.h"
#include "tests/support/archive/archive_writer.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace {

using RuZiv::ObjectHandle;

using movie_test::g_Now;
using movie_test::Now;

std::uint8_t Clamp(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

std::uint8_t ClampTruncated(float value) { return Clamp(static_cast<int>(value)); }

// X8R8G8B8 rows (blue, green, red, 255) of a decoded picture, each pixel
// from its luma and the chroma at its place in the chroma planes.
// Even sizes: 19070 per luma step above 16, 26148 per V step for red,
// -6406 per U and -13320 per V step for green, 33062 per U step for blue,
// in 16384ths. Odd sizes: 1.164 y + 1.596 v, 1.164 y - 0.391 u - 0.813 v
// and 1.164 y + 2.018 u with single-precision coefficients, each product
// in double precision and each sum rounded to single precision, the
// fraction dropped; the last column or row of an odd size has no chroma of
// its own and takes the one before it.
std::vector<std::uint8_t> ReferenceRgbOfYuv(const movie_test::YuvFrame& frame, int width, int height) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * 4);
  const bool even = width % 2 == 0 && height % 2 == 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int cx = x * frame.chromaWidth / width;
      int cy = y * frame.chromaHeight / height;
      if (!even) {
        cx = std::min(x / 2, width / 2 - 1);
        cy = std::min(y / 2, height / 2 - 1);
      }
      const int luma = frame.y[y * width + x] - 16;
      const int u = frame.u[cy * frame.chromaWidth + cx] - 128;
      const int v = frame.v[cy * frame.chromaWidth + cx] - 128;
      std::uint8_t* pixel = &out[(static_cast<std::size_t>(y) * width + x) * 4];
      if (even) {
        const int s = 19070 * luma;
        pixel[0] = Clamp((s + 33062 * u) >> 14);
        pixel[1] = Clamp((s - 6406 * u - 13320 * v) >> 14);
        pixel[2] = Clamp((s + 26148 * v) >> 14);
      } else {
        const double l = static_cast<double>(1.164f) * luma;
        pixel[0] = ClampTruncated(static_cast<float>(l + static_cast<double>(2.018f) * u));
        const float partial = static_cast<float>(l - static_cast<double>(0.391f) * u);
        pixel[1] = ClampTruncated(static_cast<float>(partial - static_cast<double>(0.813f) * v));
        pixel[2] = ClampTruncated(static_cast<float>(l + static_cast<double>(1.596f) * v));
      }
      pixel[3] = 255;
    }
  }
  return out;
}

class SourceReaderMovieTest : public sound_test::SoundPlayerTest {
 protected:
  SourceReaderMovieTest() {
    RuZiv::BaseImage_Initialize();
    g_Now = 1000000;
    RuZiv::Movie_SetClock(&Now);
    EXPECT_EQ(RuZiv::Movie_InitializeSystem(), 0);
  }
  ~SourceReaderMovieTest() override {
    RuZiv::Movie_TerminateSystem();
    RuZiv::Movie_SetClock(nullptr);
    mf::PadVideoSamples(false);
    mf::OverrideVideoFacts(nullptr);
    mf::TrimSamples(0);
    mf::FailNextReadSamples(0, win32::S_OK);
  }

  // Writes the movie to the test's folder and opens it by its path.
  ObjectHandle Open(const movie_test::MovieFileOptions& options, const char* name = "movie.mp4") {
    MakeFile(options);
    dir_.WriteFile(name, file_);
    return OpenPath(name);
  }

  void MakeFile(const movie_test::MovieFileOptions& options) {
    options_ = options;
    file_ = movie_test::MakeMovieFile(options);
    reference_ = movie_test::ReferenceVideoDecode(file_);
  }

  ObjectHandle OpenPath(const char* name) {
    const std::string path = dir_ / name;
    const std::u16string wide(path.begin(), path.end());
    return RuZiv::Movie_Open(-1, nullptr, wide.c_str(), nullptr, 0, &width_, &height_, 0, 0, 0);
  }

  static RuZiv::MovieHandleData* Record(ObjectHandle movie) { return RuZiv::Movie_GetHandleRecord(movie); }
  static RuZiv::MovieMfPlayer* Player(ObjectHandle movie) { return Record(movie)->MfPlayer; }

  // Pixels of the movie's frame image that differ by more than
  // `tolerance` in a channel from the reference conversion of the
  // decoder's own frame `k`.
  int DifferencesFrom(ObjectHandle movie, int k, int tolerance = 0) const {
    const RuZiv::BaseImage* image = Record(movie)->FrameImage;
    const std::vector<std::uint8_t> expected =
        ReferenceRgbOfYuv(reference_.at(k), options_.width, options_.height);
    int differences = 0;
    for (int y = 0; y < options_.height; ++y) {
      for (int x = 0; x < options_.width; ++x) {
        const std::uint8_t* got = image->pixels + y * image->pitch + x * 4;
        const std::uint8_t* want = &expected[(static_cast<std::size_t>(y) * options_.width + x) * 4];
        for (int c = 0; c < 4; ++c) {
          if (std::abs(got[c] - want[c]) > tolerance) {
            ++differences;
            break;
          }
        }
      }
    }
    return differences;
  }

  // Moves the fake clock to `ms` after the start of play and updates.
  static void UpdateAt(ObjectHandle movie, std::uint64_t startUs, int ms) {
    g_Now = startUs + static_cast<std::uint64_t>(ms) * 1000;
    RuZiv::Movie_UpdateFrame(movie, 0);
  }

  test_support::TempDir dir_;
  movie_test::MovieFileOptions options_;
  std::vector<std::uint8_t> file_;
  std::vector<movie_test::YuvFrame> reference_;
  int width_ = 0;
  int height_ = 0;
};

TEST_F(SourceReaderMovieTest, OpensWithTheFileFactsAndShowsItsFirstFrame) {
  const ObjectHandle movie = Open({});
  ASSERT_NE(movie, -1);
  ASSERT_EQ(reference_.size(), 20u);
  EXPECT_EQ(Record(movie)->IsTheora, 0);
  EXPECT_EQ(width_, 64);
  EXPECT_EQ(height_, 48);
  EXPECT_EQ(Record(movie)->Width, 64);
  EXPECT_EQ(Record(movie)->Height, 48);
  const std::int64_t duration = movie_test::ReferenceDuration(file_);
  EXPECT_EQ(Record(movie)->WinStreamEnd, duration);
  EXPECT_EQ(Player(movie)->TotalFrames, static_cast<int>(duration * 25 / 10000000));
  EXPECT_EQ(Player(movie)->TotalFrames, 20);
  EXPECT_EQ(RuZiv::Movie_GetFrameDurationUs(movie), 40000);
  EXPECT_EQ(Record(movie)->FrameImage->pitch, 256);
  EXPECT_EQ(Record(movie)->Stopped, 1);
  EXPECT_EQ(DifferencesFrom(movie, 0), 0);
}

TEST_F(SourceReaderMovieTest, FramesFollowTheClockAndTwoDueAtOnceAreShownOneByOne) {
  const ObjectHandle movie = Open({});
  ASSERT_NE(movie, -1);
  const std::uint64_t start = g_Now;
  ASSERT_EQ(RuZiv::Movie_Play(movie, 1, 0), 0);
  struct Step {
    int ms;
    int frame;
  };
  // 240 ms is frame 6, two past frame 4: one step is taken, to 5; so is
  // 280 ms (frame 7); 360 ms (frame 9) is three past and taken whole.
  const Step steps[] = {{20, 0}, {40, 1}, {160, 4}, {240, 5}, {280, 6}, {360, 9}, {560, 14}};
  for (const Step& step : steps) {
    UpdateAt(movie, start, step.ms);
    ASSERT_EQ(Player(movie)->CurrentFrame, step.frame) << step.ms << " ms";
    EXPECT_EQ(DifferencesFrom(movie, step.frame), 0) << step.ms << " ms";
  }
  EXPECT_EQ(RuZiv::Movie_GetPositionMs(movie), 560);
}

// A device whose shaders would turn planes into colour but whose plane
// graphs cannot be made: each frame is made as the image instead, so the
// graph never keeps an old one.
TEST_F(SourceReaderMovieTest, FramesThePlaneGraphsCannotTakeAreMadeAsTheImage) {
  movie_test::ScopedMovieGraphics device(300);
  device.RefusePlaneGraphs();
  const ObjectHandle movie = Open({.toneMs = 0});
  ASSERT_NE(movie, -1);
  EXPECT_EQ(DifferencesFrom(movie, 0), 0);
  const std::uint64_t start = g_Now;
  ASSERT_EQ(RuZiv::Movie_Play(movie, 1, 0), 0);
  for (const int frame : {1, 2}) {
    UpdateAt(movie, start, frame * 40);
    ASSERT_EQ(Player(movie)->CurrentFrame, frame);
    EXPECT_EQ(DifferencesFrom(movie, frame), 0);
  }
  EXPECT_EQ(Player(movie)->PlanesReady, 0);
  EXPECT_EQ(Record(movie)->YPlaneGraph, -1);
  EXPECT_EQ(Record(movie)->UVPlaneGraph, -1);
}

TEST_F(SourceReaderMovieTest, TheSpeedScalesTheClock) {
  const ObjectHandle movie = Open({.toneMs = 0});
  ASSERT_NE(movie, -1);
  const std::uint64_t start = g_Now;
  ASSERT_EQ(RuZiv::Movie_Play(movie, 1, 0), 0);
  ASSERT_EQ(RuZiv::Movie_SetRate(movie, 0.5), 0);
  UpdateAt(movie, start, 80);
  EXPECT_EQ(Player(movie)->PositionUs, 40000);
  EXPECT_EQ(Player(movie)->CurrentFrame, 1);
  UpdateAt(movie, start, 160);
  EXPECT_EQ(Player(movie)->PositionUs, 80000);
  EXPECT_EQ(Player(movie)->CurrentFrame, 2);
  // Close enough to 1 counts as 1: the clock is not scaled at all.
  ASSERT_EQ(RuZiv::Movie_SetRate(movie, 1.0000000001), 0);
  UpdateAt(movie, start, 200);
  EXPECT_EQ(Player(movie)->PositionUs, 120000);
  EXPECT_EQ(Player(movie)->CurrentFrame, 3);
  ASSERT_EQ(RuZiv::Movie_SetRate(movie, 2.0), 0);
  UpdateAt(movie, start, 260);
  EXPECT_EQ(Player(movie)->PositionUs, 240000);
  EXPECT_EQ(Player(movie)->CurrentFrame, 6);
  EXPECT_EQ(DifferencesFrom(movie, 6), 0);
}

TEST_F(SourceReaderMovieTest, SeeksShowTheFrameOfTheTimeAndRefuseTheEnd) {
  const ObjectHandle movie = Open({});
  ASSERT_NE(movie, -1);
  struct Seek {
    int ms;
    int result;
    int frame;
  };
  // Backwards and forwards, onto and between key frames (every fifth).
  const Seek seeks[] = {{520, 0, 13}, {799, 0, 19}, {800, -1, 19}, {100000, -1, 19},
                        {-1, -1, 19}, {120, 0, 3},  {200, 0, 5},   {0, 0, 0}};
  for (const Seek& seek : seeks) {
    ASSERT_EQ(RuZiv::Movie_SeekMs(movie, seek.ms), seek.result) << seek.ms;
    ASSERT_EQ(Player(movie)->CurrentFrame, seek.frame) << seek.ms;
    EXPECT_EQ(DifferencesFrom(movie, seek.frame), 0) << seek.ms;
  }
}

// At 30000 / 1001 frames per second no frame starts on a whole
// microsecond: a start rounded down would put the clock back a frame the
// moment play begins, which counts as a loop wrap and seeks to the start.
TEST_F(SourceReaderMovieTest, PlayFromASeekStaysOnTheFrameAtAFractionalRate) {
  const ObjectHandle movie =
      Open({.frames = 10, .rateNumerator = 30000, .rateDenominator = 1001, .toneMs = 0});
  ASSERT_NE(movie, -1);
  EXPECT_EQ(Player(movie)->FrameRateNum, 30000u);
  EXPECT_EQ(Player(movie)->FrameRateDen, 1001u);
  EXPECT_EQ(Record(movie)->WinFrameDuration, 333666);
  EXPECT_EQ(RuZiv::Movie_GetFrameDurationUs(movie), 33366);
  // A sample stamped 0.0333 s plus a quarter frame reaches frame 1.
  EXPECT_EQ(RuZiv::MovieMf_FrameOfSample(Player(movie), Record(movie)->WinFrameDuration, 333000), 1);
  EXPECT_EQ(RuZiv::MovieMf_FrameOfSample(Player(movie), Record(movie)->WinFrameDuration, 249000), 0);
  for (int ms : {34, 67, 234}) {
    ASSERT_EQ(RuZiv::Movie_SeekMs(movie, ms), 0);
    const int frame = Player(movie)->CurrentFrame;
    ASSERT_GT(frame, 0);
    ASSERT_EQ(RuZiv::Movie_Play(movie, 3, 0), 0);
    RuZiv::Movie_UpdateFrame(movie, 0);
    EXPECT_EQ(Player(movie)->CurrentFrame, frame) << ms;
    EXPECT_EQ(Record(movie)->NewFrame, 0) << ms;
    EXPECT_EQ(DifferencesFrom(movie, frame), 0) << ms;
    ASSERT_EQ(RuZiv::Movie_Stop(movie, 0), 0);
  }
}

// FFV1 in AVI takes any size; an odd one has no chroma pair for its last
// column and row and is converted per pixel.
TEST_F(SourceReaderMovieTest, AnAviOfOddSizeIsConvertedPerPixel) {
  const ObjectHandle movie =
      Open({.width = 33, .height = 25, .frames = 6, .toneMs = 0, .videoCodec = "ffv1", .container = "avi"},
           "movie.avi");
  ASSERT_NE(movie, -1);
  EXPECT_EQ(Record(movie)->Width, 33);
  EXPECT_EQ(Record(movie)->Height, 25);
  EXPECT_EQ(Player(movie)->TotalFrames, 6);
  EXPECT_EQ(Record(movie)->FrameImage->pitch, 144);
  EXPECT_EQ(DifferencesFrom(movie, 0), 0);
  ASSERT_EQ(RuZiv::Movie_SeekMs(movie, 200), 0);
  EXPECT_EQ(DifferencesFrom(movie, 5), 0);
}

// A decoder that gives another pixel layout (4:4:4 here) has its frames
// scaled to 4:2:0 first: only the halved chroma differs from a conversion
// of the full chroma.
TEST_F(SourceReaderMovieTest, FullChromaFramesArriveHalved) {
  const ObjectHandle movie = Open(
      {.frames = 4, .toneMs = 0, .videoCodec = "ffv1", .container = "avi", .fullChroma = true}, "movie.avi");
  ASSERT_NE(movie, -1);
  EXPECT_EQ(DifferencesFrom(movie, 0, 4), 0);
  EXPECT_GT(DifferencesFrom(movie, 0, 0), 0);
  ASSERT_EQ(RuZiv::Movie_SeekMs(movie, 120), 0);
  EXPECT_EQ(DifferencesFrom(movie, 3, 4), 0);
}

TEST_F(SourceReaderMovieTest, PaddedSamplesGiveTheSameFrames) {
  mf::PadVideoSamples(true);
  const ObjectHandle movie = Open({.width = 40, .height = 24});
  ASSERT_NE(movie, -1);
  EXPECT_EQ(DifferencesFrom(movie, 0), 0);
  ASSERT_EQ(RuZiv::Movie_SeekMs(movie, 360), 0);
  EXPECT_EQ(DifferencesFrom(movie, 9), 0);
}

TEST_F(SourceReaderMovieTest, ALoopingMovieWrapsToItsStart) {
  const ObjectHandle movie = Open({.toneMs = 0});
  ASSERT_NE(movie, -1);
  const std::uint64_t start = g_Now;
  ASSERT_EQ(RuZiv::Movie_Play(movie, 3, 0), 0);
  UpdateAt(movie, start, 760);
  ASSERT_EQ(Player(movie)->CurrentFrame, 19);
  EXPECT_EQ(DifferencesFrom(movie, 19), 0);
  UpdateAt(movie, start, 840);  // frame 21 wraps to 1
  EXPECT_EQ(Player(movie)->CurrentFrame, 1);
  UpdateAt(movie, start, 880);
  ASSERT_EQ(Player(movie)->CurrentFrame, 2);
  EXPECT_EQ(DifferencesFrom(movie, 2), 0);
  EXPECT_EQ(Record(movie)->Playing, 1);
}

TEST_F(SourceReaderMovieTest, AMovieWithoutSoundEndsOnItsLastFrame) {
  const ObjectHandle movie = Open({.toneMs = 0});
  ASSERT_NE(movie, -1);
  EXPECT_EQ(Player(movie)->Sound, -1);
  const std::uint64_t start = g_Now;
  ASSERT_EQ(RuZiv::Movie_Play(movie, 1, 0), 0);
  UpdateAt(movie, start, 2000);
  UpdateAt(movie, start, 2040);
  EXPECT_EQ(Player(movie)->CurrentFrame, 19);
  EXPECT_EQ(DifferencesFrom(movie, 19), 0);
  EXPECT_EQ(Record(movie)->Playing, 0);
  EXPECT_EQ(Record(movie)->Stopped, 1);
}

TEST_F(SourceReaderMovieTest, TheSoundTrackPlaysWithThePictureAndHoldsOffTheEnd) {
  const ObjectHandle movie = Open({.toneMs = 400});
  ASSERT_NE(movie, -1);
  const ObjectHandle sound = Player(movie)->Sound;
  ASSERT_NE(sound, -1);
  EXPECT_EQ(Player(movie)->SoundBaseFrequency, 22050);
  // The converter takes the length of the whole presentation, as the
  // system's does: the picture's 800 ms.
  EXPECT_EQ(Player(movie)->SoundTotalMs, 800);
  RuZiv::Sound_DeleteAll();
  EXPECT_EQ(RuZiv::Sound_IsPlaying(sound), 0);

  const std::uint64_t start = g_Now;
  ASSERT_EQ(RuZiv::Movie_Play(movie, 1, 0), 0);
  EXPECT_EQ(RuZiv::Sound_IsPlaying(sound), 1);
  Run(44100 / 10);
  int loudest = 0;
  for (std::int16_t sample : heard_) loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
  EXPECT_GT(loudest, 4000);

  ASSERT_EQ(RuZiv::Movie_SetRate(movie, 0.5), 0);
  EXPECT_EQ(RuZiv::Sound_GetFrequency(sound), 11025);
  ASSERT_EQ(RuZiv::Movie_SetRate(movie, 1.0), 0);
  // The volume is set on the sound track, clamped to 0 (silent) .. 10000.
  for (const auto& [volume, expected] : {std::pair{12000, 10000}, {7000, 7000}, {-5, 0}, {10000, 10000}}) {
    ASSERT_EQ(RuZiv::Movie_Win_SetVolume(Record(movie), volume), 0);
    EXPECT_EQ(RuZiv::Sound_GetChannelVolumeDbScale(0, sound), expected) << volume;
  }
  ASSERT_EQ(RuZiv::Movie_SeekMs(movie, 200), 0);
  EXPECT_EQ(RuZiv::Sound_GetPositionMs(sound), 200);
  EXPECT_EQ(RuZiv::Sound_IsPlaying(sound), 1);

  // The picture reaches its end while the tone still plays; the movie goes
  // on until the tone is over.
  Record(movie)->MfPlayer->PositionUs = 790000;
  UpdateAt(movie, start, 0);
  UpdateAt(movie, start, 10);
  EXPECT_EQ(Player(movie)->CurrentFrame, 19);
  EXPECT_EQ(Record(movie)->Playing, 1);
  RunUntilStopped(sound, 44100 * 2);
  ASSERT_EQ(RuZiv::Sound_IsPlaying(sound), 0);
  UpdateAt(movie, start, 20);
  EXPECT_EQ(Record(movie)->Playing, 0);

  ASSERT_EQ(RuZiv::Handle_DeleteAnyType(movie), 0);
  EXPECT_EQ(RuZiv::Sound_IsPlaying(sound), -1);
}

TEST_F(SourceReaderMovieTest, FilesWithNoFrameSizeRateOrLengthAreRefused) {
  const mf::VideoFacts cases[] = {
      {0, 48, 25, 1, 8000000},  {64, 0, 25, 1, 8000000}, {64, 48, 0, 1, 8000000},
      {64, 48, 25, 0, 8000000}, {64, 48, 25, 1, 0},      {64, 48, 25, 1, 399999},
  };
  // The source reader refuses them; the filter graph, which reads the
  // file's own facts, may still play the file.
  for (const mf::VideoFacts& facts : cases) {
    mf::OverrideVideoFacts(&facts);
    const ObjectHandle movie = Open({.toneMs = 0});
    if (movie == -1) continue;
    EXPECT_EQ(Record(movie)->MfPlayer, nullptr)
        << facts.width << "x" << facts.height << " at " << facts.rateNumerator << "/" << facts.rateDenominator
        << " for " << facts.duration;
    RuZiv::Handle_DeleteAnyType(movie);
  }
  const mf::VideoFacts oneFrame{64, 48, 25, 1, 400000};
  mf::OverrideVideoFacts(&oneFrame);
  const ObjectHandle movie = Open({.toneMs = 0});
  ASSERT_NE(movie, -1);
  EXPECT_EQ(Player(movie)->TotalFrames, 1);
}

// The reader opens files on disk only: a movie in a data archive is
// copied out to a new temporary file of this user's alone, which goes with
// the movie.
TEST_F(SourceReaderMovieTest, AnArchivedMoviePlaysFromAPrivateCopyDeletedWithIt) {
  // The user's temporary folder is made with the first copy: this one goes
  // with the test.
  test_support::TempDir temporary;
  test_support::ScopedEnvironment tmpdir("TMPDIR", temporary.path().c_str());
  MakeFile({});
  dir_.WriteFile("clips.rza",
                 test_support::WriteArchive({{"intro.mp4", file_, test_support::MemberForm::kLz}}));
  RuZiv::FileAccess_SetTable(&RuZiv::FileAccess_ArchiveTable());
  const ObjectHandle movie = OpenPath("clips/intro.mp4");
  RuZiv::FileAccess_SetTable(nullptr);
  ASSERT_NE(movie, -1);
  ASSERT_EQ(Player(movie)->TempFileInUse, 1);
  const std::u16string copy = Player(movie)->Path;
  const std::optional<std::string> onDisk = win32::ResolvePath(std::string(copy.begin(), copy.end()));
  ASSERT_TRUE(onDisk.has_value());
  ASSERT_TRUE(std::filesystem::is_regular_file(*onDisk));
  EXPECT_EQ(std::filesystem::file_size(*onDisk), file_.size());
  EXPECT_EQ(std::filesystem::status(*onDisk).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(DifferencesFrom(movie, 0), 0);
  EXPECT_NE(Player(movie)->Sound, -1);

  ASSERT_EQ(RuZiv::Handle_DeleteAnyType(movie), 0);
  EXPECT_FALSE(std::filesystem::exists(*onDisk));
  RuZiv::Archive_End();
}

// A read that fails leaves the previous image up; the next frame change
// reads again.
TEST_F(SourceReaderMovieTest, AFailedReadKeepsThePreviousFrame) {
  const ObjectHandle movie = Open({.toneMs = 0});
  ASSERT_NE(movie, -1);
  const std::uint64_t start = g_Now;
  ASSERT_EQ(RuZiv::Movie_Play(movie, 1, 0), 0);
  UpdateAt(movie, start, 40);
  ASSERT_EQ(DifferencesFrom(movie, 1), 0);
  mf::FailNextReadSamples(1, win32::E_FAIL);
  UpdateAt(movie, start, 80);
  EXPECT_EQ(Player(movie)->CurrentFrame, 2);
  EXPECT_EQ(Player(movie)->RgbReady, 0);
  EXPECT_EQ(DifferencesFrom(movie, 1), 0);
  UpdateAt(movie, start, 120);
  EXPECT_EQ(Player(movie)->CurrentFrame, 3);
  EXPECT_EQ(DifferencesFrom(movie, 3), 0);
  // A sample cut short is smaller than any layout of the frame: from here
  // every second sample (frame 5) loses its last bytes.
  mf::TrimSamples(64);
  UpdateAt(movie, start, 160);
  EXPECT_EQ(DifferencesFrom(movie, 4), 0);
  UpdateAt(movie, start, 200);
  mf::TrimSamples(0);
  EXPECT_EQ(Player(movie)->CurrentFrame, 5);
  EXPECT_EQ(Player(movie)->RgbReady, 0);
  EXPECT_EQ(DifferencesFrom(movie, 4), 0);
}

// The reader is given a path from game data: it opens a regular file and
// nothing else, and never a name it cannot spell.
TEST(SourceReaderUrl, OnlyRegularFilesByTheirOwnNameOpen) {
  test_support::TempDir dir;
  dir.WriteFile("clip.avi", movie_test::MakeMovieFile(
                                {.frames = 2, .toneMs = 0, .videoCodec = "ffv1", .container = "avi"}));
  std::filesystem::create_directories(dir.path() / "folder.avi");
  const auto wide = [](const std::string& text) { return std::u16string(text.begin(), text.end()); };
  struct Case {
    std::u16string path;
    bool opens;
  };
  const Case cases[] = {
      {wide(dir / "clip.avi"), true},
      {wide(dir / "CLIP.AVI"), true},
      {wide(dir / "none.avi"), false},
      {wide(dir / "folder.avi"), false},
      {u"/dev/zero", false},
      {wide(dir / "") + u"clip\u00e9.avi", false},
      {u"", false},
  };
  for (const Case& c : cases) {
    mf::IMFSourceReader* reader = nullptr;
    const mf::HRESULT result = mf::MFCreateSourceReaderFromURL(c.path.c_str(), nullptr, &reader);
    EXPECT_EQ(result == win32::S_OK, c.opens) << std::string(c.path.begin(), c.path.end());
    EXPECT_EQ(reader != nullptr, c.opens);
    if (reader != nullptr) reader->Release();
  }
}

TEST(SourceReaderPlaneLayout, TheMostPaddedLayoutThatFitsIsTaken) {
  struct Case {
    std::uint32_t width;
    std::uint32_t height;
    std::uint64_t length;
    bool found;
    RuZiv::MovieMfPlaneLayout layout;
  };
  const Case cases[] = {
      {640, 360, 345600, true, {640, 360, 320, 180}},
      {640, 360, 368640, true, {640, 384, 320, 192}},
      {640, 360, 400000, true, {640, 384, 320, 192}},
      {640, 360, 353280, true, {640, 368, 320, 184}},
      {640, 360, 345599, false, {}},
      {100, 50, 100 * 50 + 2 * 50 * 25, true, {100, 50, 50, 25}},
      {100, 50, 104 * 56 + 2 * 52 * 28, true, {104, 56, 52, 28}},
      {1, 1, 2 * 2, true, {2, 2, 0, 0}},
  };
  for (const Case& c : cases) {
    RuZiv::MovieMfPlaneLayout layout{};
    ASSERT_EQ(RuZiv::MovieMf_FindPlaneLayout(c.width, c.height, c.length, &layout), c.found) << c.length;
    if (!c.found) continue;
    EXPECT_EQ(layout.lumaPitch, c.layout.lumaPitch) << c.length;
    EXPECT_EQ(layout.lumaRows, c.layout.lumaRows) << c.length;
    EXPECT_EQ(layout.chromaPitch, c.layout.chromaPitch) << c.length;
    EXPECT_EQ(layout.chromaRows, c.layout.chromaRows) << c.length;
  }
}

}  // namespace
