// The MIDI player as the game drives it through the bridge, heard through
// the layer's own mixer: test MIDI files rendered into the output, written
// to a WAV file and read back, then measured here from the samples alone
// (onsets from the level, pitches from the autocorrelation) against the
// times and keys the test wrote into the file.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "game/sound/midi_bridge.h"
#include "library/sound/mixer/RzSoundMixer.h"
#include "tests/game/sound/heard_analysis.h"
#include "tests/game/sound/midi_file_writer.h"
#include "tests/library/sound/sound_fixture.h"
#include "tests/library/sound/support/sound_data.h"

namespace midi_test {
namespace {

// One game frame of output: the game changes the MIDI volume once a frame.
constexpr std::uint32_t kSlice = kRate / 60;
constexpr std::int32_t kLoopedBgm = 1;

class MidiRenderTest : public sound_test::SoundSystemTest {
 protected:
  MidiRenderTest() : SoundSystemTest(sound_test::TestEndpoint::IntegerStereo(kRate, 16, 16)) {}

  void SetUp() override {
    Start();
    ASSERT_EQ(LoadMidiPlayerLibrary(), 0) << "no soundfont found (timgm6mb-soundfont is a build dependency)";
    ASSERT_EQ(GetMidiBridge()->MidiOpenDevice(-1, 0), 0);
  }
  void TearDown() override { ReleaseMidiBridge(); }

  void AddItem(const MidiFileSpec& spec, std::int32_t item = kItem) {
    const std::vector<std::uint8_t> image = WriteMidiFile(spec);
    ASSERT_EQ(GetMidiBridge()->MidiAddListFromMemory(image.data(), static_cast<std::int32_t>(image.size()), 1,
                                                     item),
              0);
  }

  // Mixes `ms` of output a game frame at a time, running `beforeSlice`
  // with the frames mixed so far before each.
  void Render(double ms, const std::function<void(std::size_t)>& beforeSlice = {}) {
    const std::size_t frames = MsToFrames(ms);
    for (std::size_t done = 0; done < frames; done += kSlice) {
      if (beforeSlice) beforeSlice(heard_.size() / 2);
      const std::vector<std::int16_t> slice =
          Mix16(static_cast<std::uint32_t>(std::min<std::size_t>(kSlice, frames - done)));
      heard_.insert(heard_.end(), slice.begin(), slice.end());
    }
  }

  // What was mixed, through a WAV file read back with SDL's reader, as the
  // mean of the two channels.
  std::vector<double> HeardThroughWav() {
    folder_.WriteFile("heard.wav", sound_test::Wave16(heard_, 2, kRate));
    const std::string path = folder_ / "heard.wav";
    SDL_AudioSpec spec{};
    Uint8* read = nullptr;
    Uint32 bytes = 0;
    if (SDL_LoadWAV(path.c_str(), &spec, &read, &bytes) == nullptr) {
      ADD_FAILURE() << SDL_GetError();
      return {};
    }
    EXPECT_EQ(spec.freq, static_cast<int>(kRate));
    EXPECT_EQ(spec.channels, 2);
    std::vector<std::int16_t> samples(bytes / 2);
    std::memcpy(samples.data(), read, samples.size() * 2);
    SDL_FreeWAV(read);
    std::vector<double> mono(samples.size() / 2);
    for (std::size_t i = 0; i < mono.size(); ++i) mono[i] = (samples[2 * i] + samples[2 * i + 1]) / 2.0;
    return mono;
  }

  std::int32_t PositionMs() {
    MidiPlayerStatus status;
    GetMidiBridge()->MidiGetPlayerStatus(status);
    return status.fields[2];
  }

  std::vector<std::int16_t> heard_;
};

TEST_F(MidiRenderTest, ScaleSoundsAtItsTimesAndPitchesWithThePositionInStep) {
  const MidiFileSpec spec = ScaleOneNoteASecond(8);
  AddItem(spec);
  MidiSmfInformation information;
  ASSERT_EQ(GetMidiBridge()->MidiGetSmfInformation(information, kItem), 0);
  EXPECT_EQ(information.fields[1], 8000);

  ASSERT_EQ(GetMidiBridge()->MidiPlay(kLoopedBgm, kItem, 0, 0, 0), 0);
  double worstPositionError = 0.0;
  Render(7800.0, [&](std::size_t frames) {
    if (frames == 0) return;
    worstPositionError = std::max(worstPositionError, std::abs(PositionMs() - FramesToMs(frames)));
  });
  // The position is read between two mixing passes: at most one pass behind.
  EXPECT_LE(worstPositionError, FramesToMs(kSlice));

  const std::vector<double> mono = HeardThroughWav();
  for (std::size_t i = 0; i < spec.notes.size(); ++i) {
    const Note& note = spec.notes[i];
    SCOPED_TRACE(i);
    EXPECT_NEAR(OnsetMs(mono, note.onMs), note.onMs, 5.0);
    const double expected = KeyFrequency(note.key);
    EXPECT_NEAR(PitchHz(mono, note.onMs + 100.0, note.onMs + 400.0), expected, expected * 0.01);
  }
}

TEST_F(MidiRenderTest, KeyShiftTransposesEveryNote) {
  const MidiFileSpec spec = ScaleOneNoteASecond(3);
  AddItem(spec);
  ASSERT_EQ(GetMidiBridge()->MidiPlay(kLoopedBgm, kItem, 0, 0, -5), 0);
  Render(2800.0);
  const std::vector<double> mono = HeardThroughWav();
  for (const Note& note : spec.notes) {
    const double expected = KeyFrequency(note.key - 5);
    EXPECT_NEAR(PitchHz(mono, note.onMs + 100.0, note.onMs + 400.0), expected, expected * 0.01) << note.key;
  }
}

// A start position past the tempo change, inside the note that began at
// 2000 ms: that note is not sounded, the one at 3000 ms sounds after 900 ms
// of output.
TEST_F(MidiRenderTest, AStartPositionPlaysFromThere) {
  const MidiFileSpec spec = ScaleOneNoteASecond(4);
  AddItem(spec);
  ASSERT_EQ(GetMidiBridge()->MidiPlay(kLoopedBgm, kItem, 2100, 0, 0), 0);
  EXPECT_EQ(PositionMs(), 2100);
  double worstPositionError = 0.0;
  Render(1700.0, [&](std::size_t frames) {
    if (frames == 0) return;
    worstPositionError = std::max(worstPositionError, std::abs(PositionMs() - 2100.0 - FramesToMs(frames)));
  });
  EXPECT_LE(worstPositionError, FramesToMs(kSlice));
  const std::vector<double> mono = HeardThroughWav();
  EXPECT_LT(Rms(mono, 0, MsToFrames(850.0)), 1.0);
  EXPECT_NEAR(OnsetMs(mono, 900.0), 900.0, 5.0);
  const double expected = KeyFrequency(spec.notes[3].key);
  EXPECT_NEAR(PitchHz(mono, 1000.0, 1300.0), expected, expected * 0.01);
}

// The game plays one MIDI BGM after another without a stop in between.
TEST_F(MidiRenderTest, APlayReplacesWhatPlays) {
  MidiFileSpec first;
  first.notes = {{0.0, 3000.0, 60}};
  first.endMs = 3000.0;
  MidiFileSpec second;
  second.notes = {{0.0, 3000.0, 67}};
  second.endMs = 3000.0;
  AddItem(first, 1);
  AddItem(second, 2);
  ASSERT_EQ(GetMidiBridge()->MidiPlay(kLoopedBgm, 1, 0, 0, 0), 0);
  Render(500.0);
  ASSERT_EQ(GetMidiBridge()->MidiPlay(kLoopedBgm, 2, 0, 0, 0), 0);
  Render(500.0);
  MidiPlayerStatus status;
  GetMidiBridge()->MidiGetPlayerStatus(status);
  EXPECT_EQ(status.fields[1], 2);
  const std::vector<double> mono = HeardThroughWav();
  EXPECT_NEAR(PitchHz(mono, 100.0, 400.0), KeyFrequency(60), KeyFrequency(60) * 0.01);
  // Only the second file sounds: with the first one's note still on, the
  // two a fifth apart would repeat only at an octave below the first.
  EXPECT_NEAR(PitchHz(mono, 600.0, 900.0), KeyFrequency(67), KeyFrequency(67) * 0.01);
}

TEST_F(MidiRenderTest, PauseHoldsTheMusicAndItsPositionUntilTheRestart) {
  const MidiFileSpec spec = ScaleOneNoteASecond(4);
  AddItem(spec);
  ASSERT_EQ(GetMidiBridge()->MidiPlay(kLoopedBgm, kItem, 0, 0, 0), 0);
  Render(1500.0);
  GetMidiBridge()->MidiPause();
  const std::int32_t pausedAt = PositionMs();
  EXPECT_NEAR(pausedAt, 1500.0, FramesToMs(kSlice));
  const std::size_t pauseFrom = heard_.size() / 2;
  Render(1000.0);
  const std::size_t pauseTo = heard_.size() / 2;
  EXPECT_EQ(PositionMs(), pausedAt);
  GetMidiBridge()->MidiRestart();
  Render(3300.0);

  const std::vector<double> mono = HeardThroughWav();
  EXPECT_EQ(Rms(mono, pauseFrom, pauseTo), 0.0);
  const double pauseMs = FramesToMs(pauseTo - pauseFrom);
  for (const Note& note : spec.notes) {
    const double heardAt = note.onMs < 1500.0 ? note.onMs : note.onMs + pauseMs;
    EXPECT_NEAR(OnsetMs(mono, heardAt), heardAt, 5.0) << note.key;
  }
  // The note sounding at the pause goes on after it.
  EXPECT_GT(Rms(mono, pauseTo, pauseTo + MsToFrames(50.0)), 0.0);
}

TEST_F(MidiRenderTest, HalfTempoDoublesTheLengthAndHalvesThePosition) {
  const MidiFileSpec spec = ScaleOneNoteASecond(4);
  AddItem(spec);
  GetMidiBridge()->MidiSetMasterTempo(0.5f);
  ASSERT_EQ(GetMidiBridge()->MidiPlay(kLoopedBgm, kItem, 0, 0, 0), 0);
  double worstPositionError = 0.0;
  Render(8600.0, [&](std::size_t frames) {
    if (frames == 0 || FramesToMs(frames) >= 7900.0) return;
    worstPositionError = std::max(worstPositionError, std::abs(PositionMs() - FramesToMs(frames) / 2.0));
  });
  EXPECT_LE(worstPositionError, FramesToMs(kSlice));

  const std::vector<double> mono = HeardThroughWav();
  for (const Note& note : spec.notes)
    EXPECT_NEAR(OnsetMs(mono, 2.0 * note.onMs), 2.0 * note.onMs, 5.0) << note.key;
  // The loop starts the file again after twice its length.
  EXPECT_NEAR(OnsetMs(mono, 8000.0), 8000.0, 5.0);
}

// The game's MIDI volume for a BGM fading in from 0 to `volume` percent over
// `length` frames, `left` frames before its end (data newer than version 210).
std::int32_t FadeInVolume(int volume, int length, int left) {
  const auto raw =
      static_cast<std::int32_t>((volume * static_cast<double>(length - left) / length - 110) * 1.27);
  return raw < -110 ? raw + (-110 - raw) / 2 : raw;
}

// The master volume scales the synthesiser's output by ((v + 127) / 127)^2:
// a render with the game's fade-in against the same render at full volume,
// frame by frame of the fade.
TEST_F(MidiRenderTest, FadeFollowsTheMasterVolumeCurve) {
  MidiFileSpec spec;
  spec.program = 19;  // an organ: a steady level
  spec.notes = {{0.0, 1500.0, 69}};
  spec.endMs = 2000.0;
  constexpr int kFadeFrames = 60;

  const auto renderWith = [&](const std::function<std::int32_t(int)>& volumeOfFrame) {
    heard_.clear();
    AddItem(spec);
    ASSERT_EQ(GetMidiBridge()->MidiPlay(kLoopedBgm, kItem, 0, 0, 0), 0);
    Render(1200.0,
           [&](std::size_t frames) { GetMidiBridge()->MidiSetMasterVolume(volumeOfFrame(frames / kSlice)); });
  };
  renderWith([](int) { return 0; });
  const std::vector<double> full = HeardThroughWav();
  // A fresh synthesiser, so that both renders start from the same state.
  ReleaseMidiBridge();
  ASSERT_EQ(LoadMidiPlayerLibrary(), 0);
  ASSERT_EQ(GetMidiBridge()->MidiOpenDevice(-1, 0), 0);
  renderWith([](int frame) { return FadeInVolume(100, kFadeFrames, std::max(kFadeFrames - frame, 0)); });
  const std::vector<double> faded = HeardThroughWav();
  ASSERT_EQ(full.size(), faded.size());

  int compared = 0;
  for (int frame = 3; frame * kSlice + kSlice <= full.size(); ++frame) {
    const std::int32_t v = FadeInVolume(100, kFadeFrames, std::max(kFadeFrames - frame, 0));
    const double expected = std::pow((v + 127) / 127.0, 2.0);
    const double reference = Rms(full, frame * kSlice, frame * kSlice + kSlice);
    // Below a few steps of the 16-bit output the rounding is all there is.
    if (reference * expected < 30.0) continue;
    EXPECT_NEAR(Rms(faded, frame * kSlice, frame * kSlice + kSlice) / reference, expected,
                0.01 * expected + 0.5 / (reference * expected))
        << frame;
    ++compared;
  }
  EXPECT_GT(compared, 40);
}

}  // namespace
}  // namespace midi_test
