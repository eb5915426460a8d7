// Movies played through the filter graph: AVI files made with FFmpeg's own
// encoders, their size, frame count and length, their frames against
// FFmpeg's own decode converted pixel by pixel, the graph clock (a fake
// one) with position, seek, rate, end and loop, and the private copy of a
// movie that lies in a data archive.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "library/core/handles/RzHandle.h"
#include "library/core/log/RzLog.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/file/archive/RzArchive_Access.h"
#include "library/file/streams/RzFileAccess.h"
#include "library/image/base/RzBaseImage.h"
#include "library/movie/RzMovie.h"
#include "library/movie/win/RzMovieWin.h"
#include "library/movie/win/RzMovieWinDs.h"
#include "platform/dshow/audio_renderer.h"
#include "platform/win32/modules/modules.h"
#include "tests/library/movie/support/ffmpeg_avi_movies.h"
#include "tests/support/archive/archive_writer.h"
#include "tests/support/ascii_text.h"
#include "tests/support/deadline.h"
#include "tests/support/fake_clock.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace {

using RuZiv::MovieHandleData;
using RuZiv::ObjectHandle;

using test_support::Wide;

// Frames the callback saw, as 32-bit pixels or whatever the frame image is.
struct Captured {
  // Guards frames between the callback and the test's reads. It is not recursive and Count takes
  // it itself, so code that holds it must not call Count.
  std::mutex mutex;
  std::vector<std::vector<std::uint8_t>> frames;
  std::size_t Count() {
    std::lock_guard<std::mutex> lock(mutex);
    return frames.size();
  }
};
// One capture serves all tests of the process, so SetUp empties it; otherwise the counts in
// UpdateUntilSeen would include an earlier test's frames.
Captured g_Captured;

int Capture(MovieHandleData* movie, std::intptr_t) {
  const RuZiv::BaseImage* image = movie->FrameImage;
  std::lock_guard<std::mutex> lock(g_Captured.mutex);
  // Copies the bytes, since the image belongs to the movie and the next frame may replace them.
  // Whole rows are taken, padding included, so a reader has to step by pitch: a 24-bit picture 10
  // wide and 6 high gives 32 * 6 = 192 bytes.
  g_Captured.frames.emplace_back(image->pixels, image->pixels + image->pitch * image->height);
  return 0;
}

// BT.601 full range, B, G, R, 255 per pixel, straight from the definition.
std::vector<std::uint8_t> ReferenceRgb(const movie_test::DecodedPicture& picture) {
  std::vector<std::uint8_t> out;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const double luma = picture.y[y * picture.width + x];
      // One chroma sample covers a block of 2 by 2 pixels. In a picture 64 wide, pixel x = 5, y =
      // 3 reads sample 1 * 32 + 2 = 34. The index takes a chroma row to be width / 2 samples, so
      // it fits even widths.
      const std::size_t c = (y / 2) * (picture.width / 2) + x / 2;
      const double u = picture.u[c] - 128.0;
      const double v = picture.v[c] - 128.0;
      for (const double value : {luma + 1.772 * u, luma - 0.344 * u - 0.714 * v, luma + 1.402 * v}) {
        // Clamped before the cast, as a double outside the byte's range has no defined conversion.
        // The cast drops the fraction instead of rounding, so a converter that rounds may differ
        // by 1, which the comparisons of decoded pictures allow.
        out.push_back(static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0)));
      }
      out.push_back(255);
    }
  }
  return out;
}

// The largest difference of two pictures of the same size.
int LargestDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  // Two bytes differ by at most 255, so 256 fails every limit a caller can sensibly set and
  // pictures of different sizes never pass as alike.
  if (a.size() != b.size()) return 256;
  int largest = 0;
  for (std::size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(a[i] - b[i]));
  return largest;
}

// Brings up the movie system on the filter graph path for each test and gives it a clock that the
// test moves by hand. A test makes a movie file, opens it, registers Capture, plays, then
// alternates UpdateUntilSeen with clock steps and compares what Seen returns.
class MovieDirectShowTest : public test_support::TempDirTest {
 protected:
  void SetUp() override {
    // Without the source reader's module the shared entry goes on to the
    // filter graph, the player these tests are about.
    win32::RemoveModule("mfreadwrite.dll");
    // Binding comes before the first call through g_WinApi on the next line, and after the module
    // was removed, so that the system is set up without it.
    RuZiv::WinApi_EnsureBound();
    RuZiv::g_WinApi.CoInitializeEx(nullptr, win32::COINIT_MULTITHREADED);
    RuZiv::BaseImage_Initialize();
    // The log is shared by the process; cleared here, the text a test searches or prints comes
    // from its own run.
    RuZiv::Log_ClearMemoryText();
    // A fatal failure in SetUp makes googletest skip the test body, while TearDown still runs.
    ASSERT_EQ(RuZiv::Movie_InitializeSystem(), 0);
    std::lock_guard<std::mutex> lock(g_Captured.mutex);
    g_Captured.frames.clear();
  }
  // Undoes SetUp in reverse: the movie system ends while COM is still initialised, and the removed
  // module comes back last, so later tests find the modules as they were.
  void TearDown() override {
    RuZiv::Movie_TerminateSystem();
    RuZiv::Log_ClearMemoryText();
    RuZiv::g_WinApi.CoUninitialize();
    win32::RestoreModuleExports();
  }

  // A file that could not be written is recorded as a failure, but the path is still returned and
  // the test goes on to its own checks.
  std::string Make(const std::string& name, const movie_test::AviMovieOptions& options = {}) {
    const std::string path = dir / name;
    EXPECT_TRUE(movie_test::WriteAviMovie(path, options));
    return path;
  }
  // Returns the movie's handle, or -1 after printing the log. The movie's size goes to width_ and
  // height_.
  ObjectHandle Open(const std::string& path) {
    const ObjectHandle movie =
        RuZiv::Movie_Open(-1, nullptr, Wide(path).c_str(), nullptr, 0, &width_, &height_, 0, 0, 0);
    if (movie == -1) {
      const std::u16string log = RuZiv::Log_GetMemoryText();
      // Narrows each UTF-16 unit to one char, which keeps ASCII text readable; other characters
      // come out garbled, which matters little in a diagnostic print.
      std::cerr << std::string(log.begin(), log.end()) << "\n";
    }
    return movie;
  }
  // Runs the movie's updates until the callback has seen `count` frames.
  static bool UpdateUntilSeen(ObjectHandle movie, std::size_t count) {
    // Every poll runs one update and then counts, so the wait itself drives the movie. The fake
    // clock stands still meanwhile: only a frame already due can arrive, however long the decoding
    // takes. The result is false if the count is never reached.
    return test_support::SpinUntil([&] {
      RuZiv::Movie_UpdateFrame(movie, 0);
      return g_Captured.Count() >= count;
    });
  }
  // Returns a copy, so the comparison runs without the lock. An index not yet captured throws from
  // at() and fails the test instead of reading past the end.
  static std::vector<std::uint8_t> Seen(std::size_t index) {
    std::lock_guard<std::mutex> lock(g_Captured.mutex);
    return g_Captured.frames.at(index);
  }

  // Time moves only when a test advances it. As a fixture member it is there before SetUp and
  // outlives TearDown, so the graph runs entirely under it.
  test_support::FakeClock clock_;
  int width_ = 0;
  int height_ = 0;
};

TEST_F(MovieDirectShowTest, OpensAnAviWithItsSizeFrameCountAndLength) {
  const ObjectHandle movie =
      Open(Make("movie.avi", {.width = 64, .height = 48, .framesPerSecond = 25, .frames = 10}));
  ASSERT_NE(movie, -1);
  MovieHandleData* record = RuZiv::Movie_GetHandleRecord(movie);
  EXPECT_EQ(width_, 64);
  EXPECT_EQ(height_, 48);
  EXPECT_EQ(record->IsTheora, 0);
  ASSERT_NE(record->DsPlayer, nullptr);
  EXPECT_EQ(RuZiv::Movie_Win_GetTotalFrames(record), 10);
  // Stream times are in units of 100 ns: 10 frames at 25 per second last 0.4 s, or 4000000 units,
  // and one frame 400000 units, which is the 40000 microseconds checked below.
  EXPECT_EQ(record->WinStreamEnd, 4000000);
  EXPECT_EQ(record->WinFrameDuration, 400000);
  EXPECT_EQ(RuZiv::Movie_GetFrameDurationUs(movie), 40000);
  EXPECT_EQ(record->FrameImage, &record->WinFrameImage);
  EXPECT_EQ(record->WinFrameImage.width, 64);
  EXPECT_EQ(record->WinFrameImage.format.colorBits, 32);
  EXPECT_EQ(record->Stopped, 1);
  EXPECT_EQ(record->Playing, 0);
  EXPECT_EQ(RuZiv::Movie_GetPositionMs(movie), 0);
  // A volume above the full 10000 is accepted, not refused; the mixing test below hears it at full
  // gain.
  EXPECT_EQ(RuZiv::Movie_Win_SetVolume(record, 12000), 0);
  EXPECT_EQ(RuZiv::Handle_DeleteAnyType(movie), 0);
}

TEST_F(MovieDirectShowTest, PlaysEachFrameAtItsTimeAsTheDecoderGivesIt) {
  const std::string path = Make("movie.avi", {.frames = 10});
  // The reference is decoded from the same encoded file, not taken from the source pictures, so
  // the encoder's losses are on both sides and do not count as differences.
  const std::vector<movie_test::DecodedPicture> pictures = movie_test::DecodeMoviePictures(path);
  ASSERT_EQ(pictures.size(), 10u);
  const ObjectHandle movie = Open(path);
  ASSERT_NE(movie, -1);
  ASSERT_EQ(RuZiv::Movie_SetFrameCallback(movie, &Capture, 0), 0);
  ASSERT_EQ(RuZiv::Movie_Play(movie, 1, 0), 0);
  for (std::size_t frame = 0; frame < pictures.size(); ++frame) {
    SCOPED_TRACE(frame);
    ASSERT_TRUE(UpdateUntilSeen(movie, frame + 1));
    EXPECT_LE(LargestDifference(Seen(frame), ReferenceRgb(pictures[frame])), 1);
    // The position follows the clock alone: with 40 ms added per round, frame 3 is shown at 120
    // ms.
    EXPECT_EQ(RuZiv::Movie_GetPositionMs(movie), static_cast<int>(frame) * 40);
    // The next frame is not shown before its time.
    RuZiv::Movie_UpdateFrame(movie, 0);
    EXPECT_EQ(g_Captured.Count(), frame + 1);
    clock_.AdvanceMilliseconds(40);
  }
  // At the stream's end a movie played once is paused and marked stopped.
  MovieHandleData* record = RuZiv::Movie_GetHandleRecord(movie);
  // The clock now stands at 10 * 40 = 400 ms, the end of the stream, yet the movie still counts as
  // playing: only the next update notices the end.
  EXPECT_EQ(record->Playing, 1);
  RuZiv::Movie_UpdateFrame(movie, 0);
  EXPECT_EQ(record->Playing, 0);
  EXPECT_EQ(record->Stopped, 1);
  EXPECT_EQ(RuZiv::Movie_GetPositionMs(movie), 400);
}

// H.264 with AAC in MP4: the length is the longer stream's (the AAC track
// ends within its last frame of 1,024 samples after the pictures).
TEST_F(MovieDirectShowTest, PlaysAnMp4OfH264AndAacAsTheDecoderGivesIt) {
  const std::string path =
      Make("movie.mp4", {.codec = "libx264", .container = "mp4", .frames = 10, .soundCodec = "aac"});
  const std::vector<movie_test::DecodedPicture> pictures = movie_test::DecodeMoviePictures(path);
  ASSERT_EQ(pictures.size(), 10u);
  const ObjectHandle movie = Open(path);
  ASSERT_NE(movie, -1);
  MovieHandleData* record = RuZiv::Movie_GetHandleRecord(movie);
  EXPECT_EQ(width_, 64);
  EXPECT_EQ(height_, 48);
  EXPECT_EQ(RuZiv::Movie_Win_GetTotalFrames(record), 10);
  EXPECT_GE(record->WinStreamEnd, 4000000);
  // The bound leaves room for two AAC frames of 1,024 samples at 22,050 Hz: 928,798 units, or
  // about 93 ms past the pictures.
  EXPECT_LT(record->WinStreamEnd, 4000000 + 2 * 10000000LL * 1024 / 22050);
  // This is an average over the longer stream, so it can exceed the 400000 units between pictures.
  // The loop below still steps by 40 ms.
  EXPECT_EQ(record->WinFrameDuration, record->WinStreamEnd / 10);
  RuZiv::Movie_SetFrameCallback(movie, &Capture, 0);
  ASSERT_EQ(RuZiv::Movie_Play(movie, 1, 0), 0);
  for (std::size_t frame = 0; frame < pictures.size(); ++frame) {
    SCOPED_TRACE(frame);
    ASSERT_TRUE(UpdateUntilSeen(movie, frame + 1));
    EXPECT_LE(LargestDifference(Seen(frame), ReferenceRgb(pictures[frame])), 1);
    clock_.AdvanceMilliseconds(40);
  }
}

TEST_F(MovieDirectShowTest, ALoopingMovieStartsAgainFromTheTop) {
  // Without a sound track the stream ends with its pictures, at 4 * 40 = 160 ms, exactly where the
  // loop below leaves the clock.
  const std::string path = Make("movie.avi", {.frames = 4, .withSound = false});
  const std::vector<movie_test::DecodedPicture> pictures = movie_test::DecodeMoviePictures(path);
  const ObjectHandle movie = Open(path);
  ASSERT_NE(movie, -1);
  RuZiv::Movie_SetFrameCallback(movie, &Capture, 0);
  // Play type 3 loops, where the other tests' type 1 plays once and stops at the end.
  ASSERT_EQ(RuZiv::Movie_Play(movie, 3, 0), 0);
  for (std::size_t frame = 0; frame < 4; ++frame) {
    ASSERT_TRUE(UpdateUntilSeen(movie, frame + 1));
    clock_.AdvanceMilliseconds(40);
  }
  // A single update at the end has to wrap the movie. The position is then 0 with the clock
  // unmoved, and the fifth captured frame is picture 0 again.
  RuZiv::Movie_UpdateFrame(movie, 0);
  MovieHandleData* record = RuZiv::Movie_GetHandleRecord(movie);
  EXPECT_EQ(record->Playing, 1);
  EXPECT_EQ(RuZiv::Movie_GetPositionMs(movie), 0);
  ASSERT_TRUE(UpdateUntilSeen(movie, 5));
  EXPECT_LE(LargestDifference(Seen(4), ReferenceRgb(pictures[0])), 1);
}

TEST_F(MovieDirectShowTest, SeeksToAFrameAndPlaysOnAtTheRateSet) {
  const std::string path = Make("movie.avi", {.frames = 10});
  const std::vector<movie_test::DecodedPicture> pictures = movie_test::DecodeMoviePictures(path);
  const ObjectHandle movie = Open(path);
  ASSERT_NE(movie, -1);
  RuZiv::Movie_SetFrameCallback(movie, &Capture, 0);
  // At 40 ms a frame, 200 ms is the start of frame 5, which is the first picture expected after
  // the start.
  ASSERT_EQ(RuZiv::Movie_SeekMs(movie, 200), 0);
  EXPECT_EQ(RuZiv::Movie_GetPositionMs(movie), 200);
  ASSERT_EQ(RuZiv::Movie_SetRate(movie, 2.0), 0);
  ASSERT_EQ(RuZiv::Movie_Play(movie, 1, 0), 0);
  ASSERT_TRUE(UpdateUntilSeen(movie, 1));
  EXPECT_LE(LargestDifference(Seen(0), ReferenceRgb(pictures[5])), 1);
  // Twice as fast: frame 6 after 20 ms of the clock.
  clock_.AdvanceMilliseconds(20);
  EXPECT_EQ(RuZiv::Movie_GetPositionMs(movie), 240);
  ASSERT_TRUE(UpdateUntilSeen(movie, 2));
  EXPECT_LE(LargestDifference(Seen(1), ReferenceRgb(pictures[6])), 1);
  // A stop pauses the graph where it is.
  ASSERT_EQ(RuZiv::Movie_Stop(movie, 0), 0);
  // Had the graph kept running at double rate, these 100 ms would have moved the position from 240
  // to 440.
  clock_.AdvanceMilliseconds(100);
  EXPECT_EQ(RuZiv::Movie_GetPositionMs(movie), 240);
}

// The graph's audio renderer, found among its filters.
dshow::AudioRenderer* AudioRendererOf(MovieHandleData* record) {
  dshow::IEnumFilters* filters = nullptr;
  if (record->DsPlayer->Graph->EnumFilters(&filters) != win32::S_OK) return nullptr;
  dshow::AudioRenderer* found = nullptr;
  dshow::IBaseFilter* filter = nullptr;
  // Next hands out a reference for each filter, so the loop runs to the end and releases every
  // one, even after the renderer is found. The pointer returned is therefore borrowed: it holds
  // only as long as the graph keeps the filter.
  while (filters->Next(1, &filter, nullptr) == win32::S_OK) {
    if (found == nullptr) found = dynamic_cast<dshow::AudioRenderer*>(filter);
    filter->Release();
  }
  filters->Release();
  return found;
}

// The sound track is mixed as it was written: the 440 Hz tone, at the
// volume set (0 to 10000, 10000 full, as hundredths of a decibel below it).
TEST_F(MovieDirectShowTest, MixesTheSoundTrackIntoTheOutputAtTheVolumeSet) {
  const ObjectHandle movie = Open(Make("movie.avi", {.frames = 10}));
  ASSERT_NE(movie, -1);
  MovieHandleData* record = RuZiv::Movie_GetHandleRecord(movie);
  dshow::AudioRenderer* audio = AudioRendererOf(record);
  ASSERT_NE(audio, nullptr);
  RuZiv::Movie_SetFrameCallback(movie, &Capture, 0);
  ASSERT_EQ(RuZiv::Movie_Play(movie, 1, 0), 0);
  // The first picture is shown once its sound (written before the next
  // picture) has been delivered.
  ASSERT_TRUE(UpdateUntilSeen(movie, 1));
  // 882 sample frames are 40 ms at 22,050 Hz, one picture's worth of sound, and more than the 4 *
  // 100 the cases below take out.
  ASSERT_TRUE(test_support::SpinUntil([&] { return audio->QueuedFrames() >= 882; }));
  struct Case {
    int volume;
    double gain;
  };
  // Volume 5000 lies 5000 hundredths of a decibel below full, that is -50 dB or a gain of about
  // 0.00316. Values above 10000 count as full, negative ones as silence.
  const Case cases[] = {{10000, 1.0}, {12000, 1.0}, {5000, std::pow(10.0, -5000 / 2000.0)}, {-5, 0.0}};
  // The place in the tone where the next mix starts. Each case takes the following 100 sample
  // frames, the silent one too, so the expected phase runs on from case to case.
  std::int64_t at = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volume);
    ASSERT_EQ(RuZiv::Movie_Win_SetVolume(record, c.volume), 0);
    // Left and right samples alternate, hence two per frame. The buffer starts at zero because
    // AddTo adds to what is there.
    std::vector<float> mixed(2 * 100, 0.0f);
    audio->AddTo(mixed.data(), 100, 22050);
    for (int i = 0; i < 100; ++i) {
      // The tone is rounded to a 16-bit sample first, as it was written, then scaled to the range
      // of -1 to 1. At -50 dB its peak is still about 0.00077, well above the tolerance of 0.0001,
      // so a muted track would not pass for a quiet one.
      const double tone = std::lround(8000.0 * std::sin(2.0 * M_PI * 440.0 * (at + i) / 22050.0)) / 32768.0;
      EXPECT_NEAR(mixed[2 * i], c.gain * tone, 1e-4) << i;
      EXPECT_NEAR(mixed[2 * i + 1], c.gain * tone, 1e-4) << i;
    }
    at += 100;
  }
}

// Raw 24-bit pictures travel bottom-up through the graph (as a positive
// bitmap height says) and reach the movie top row first, exactly.
TEST_F(MovieDirectShowTest, RgbPicturesArriveTopRowFirstWithPaddedRows) {
  constexpr int kWidth = 10;
  constexpr int kHeight = 6;
  const ObjectHandle movie = Open(Make(
      "raw.avi", {.codec = "rawvideo", .width = kWidth, .height = kHeight, .frames = 2, .withSound = false}));
  ASSERT_NE(movie, -1);
  MovieHandleData* record = RuZiv::Movie_GetHandleRecord(movie);
  EXPECT_EQ(record->WinFrameImage.format.colorBits, 24);
  // Rows are padded to a multiple of 4 bytes: 10 pixels of 3 bytes take 30, rounded up to 32.
  EXPECT_EQ(record->WinFrameImage.pitch, 32);
  RuZiv::Movie_SetFrameCallback(movie, &Capture, 0);
  RuZiv::Movie_Play(movie, 1, 0);
  ASSERT_TRUE(UpdateUntilSeen(movie, 1));
  const std::vector<std::uint8_t> frame = Seen(0);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const std::uint8_t* pixel = frame.data() + y * 32 + x * 3;
      EXPECT_EQ(pixel[0], static_cast<std::uint8_t>(x * 4));
      // Green depends on the row alone, so it shows the order of the rows: a picture left upside
      // down would have 5 * 5 = 25 in its top row instead of 0.
      EXPECT_EQ(pixel[1], static_cast<std::uint8_t>(y * 5));
      EXPECT_EQ(pixel[2], static_cast<std::uint8_t>((x + y) * 2));
    }
  }
}

// A pixel format without a DirectShow layout (RGB in that byte order) is
// converted to 32-bit RGB, here without loss.
TEST_F(MovieDirectShowTest, PicturesOfAnotherPixelFormatArriveAs32BitRgb) {
  constexpr int kWidth = 10;
  constexpr int kHeight = 6;
  const ObjectHandle movie = Open(Make("rgb.nut", {.codec = "rawvideo",
                                                   .rgbOrder = true,
                                                   .container = "nut",
                                                   .width = kWidth,
                                                   .height = kHeight,
                                                   .frames = 2,
                                                   .withSound = false}));
  ASSERT_NE(movie, -1);
  MovieHandleData* record = RuZiv::Movie_GetHandleRecord(movie);
  EXPECT_EQ(record->WinFrameImage.format.colorBits, 32);
  EXPECT_EQ(record->WinFrameImage.pitch, kWidth * 4);
  RuZiv::Movie_SetFrameCallback(movie, &Capture, 0);
  RuZiv::Movie_Play(movie, 1, 0);
  ASSERT_TRUE(UpdateUntilSeen(movie, 1));
  const std::vector<std::uint8_t> frame = Seen(0);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const std::uint8_t* pixel = frame.data() + (y * kWidth + x) * 4;
      // Blue and red follow different formulas, so swapped channels show: at x = 9, y = 0 blue is
      // 36 and red 18.
      EXPECT_EQ(pixel[0], static_cast<std::uint8_t>(x * 4));
      EXPECT_EQ(pixel[1], static_cast<std::uint8_t>(y * 5));
      EXPECT_EQ(pixel[2], static_cast<std::uint8_t>((x + y) * 2));
    }
  }
}

TEST_F(MovieDirectShowTest, AFileThatIsNoMovieIsRefusedWithItsPathLogged) {
  dir.WriteFile("broken.avi", std::string(4096, 'x'));
  EXPECT_EQ(Open(dir / "broken.avi"), -1);
  const std::u16string log = RuZiv::Log_GetMemoryText();
  EXPECT_NE(log.find(u"Movie File Open Error : " + Wide(dir / "broken.avi")), std::u16string::npos);
  EXPECT_EQ(Open(dir / "missing.avi"), -1);
}

// Runs the same fixture with files looked up through the archive table. That table is global, so
// TearDown puts the plain one back first, then ends the archives, and only then takes down the
// movie system.
class ArchivedMovieTest : public MovieDirectShowTest {
 protected:
  void SetUp() override {
    MovieDirectShowTest::SetUp();
    RuZiv::FileAccess_SetTable(&RuZiv::FileAccess_ArchiveTable());
  }
  void TearDown() override {
    RuZiv::FileAccess_SetTable(&RuZiv::FileAccess_PlainTable());
    RuZiv::Archive_End();
    MovieDirectShowTest::TearDown();
  }
};

TEST_F(ArchivedMovieTest, PlaysFromAPrivateCopyThatGoesWithTheHandle) {
  test_support::TempDir temporary;
  // Temporary files go to a directory of this test's own, so whatever the search below finds there
  // was made by opening the movie. Declared after the directory, the variable is restored before
  // the directory goes.
  test_support::ScopedEnvironment tmpdir("TMPDIR", temporary.path().c_str());
  const std::string movieFile = Make("loose.avi", {.frames = 3, .withSound = false});
  std::ifstream in(movieFile, std::ios::binary);
  const test_support::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  dir.WriteFile("data.rza", test_support::WriteArchive({{"movies/intro.avi", bytes}}));
  // The archive data.rza is addressed like a folder named after it without the extension, with the
  // member's path below.
  const ObjectHandle movie = Open(dir / "data/movies/intro.avi");
  ASSERT_NE(movie, -1);
  MovieHandleData* record = RuZiv::Movie_GetHandleRecord(movie);
  EXPECT_EQ(record->WinTempFileInUse, 1);
  EXPECT_EQ(RuZiv::Movie_Win_GetTotalFrames(record), 3);
  std::vector<std::filesystem::path> copies;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(temporary.path())) {
    if (entry.is_regular_file()) copies.push_back(entry.path());
  }
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].extension(), ".avi");
  EXPECT_EQ(copies[0].filename().string().rfind("tmp", 0), 0u);
  struct stat status {};
  ASSERT_EQ(::stat(copies[0].c_str(), &status), 0);
  // Only the owner may read or write the copy, so other users of the machine cannot open a movie
  // taken out of an archive.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_EQ(static_cast<std::uintmax_t>(status.st_size), bytes.size());
  EXPECT_EQ(RuZiv::Handle_DeleteAnyType(movie), 0);
  EXPECT_FALSE(std::filesystem::exists(copies[0]));
}

// Plain files that give nothing past g_ReadableBytes, though their size
// says more: a member whose data breaks off.
std::int64_t g_ReadableBytes = 0;

std::size_t ReadUpToTheBreak(void* buffer, std::size_t size, std::size_t count, void* stream) {
  const std::int64_t left = g_ReadableBytes - RuZiv::FileAccess_PlainTable().tell(stream);
  if (left <= 0) return 0;
  // Cuts the request to whole elements before the break: with 100 bytes left and elements of 64,
  // one is read. The caller sees a short count, as at the end of a file, not an error.
  count = std::min<std::size_t>(count, static_cast<std::size_t>(left) / size);
  return RuZiv::FileAccess_PlainTable().read(buffer, size, count, stream);
}

TEST_F(MovieDirectShowTest, APrivateCopyHoldsOnlyTheBytesThatCouldBeRead) {
  test_support::TempDir temporary;
  test_support::ScopedEnvironment tmpdir("TMPDIR", temporary.path().c_str());
  // More than one piece of the copy, so that the break comes after a whole
  // piece was copied.
  std::string bytes(1536 * 1024, '\0');
  // The pattern repeats every 1,280 bytes (1280 * 7 / 5 = 1792 = 7 * 256), which no power of two
  // is a multiple of. A piece of such a size that is skipped or written twice therefore shifts the
  // bytes and shows in the comparison.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 / 5);
  dir.WriteFile("cut.avi", bytes);
  g_ReadableBytes = 1280 * 1024;
  // Only read is replaced; the other functions still describe the full 1,536 KiB, so the size
  // reported and the 1,280 KiB readable disagree.
  RuZiv::FileAccessTable breaking = RuZiv::FileAccess_PlainTable();
  breaking.read = ReadUpToTheBreak;
  RuZiv::FileAccess_SetTable(&breaking);
  const std::u16string path = Wide(dir / "cut.avi");
  void* stream = RuZiv::FileAccess_Open(path.c_str(), 0, 1, 0);
  ASSERT_NE(stream, nullptr);
  MovieHandleData record{};
  const int copied = RuZiv::Movie_Win_CopyToTempFile(&record, stream, path.c_str());
  RuZiv::FileAccess_SetTable(&RuZiv::FileAccess_PlainTable());
  // A source that breaks off still counts as a successful copy; the copy simply ends where the
  // reads did.
  EXPECT_EQ(copied, 0);
  std::vector<std::filesystem::path> copies;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(temporary.path())) {
    if (entry.is_regular_file()) copies.push_back(entry.path());
  }
  ASSERT_EQ(copies.size(), 1u);
  std::ifstream in(copies[0], std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written.size(), static_cast<std::size_t>(g_ReadableBytes));
  // Compared inside EXPECT_TRUE so that a mismatch does not print more than a megabyte of binary
  // data.
  EXPECT_TRUE(written == bytes.substr(0, static_cast<std::size_t>(g_ReadableBytes)));
}

}  // namespace

namespace {

// A platform movie whose graph gave none of its interfaces: starting does
// nothing, the rest report failure, and nothing is called through a null.
TEST(MovieDirectShowControlsTest, AGraphWithoutInterfacesRefusesAllButPlay) {
  RuZiv::MovieDsPlayer player;
  MovieHandleData record{};
  record.DsPlayer = &player;
  record.Playing = 1;
  // In units of 100 ns; dividing by 10 gives microseconds with the rest dropped, so 166666 is
  // expected back as 16666.
  record.WinFrameDuration = 166666;
  EXPECT_EQ(RuZiv::Movie_Win_Play(&record, 1, 0), 0);
  EXPECT_EQ(RuZiv::Movie_Win_Stop(&record, 0), -1);
  EXPECT_EQ(RuZiv::Movie_Win_Seek(&record, 100), -1);
  EXPECT_EQ(RuZiv::Movie_Win_SeekFrame(&record, 3), -1);
  EXPECT_EQ(RuZiv::Movie_Win_SetRate(&record, 2.0), -1);
  EXPECT_EQ(RuZiv::Movie_Win_SetVolume(&record, 5000), -1);
  EXPECT_EQ(RuZiv::Movie_Win_GetTotalFrames(&record), -1);
  EXPECT_EQ(RuZiv::Movie_Win_GetPosition(&record), -1);
  // Still the value set above: the refused stop has not cleared the flag, and the query needs no
  // interface.
  EXPECT_EQ(RuZiv::Movie_Win_IsPlaying(&record), 1);
  EXPECT_EQ(RuZiv::Movie_Win_UpdateFrame(&record, 0), 0);
  EXPECT_EQ(RuZiv::Movie_Win_GetFrameDurationUs(&record), 16666);
  record.DsPlayer = nullptr;
}

}  // namespace
