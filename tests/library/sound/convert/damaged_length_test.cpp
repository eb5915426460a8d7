// Lengths and positions past anything real: an Ogg stream whose last
// granule position claims more than a year of sound is refused, and a
// seek to a frame far past the end ends the data without a position
// overflowing.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "library/sound/convert/RzSoundConvert.h"
#include "tests/library/sound/support/compressed_data.h"
#include "tests/library/sound/support/ogg_pages.h"
#include "tests/library/sound/support/sound_data.h"
#include "tests/library/sound/support/test_converter.h"

namespace sound_test {
namespace {

using namespace RuZiv;

struct DamagedFileCase {
  const char* name;
  std::function<std::vector<std::uint8_t>()> make;
};

std::vector<std::uint8_t> LongVorbis() { return EncodeVorbis(Sine(44100 * 3, 1, 44100, 440, 8000), 1, 44100); }
std::vector<std::uint8_t> LongOpus() { return EncodeOpus(Sine(48000 * 2, 1, 48000, 440, 8000), 1); }

void PrintTo(const DamagedFileCase& c, std::ostream* os) { *os << c.name; }

// Every reader but the Ogg ones: the platform's converters read such files
// too, by lengths of their own.
constexpr std::int32_t kOggReadersOnly = ~(kSoundConvertSkipVorbis | kSoundConvertSkipOpus);

const DamagedFileCase kOggCases[] = {{"Vorbis", LongVorbis}, {"Opus", LongOpus}};
const DamagedFileCase kAllCases[] = {
    {"Wave", [] { return Wave16(Sine(1000, 2, 44100, 440, 8000), 2, 44100); }},
    {"Vorbis", LongVorbis},
    {"Opus", LongOpus},
    // Through the platform's converters.
    {"M4A", [] { return EncodeWithFfmpeg(Sine(44100, 2, 44100, 440, 8000), 2, 44100, "aac", "ipod"); }},
    {"Mp3", [] { return EncodeMp3(Sine(30000, 2, 44100, 440, 8000), 2, 44100, 128); }}};

class OggLengthTest : public ::testing::TestWithParam<DamagedFileCase> {};

TEST_P(OggLengthTest, AGranulePositionPastAnyRealLengthIsRefused) {
  const std::vector<std::uint8_t> ogg = GetParam().make();
  // The mended file itself still reads: only the granule position differs.
  ASSERT_EQ(Converter(WithLastGranule(ogg, std::int64_t{1} << 32), kOggReadersOnly).result(), 0);
  for (const std::int64_t granule : {std::int64_t{1} << 62, std::numeric_limits<std::int64_t>::max() - 65536}) {
    Converter c(WithLastGranule(ogg, granule), kOggReadersOnly);
    EXPECT_EQ(c.result(), -1) << granule;
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, OggLengthTest, ::testing::ValuesIn(kOggCases),
                         [](const auto& info) { return std::string(info.param.name); });

class FarSeekTest : public ::testing::TestWithParam<DamagedFileCase> {};

TEST_P(FarSeekTest, ASeekFarPastTheEndEndsTheData) {
  Converter c(GetParam().make());
  ASSERT_EQ(c.result(), 0);
  for (const std::int64_t frame : {std::numeric_limits<std::int64_t>::max(), std::int64_t{1} << 62}) {
    SoundConvert_SeekSample(c.state(), frame);
    EXPECT_TRUE(c.ReadAll().empty()) << frame;
    SoundConvert_SetLoopBackPos(c.state(), frame);
  }
  // And a seek back to the start reads again.
  SoundConvert_SeekSample(c.state(), 0);
  EXPECT_FALSE(c.ReadAll().empty());
}

INSTANTIATE_TEST_SUITE_P(Formats, FarSeekTest, ::testing::ValuesIn(kAllCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sound_test
