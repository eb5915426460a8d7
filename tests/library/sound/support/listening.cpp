#include "tests/library/sound/support/listening.h"

#include <SDL.h>

#include <cstring>
#include <thread>

#include "library/sound/mixer/RzSoundMixer.h"
#include "library/sound/output/RzSoundWasapi.h"
#include "platform/mmdevice/mmdevice.h"
#include "tests/support/deadline.h"

namespace sound_test {

namespace {

// Keeps the left channel within 1 to 30000, inside the positive 16-bit range and never 0, so no
// numbered frame can pass for silence.
constexpr int kLap = 30000;

// The source frame a heard frame is, -1 for silence, -2 for anything else.
std::int64_t SourceFrame(std::int16_t left, std::int16_t right) {
  if (left == 0 && right == 0) return -1;
  if (left < 1 || left > kLap || right < 1) return -2;
  // Undoes NumberedFrames: frame 70000 is written as left 10001, right 3, and comes back as 2 *
  // 30000 + 10000.
  return static_cast<std::int64_t>(right - 1) * kLap + (left - 1);
}

}  // namespace

std::vector<std::int16_t> NumberedFrames(int frames) {
  std::vector<std::int16_t> samples(2 * static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    samples[2 * i] = static_cast<std::int16_t>(1 + i % kLap);
    samples[2 * i + 1] = static_cast<std::int16_t>(1 + i / kLap);
  }
  return samples;
}

std::ostream& operator<<(std::ostream& out, const HeardRun& run) {
  if (run.kind == HeardRun::kSilence) return out << "silence x" << run.frames;
  if (run.kind == HeardRun::kOther) return out << "other x" << run.frames;
  return out << "source " << run.first << ".." << run.last;
}

std::vector<HeardRun> RunsOf(const std::vector<std::int16_t>& heard) {
  std::vector<HeardRun> runs;
  for (std::size_t i = 0; i + 1 < heard.size(); i += 2) {
    const std::int64_t frame = SourceFrame(heard[i], heard[i + 1]);
    const HeardRun::Kind kind = frame == -1   ? HeardRun::kSilence
                                : frame == -2 ? HeardRun::kOther
                                              : HeardRun::kSource;
    HeardRun* last = runs.empty() ? nullptr : &runs.back();
    // Silent frames join whatever their number, but a source run goes on only with the very next
    // frame. Heard frames 5, 6, 6, 7 make two runs, 5..6 and 6..7, so repeats and gaps both show.
    const bool continues =
        last != nullptr && last->kind == kind && (kind != HeardRun::kSource || frame == last->last + 1);
    if (continues) {
      last->last = frame;
      ++last->frames;
    } else {
      runs.push_back(HeardRun{kind, frame, frame, 1});
    }
  }
  return runs;
}

void PrintTo(const ListenCase& c, std::ostream* out) { *out << c.name; }

void ExpectHeardWhole(const std::vector<HeardRun>& runs, std::int64_t sourceFrames, bool deviceChanged) {
  const std::string all = ::testing::PrintToString(runs);
  // A fatal check, because the runs are indexed below. A device change splits the music in two
  // with silence between, hence five runs instead of three.
  ASSERT_EQ(runs.size(), deviceChanged ? 5u : 3u) << all;
  EXPECT_EQ(runs.front().kind, HeardRun::kSilence) << all;
  EXPECT_EQ(runs.back().kind, HeardRun::kSilence) << all;
  if (!deviceChanged) {
    EXPECT_EQ(runs[1], (HeardRun{HeardRun::kSource, 0, sourceFrames - 1, sourceFrames})) << all;
    return;
  }
  const std::int64_t buffer = RuZiv::g_WasapiState.bufferFrames;
  EXPECT_EQ(runs[1].kind, HeardRun::kSource) << all;
  EXPECT_EQ(runs[1].first, 0) << all;
  EXPECT_EQ(runs[2].kind, HeardRun::kSilence) << all;
  EXPECT_LE(runs[2].frames, buffer) << all;
  EXPECT_EQ(runs[3].kind, HeardRun::kSource) << all;
  // Nothing may be heard twice, but up to one buffer may be lost with the old device: a run ending
  // at 1000 and one starting at 1101 have lost 100 frames.
  EXPECT_GT(runs[3].first, runs[1].last) << all;
  EXPECT_LE(runs[3].first - runs[1].last - 1, buffer) << all;
  EXPECT_EQ(runs[3].last, sourceFrames - 1) << all;
}

void ExpectHeardWithOneSilentBreak(const std::vector<HeardRun>& runs, std::int64_t sourceFrames,
                                   std::int64_t maxSilence) {
  const std::string all = ::testing::PrintToString(runs);
  ASSERT_EQ(runs.size(), 5u) << all;
  EXPECT_EQ(runs[0].kind, HeardRun::kSilence) << all;
  EXPECT_EQ(runs[1].kind, HeardRun::kSource) << all;
  EXPECT_EQ(runs[1].first, 0) << all;
  EXPECT_EQ(runs[2].kind, HeardRun::kSilence) << all;
  EXPECT_LE(runs[2].frames, maxSilence) << all;
  // The music must go on with the very next frame: of 1000 source frames with a stop after 399,
  // the rest is 400..999, 1000 - 1 - 399 = 600 frames.
  EXPECT_EQ(runs[3], (HeardRun{HeardRun::kSource, runs[1].last + 1, sourceFrames - 1,
                               sourceFrames - 1 - runs[1].last}))
      << all;
  EXPECT_EQ(runs[4].kind, HeardRun::kSilence) << all;
}

void ListeningTest::ChangeOutputDevice() {
  mmdevice::NotifyDeviceChange(mmdevice::eRender, false);
  RuZiv::Sound_RestartOutputOnDeviceChange();
}

int ListeningTest::SlicesOf(std::int64_t frames) {
  const std::int64_t buffer = RuZiv::g_WasapiState.bufferFrames;
  // Rounds up, so that the slices cover all frames: 1000 frames in buffers of 441 take 3.
  return static_cast<int>((frames + buffer - 1) / buffer);
}

void ListeningTest::PlayOneSlice() {
  const std::uint32_t slice = RuZiv::g_WasapiState.bufferFrames;
  // Waits until the endpoint is full, so that the slice consists of frames the playback thread has
  // written. On a timeout the assertion returns before anything is played.
  ASSERT_TRUE(test_support::PollUntil([this, slice] { return endpoint_.Padding() == slice; }))
      << "the playback thread did not top the endpoint up";
  endpoint_.Play(slice);
}

std::vector<std::int16_t> ListeningTest::HeardThroughWav() {
  const std::vector<std::uint8_t> bytes = endpoint_.Played();
  std::vector<std::int16_t> played(bytes.size() / 2);
  std::memcpy(played.data(), bytes.data(), played.size() * 2);
  folder_.WriteFile("heard.wav", Wave16(played, 2, RuZiv::g_SoundOutputFormat.format.nSamplesPerSec));
  const std::string path = folder_ / "heard.wav";
  SDL_AudioSpec spec{};
  Uint8* read = nullptr;
  Uint32 readBytes = 0;
  if (SDL_LoadWAV(path.c_str(), &spec, &read, &readBytes) == nullptr) {
    ADD_FAILURE() << SDL_GetError();
    return {};
  }
  EXPECT_EQ(spec.freq, static_cast<int>(RuZiv::g_SoundOutputFormat.format.nSamplesPerSec));
  EXPECT_EQ(spec.format, AUDIO_S16LSB);
  EXPECT_EQ(spec.channels, 2);
  std::vector<std::int16_t> heard(readBytes / 2);
  std::memcpy(heard.data(), read, heard.size() * 2);
  // SDL allocated the samples, so SDL frees them, after the copy.
  SDL_FreeWAV(read);
  return heard;
}

}  // namespace sound_test
