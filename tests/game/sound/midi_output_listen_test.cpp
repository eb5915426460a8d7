// The MIDI player heard at the output: the layer's WASAPI playback thread
// mixes it into the stand-in endpoint, which the test plays one endpoint
// buffer at a time, as a device would; what was played goes through a WAV
// file. The notes come out at their times and pitches, and the position the
// game reads stays within one endpoint buffer of what has been heard.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/sound/midi_bridge.h"
#include "library/sound/output/RzSoundWasapi.h"
#include "tests/game/sound/heard_analysis.h"
#include "tests/game/sound/midi_file_writer.h"
#include "tests/library/sound/support/listening.h"

namespace midi_test {
namespace {

class MidiOutputListenTest : public sound_test::ListeningTest {
 protected:
  ~MidiOutputListenTest() override { ReleaseMidiBridge(); }
};

TEST_F(MidiOutputListenTest, TheScaleIsHeardAtItsTimesAndPitches) {
  ASSERT_EQ(LoadMidiPlayerLibrary(), 0);
  ASSERT_EQ(GetMidiBridge()->MidiOpenDevice(-1, 0), 0);
  const MidiFileSpec spec = ScaleOneNoteASecond(3);
  const std::vector<std::uint8_t> image = WriteMidiFile(spec);
  ASSERT_EQ(
      GetMidiBridge()->MidiAddListFromMemory(image.data(), static_cast<std::int32_t>(image.size()), 1, 1), 0);

  // Until the next top-up the endpoint holds what was mixed before the play.
  PlayOneSlice();
  ASSERT_EQ(GetMidiBridge()->MidiPlay(1, 1, 0, 0, 0), 0);
  const std::uint32_t buffer = RuZiv::g_WasapiState.bufferFrames;
  std::vector<std::int32_t> positions;
  Listen(SlicesOf(MsToFrames(3300.0)), [&](int) {
    MidiPlayerStatus status;
    GetMidiBridge()->MidiGetPlayerStatus(status);
    positions.push_back(status.fields[2]);
  });

  const std::vector<std::int16_t> heard = HeardThroughWav();
  std::vector<double> mono(heard.size() / 2);
  for (std::size_t i = 0; i < mono.size(); ++i) mono[i] = (heard[2 * i] + heard[2 * i + 1]) / 2.0;
  std::size_t first = 0;
  while (first < mono.size() && mono[first] == 0.0) ++first;
  ASSERT_LT(first, mono.size());
  ASSERT_LE(first, 2 * buffer) << "the music starts with the top-up after the play";
  // From the first frame of the music on.
  const std::vector<double> music(mono.begin() + static_cast<std::ptrdiff_t>(first), mono.end());
  for (const Note& note : spec.notes) {
    SCOPED_TRACE(note.key);
    EXPECT_NEAR(OnsetMs(music, note.onMs), note.onMs, 5.0);
    const double expected = KeyFrequency(note.key);
    EXPECT_NEAR(PitchHz(music, note.onMs + 100.0, note.onMs + 400.0), expected, expected * 0.01);
  }
  // After slice k the device has played (k + 2) buffers, the first `first`
  // frames of them before the music; the mixer runs at most one buffer
  // ahead of the device. The player's clock steps once per synthesis
  // block (64 frames) and the position is in whole milliseconds.
  for (std::size_t k = 0; k < positions.size(); ++k) {
    const double heardMs = FramesToMs((k + 2) * buffer) - FramesToMs(first);
    // (The file starts again at 3000 ms.)
    if (heardMs < 0.0 || heardMs > 2900.0) continue;
    EXPECT_GE(positions[k], heardMs - 3.0) << k;
    EXPECT_LE(positions[k], heardMs + FramesToMs(buffer) + 1.0) << k;
  }
}

}  // namespace
}  // namespace midi_test
