// The sample game's intro movie as the player opens it from the checked-in
// folder: its size, its frames, its sound track, and pictures that show
// what the generator drew.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "library/image/base/RzBaseImage.h"
#include "library/movie/RzMovie.h"
#include "library/sound/system/RzSound.h"
#include "tests/library/movie/support/theora_files.h"
#include "tests/library/sound/support/sound_player.h"
#include "tools/sample_game/scenes/sample_intro_movie.h"

namespace {

using RuZiv::ObjectHandle;

std::vector<std::uint8_t> IntroMovieBytes() {
  std::ifstream in(std::string(SAMPLE_GAME_DIR) + "/Data/" + sample_game::kIntroMovieFile, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint64_t g_Now = 0;
std::uint64_t Now() { return g_Now; }

class SampleIntroMovieTest : public sound_test::SoundPlayerTest {
 protected:
  SampleIntroMovieTest() {
    RuZiv::BaseImage_Initialize();
    g_Now = 1000000;
    RuZiv::Movie_SetClock(&Now);
    EXPECT_EQ(RuZiv::Movie_InitializeSystem(), 0);
  }
  ~SampleIntroMovieTest() override {
    RuZiv::Movie_TerminateSystem();
    RuZiv::Movie_SetClock(nullptr);
  }
};

TEST_F(SampleIntroMovieTest, OpensWithItsSizeFramesAndSoundTrack) {
  const std::vector<std::uint8_t> file = IntroMovieBytes();
  ASSERT_FALSE(file.empty());
  int width = 0;
  int height = 0;
  const ObjectHandle movie = RuZiv::Movie_Open(-1, nullptr, nullptr, file.data(),
                                               static_cast<int>(file.size()), &width, &height, 0, 0, 0);
  ASSERT_NE(movie, -1);
  const RuZiv::MovieHandleData* record = RuZiv::Movie_GetHandleRecord(movie);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(width, sample_game::kIntroMovieWidth);
  EXPECT_EQ(height, sample_game::kIntroMovieHeight);
  EXPECT_EQ(record->IsTheora, 1);
  EXPECT_DOUBLE_EQ(record->FrameRate, sample_game::kIntroMovieFramesPerSecond);
  // libtheora's own decode finds every drawn picture; the player counts one
  // frame more, the picture that ends the first Ogg page showing twice.
  EXPECT_EQ(movie_test::ReferenceTheoraDecode(file).size(),
            static_cast<std::size_t>(sample_game::kIntroMovieFrames));
  EXPECT_EQ(record->FrameCount, sample_game::kIntroMovieFrames + 1);
  ASSERT_NE(record->SoundHandle, -1);
  EXPECT_EQ(record->SoundBaseFrequency, 22050);
  EXPECT_EQ(record->SoundTotalTimeMs,
            1000 * sample_game::kIntroMovieFrames / sample_game::kIntroMovieFramesPerSecond);
  EXPECT_EQ(RuZiv::Handle_DeleteAnyType(movie), 0);
}

// Video-range BT.601 back to RGB, written out from its definition.
struct Rgb {
  double r;
  double g;
  double b;
};
Rgb ToRgb(int y, int u, int v) {
  const double luma = 1.164 * (y - 16);
  const auto clamp = [](double c) { return std::clamp(c, 0.0, 255.0); };
  return {clamp(luma + 1.596 * (v - 128)), clamp(luma - 0.813 * (v - 128) - 0.391 * (u - 128)),
          clamp(luma + 2.018 * (u - 128))};
}

TEST(SampleIntroMovie, DecodedPicturesShowWhatWasDrawn) {
  const std::vector<movie_test::YuvPicture> pictures = movie_test::ReferenceTheoraDecode(IntroMovieBytes());
  ASSERT_EQ(pictures.size(), static_cast<std::size_t>(sample_game::kIntroMovieFrames));
  // The first picture (the name not yet there), one mid-way and the last
  // (the name in full): lossy coding leaves each channel close on average.
  for (const int index : {0, sample_game::kIntroMovieFrames / 2, sample_game::kIntroMovieFrames - 1}) {
    SCOPED_TRACE(index);
    const movie_test::YuvPicture& picture = pictures[static_cast<std::size_t>(index)];
    ASSERT_EQ(picture.chromaWidth * 2, picture.width);
    const sample_game::Canvas drawn = sample_game::DrawIntroMovieFrame(index);
    double error[3] = {0, 0, 0};
    for (int y = 0; y < drawn.height(); ++y) {
      for (int x = 0; x < drawn.width(); ++x) {
        const std::size_t c = static_cast<std::size_t>(y / 2 * picture.chromaWidth + x / 2);
        const Rgb decoded =
            ToRgb(picture.y[static_cast<std::size_t>(y * picture.width + x)], picture.u[c], picture.v[c]);
        const sample_game::Rgba expected = drawn.At(x, y);
        error[0] += std::abs(decoded.r - expected.r);
        error[1] += std::abs(decoded.g - expected.g);
        error[2] += std::abs(decoded.b - expected.b);
      }
    }
    const double pixels = static_cast<double>(drawn.width()) * drawn.height();
    for (double channel : error) EXPECT_LT(channel / pixels, 4.0);
  }
}

}  // namespace
