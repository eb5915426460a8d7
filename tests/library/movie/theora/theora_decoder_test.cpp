// The Theora decoder: the pictures it shows against libtheora's own
// decode, the frame tables, seeks by frame and time, and the files it
// refuses.

#include <algorithm>
#include <cstring>

#include "tests/library/movie/theora/theora_test_support.h"
#include "tests/library/sound/support/ogg_pages.h"
#include "tests/library/sound/support/sound_data.h"

namespace movie_test {
namespace {

using namespace RuZiv;

TEST_F(TheoraMovieTest, TablesCoverEveryFrameAndInfoGivesTheHeader) {
  TheoraFileOptions options;
  options.fpsNumerator = 25;
  options.fpsDenominator = 2;
  ASSERT_NE(Open(MakeTheoraFile(options)), nullptr);
  EXPECT_EQ(decoder_->DataFrameCount, options.frames);
  // Only a page's last packet carries a granule position, and it names the
  // end of its frame: the frame that ends the first page shows twice.
  EXPECT_EQ(decoder_->TimeFrameCount, options.frames + 1);
  for (int f = 0; f < decoder_->TimeFrameCount; ++f) {
    EXPECT_EQ(decoder_->TimeToDataFrame[f], f < options.framesPerPage ? f : f - 1) << "time frame " << f;
  }
  for (int d = 0; d < options.frames; ++d) {
    EXPECT_EQ(decoder_->KeyframeFlags[d], d % options.keyframeInterval == 0 ? 1 : 0) << "data frame " << d;
  }
  TheoraInfo info{};
  EXPECT_EQ(Theora_GetInfo(decoder_, &info), 0);
  EXPECT_DOUBLE_EQ(info.frameRate, 12.5);
  EXPECT_EQ(info.frameCount, options.frames + 1);
  EXPECT_EQ(info.width, 64);
  EXPECT_EQ(info.height, 48);
  EXPECT_EQ(Theora_GetCurrentFrame(decoder_), 0);
  EXPECT_EQ(Theora_GetSurface(decoder_), nullptr);
}

// Played frame by frame through the end and round again, every picture is
// libtheora's, converted.
TEST_F(TheoraMovieTest, PlayedFramesEqualTheLibraryDecodeAcrossALoop) {
  TheoraFileOptions options;
  std::vector<std::uint8_t> file = MakeTheoraFile(options);
  std::vector<YuvPicture> reference = ReferenceTheoraDecode(file);
  ASSERT_EQ(reference.size(), static_cast<std::size_t>(options.frames));
  ASSERT_NE(Open(file, 6), nullptr);
  ExpectCurrentPicture(reference, 0);
  for (int step = 1; step < decoder_->TimeFrameCount + 8; ++step) {
    Theora_AdvanceFrames(decoder_, 1);
    ExpectCurrentPicture(reference, decoder_->TimeToDataFrame[step % decoder_->TimeFrameCount]);
  }
}

// The drawn pattern of the picture-region test, in the picture's own
// coordinates (chroma also just outside it): luma by 4-pixel cells, chroma
// by 8- and 16-pixel cells, changing by frame. Neighbouring cells differ by
// far more than the coding loses.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int PatternLuma(int x, int y, int frame) { return 40 + 55 * ((x / 4 + 2 * (y / 4) + frame) % 4); }
int PatternU(int x, int y, int frame) { return (FloorDiv(x, 8) + FloorDiv(y, 8) + frame) % 2 != 0 ? 80 : 170; }
int PatternV(int x, int y, int frame) { return (FloorDiv(x, 8) + FloorDiv(y, 16) + frame) % 2 != 0 ? 180 : 90; }

// A picture smaller than its coded frame and away from the frame's origin
// (as pictures whose size is no multiple of 16 are) shows alone and whole:
// every pixel shown is the drawn pattern's, converted by the fixed-point
// formula, with none of the frame's padding.
TEST_F(TheoraMovieTest, OnlyThePictureRegionOfTheCodedFrameShows) {
  struct Region {
    int width, height, x, y;
  };
  // The second sits at odd offsets: its chroma samples straddle picture
  // columns and rows.
  for (const Region region : {Region{38, 22, 6, 4}, Region{37, 21, 3, 5}}) {
    SCOPED_TRACE(::testing::Message() << region.width << "x" << region.height << " at " << region.x << ","
                                      << region.y);
    TearDown();
    decoder_ = nullptr;
    stream_ = CutStream{};
    TheoraFileOptions options;
    options.width = region.width;
    options.height = region.height;
    options.pictureX = region.x;
    options.pictureY = region.y;
    options.frames = 3;
    options.quality = 63;
    options.keyframeInterval = 1;
    // Padding far from every colour of the pattern.
    const auto draw = [&region](int frame, YuvPicture& picture) {
      for (int row = 0; row < picture.height; ++row) {
        for (int col = 0; col < picture.width; ++col) {
          const bool inside = col >= region.x && col < region.x + region.width && row >= region.y &&
                              row < region.y + region.height;
          picture.y[static_cast<std::size_t>(row * picture.width + col)] =
              static_cast<std::uint8_t>(inside ? PatternLuma(col - region.x, row - region.y, frame) : 235);
        }
      }
      // Each chroma sample takes the pattern at the first luma pixel it
      // covers.
      for (int row = 0; row < picture.chromaHeight; ++row) {
        for (int col = 0; col < picture.chromaWidth; ++col) {
          const std::size_t at = static_cast<std::size_t>(row * picture.chromaWidth + col);
          picture.u[at] = static_cast<std::uint8_t>(PatternU(2 * col - region.x, 2 * row - region.y, frame));
          picture.v[at] = static_cast<std::uint8_t>(PatternV(2 * col - region.x, 2 * row - region.y, frame));
        }
      }
    };
    ASSERT_NE(Open(EncodeTheoraFile(options, draw)), nullptr);
    TheoraInfo info{};
    Theora_GetInfo(decoder_, &info);
    EXPECT_EQ(info.width, region.width);
    EXPECT_EQ(info.height, region.height);
    for (int frame = 0; frame < options.frames; ++frame) {
      SCOPED_TRACE(::testing::Message() << "frame " << frame);
      Theora_SeekFrame(decoder_, TimeFrameOf(frame));
      const BaseImage& image = *Theora_GetFrameImage(decoder_);
      ASSERT_EQ(decoder_->ImageCurrent, 1);
      ASSERT_GE(image.width, region.width);
      ASSERT_GE(image.height, region.height);
      int largest = 0;
      long total = 0;
      for (int y = 0; y < region.height; ++y) {
        for (int x = 0; x < region.width; ++x) {
          // The chroma sample covering the pixel, in the coded frame.
          const int cx = 2 * ((x + region.x) / 2) - region.x;
          const int cy = 2 * ((y + region.y) / 2) - region.y;
          const int luma = 19070 * (PatternLuma(x, y, frame) - 16);
          const int u = PatternU(cx, cy, frame) - 128;
          const int v = PatternV(cx, cy, frame) - 128;
          const int expected[3] = {(luma + 33062 * u) >> 14, (luma - 6406 * u - 13320 * v) >> 14,
                                   (luma + 26148 * v) >> 14};
          const std::uint8_t* shown = image.pixels + static_cast<std::size_t>(y) * image.pitch + x * 4;
          for (int c = 0; c < 3; ++c) {
            const int difference = std::abs(shown[c] - std::clamp(expected[c], 0, 255));
            largest = std::max(largest, difference);
            total += difference;
          }
        }
      }
      // The coding loses a few steps on average, and at most half a luma
      // step of the pattern (64 in colour) anywhere; a picture shifted by
      // one pixel is off by far more on average.
      EXPECT_LE(static_cast<double>(total) / (region.width * region.height * 3), 4.0);
      EXPECT_LE(largest, 32);
    }
  }
}

TEST_F(TheoraMovieTest, OtherChromaLayoutsConvertPerPixel) {
  for (int layout : {1, 2}) {
    SCOPED_TRACE(::testing::Message() << "chroma layout " << layout);
    TearDown();
    decoder_ = nullptr;
    stream_ = {};
    TheoraFileOptions options;
    options.frames = 6;
    options.chromaLayout = layout;
    std::vector<std::uint8_t> file = MakeTheoraFile(options);
    std::vector<YuvPicture> reference = ReferenceTheoraDecode(file);
    ASSERT_NE(Open(file), nullptr);
    ExpectCurrentPicture(reference, 0);
    Theora_SeekFrame(decoder_, TimeFrameOf(4));
    ExpectCurrentPicture(reference, 4);
  }
}

// More than the first thousand pages, frames and time frames: every table
// grows while the file is indexed.
TEST_F(TheoraMovieTest, LongMovieGrowsItsTables) {
  TheoraFileOptions options;
  options.width = 16;
  options.height = 16;
  options.frames = 1100;
  options.keyframeInterval = 64;
  options.framesPerPage = 1;
  std::vector<std::uint8_t> file = MakeTheoraFile(options);
  std::vector<YuvPicture> reference = ReferenceTheoraDecode(file);
  ASSERT_NE(Open(file), nullptr);
  EXPECT_EQ(decoder_->DataFrameCount, options.frames);
  EXPECT_EQ(decoder_->PageCount, options.frames);
  EXPECT_EQ(decoder_->TimeFrameCount, options.frames + 1);
  EXPECT_EQ(decoder_->Pages[1050].firstDataFrame, 1050);
  EXPECT_EQ(decoder_->KeyframeFlags[1024], 1);
  Theora_SeekFrame(decoder_, TimeFrameOf(1050));
  ExpectCurrentPicture(reference, 1050);
}

TEST_F(TheoraMovieTest, SeeksShowTheTargetPicture) {
  TheoraFileOptions options;
  std::vector<std::uint8_t> file = MakeTheoraFile(options);
  std::vector<YuvPicture> reference = ReferenceTheoraDecode(file);
  ASSERT_NE(Open(file), nullptr);
  // Forward, backward, onto keyframes and between them, repeated, the last.
  for (int target : {17, 3, 8, 9, 9, 24, 1, 16, 0}) {
    Theora_SeekFrame(decoder_, target);
    EXPECT_EQ(Theora_GetCurrentFrame(decoder_), target);
    ExpectCurrentPicture(reference, decoder_->TimeToDataFrame[target]);
  }
  // Jumps ahead by more than one frame decode straight up to the target.
  Theora_AdvanceFrames(decoder_, 13);
  ExpectCurrentPicture(reference, decoder_->TimeToDataFrame[13]);
}

TEST_F(TheoraMovieTest, SeekClampsFramesAndTimes) {
  TheoraFileOptions options;
  ASSERT_NE(Open(MakeTheoraFile(options)), nullptr);
  const int last = decoder_->TimeFrameCount - 1;
  struct Case {
    std::int64_t microseconds;
    int frame;
  };
  // 30 frames a second: 33,333.3 us a frame.
  const Case cases[] = {
      {0, 0},
      {33'334, 1},
      {99'999, 2},
      {-5, 0},
      {-4'000'000'000'000, 0},
      {1'000'000, last},
      // Past 36 minutes, where 32-bit microseconds overflow.
      {40LL * 60 * 1'000'000, last},
      {INT64_MAX, last},
      {233'334, 7},
  };
  for (const Case& c : cases) {
    Theora_SeekTime(decoder_, c.microseconds);
    EXPECT_EQ(Theora_GetCurrentFrame(decoder_), c.frame) << c.microseconds << " us";
  }
  Theora_SeekFrame(decoder_, -3);
  EXPECT_EQ(Theora_GetCurrentFrame(decoder_), 0);
  Theora_SeekFrame(decoder_, 1000);
  EXPECT_EQ(Theora_GetCurrentFrame(decoder_), last);
  // Advancing past the end wraps: from frame count - 2 by 3 to frame 1.
  Theora_SeekFrame(decoder_, last - 1);
  Theora_AdvanceFrames(decoder_, 3);
  EXPECT_EQ(Theora_GetCurrentFrame(decoder_), 1);
}

// The identification header's fields, 7 bytes after its start: version (3
// bytes), frame width and height in macroblocks (2 each), picture width and
// height (3 each), picture offsets (1 each), then the frame rate's
// numerator and denominator (4 each), all big-endian.
std::vector<std::uint8_t> WithHeaderField(std::vector<std::uint8_t> file, int offset, int size,
                                          std::uint32_t value) {
  static const std::uint8_t kIdent[] = {0x80, 't', 'h', 'e', 'o', 'r', 'a'};
  auto at = std::search(file.begin(), file.end(), kIdent, kIdent + 7);
  std::size_t field = static_cast<std::size_t>(at - file.begin()) + 7 + static_cast<std::size_t>(offset);
  for (int i = 0; i < size; ++i) {
    file[field + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * (size - 1 - i)));
  }
  sound_test::MendOggChecksums(file);
  return file;
}

TEST_F(TheoraMovieTest, RefusesFilesItCannotPlay) {
  TheoraFileOptions options;
  std::vector<std::uint8_t> good = MakeTheoraFile(options);
  std::vector<std::uint8_t> notOgg = good;
  notOgg[3] = 'X';
  std::vector<std::int16_t> tone(8000, 1000);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> file;
  };
  const Case cases[] = {
      {"not Ogg", notOgg},
      {"empty", {}},
      {"Vorbis sound only", sound_test::EncodeVorbis(tone, 1, 8000, {})},
      {"zero frame rate numerator", WithHeaderField(good, 15, 4, 0)},
      {"zero frame rate denominator", WithHeaderField(good, 19, 4, 0)},
      {"zero picture width", WithHeaderField(good, 7, 3, 0)},
      {"zero picture height", WithHeaderField(good, 10, 3, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    decoder_ = nullptr;
    stream_ = {};
    EXPECT_EQ(Open(c.file), nullptr);
  }
}

TEST_F(TheoraMovieTest, RefusesAMovieWithoutFrames) {
  TheoraFileOptions options;
  std::vector<std::uint8_t> file = MakeTheoraFile(options);
  // Cut after the header pages: the identification header has a page of
  // its own, the comment and setup headers share the second.
  std::size_t at = 0;
  for (int page = 0; page < 2; ++page) {
    at = static_cast<std::size_t>(
        std::search(file.begin() + static_cast<std::ptrdiff_t>(at) + 1, file.end(), "OggS", "OggS" + 4) -
        file.begin());
  }
  file.resize(at);
  EXPECT_EQ(Open(file), nullptr);
}

}  // namespace
}  // namespace movie_test
