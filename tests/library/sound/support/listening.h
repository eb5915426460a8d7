#pragma once
// Listening as a person would: the WASAPI playback thread mixes into the
// test endpoint, which the test plays one endpoint buffer at a time; what
// was heard goes through a WAV file read back with SDL's own reader and is
// told apart into stretches of silence and of a numbered source, whose
// every frame is distinct, so that a repeat, a gap or a stale block shows.

#include <cstdint>
#include <ostream>
#include <vector>

#include "tests/library/sound/support/sound_player.h"

namespace sound_test {

// The rate of the listening tests' sources and of what is heard.
inline constexpr int kListenRate = 44100;

// 16-bit stereo frames, each distinct and none silent: the left channel
// counts 1 to 30000 over and over, the right counts the laps from 1.
std::vector<std::int16_t> NumberedFrames(int frames);

// A stretch of heard frames: silence, source frames `first` to `last` in
// order, or something else.
struct HeardRun {
  enum Kind { kSilence, kSource, kOther } kind;
  std::int64_t first;
  std::int64_t last;
  std::int64_t frames;
  bool operator==(const HeardRun&) const = default;
};
std::ostream& operator<<(std::ostream& out, const HeardRun& run);

// The stretches of 16-bit stereo `heard` against NumberedFrames.
std::vector<HeardRun> RunsOf(const std::vector<std::int16_t>& heard);

// What a listening run does besides playing: hold the refills up for some
// endpoint buffers from buffer 50 on (0: never), and change the default
// output device after one buffer (-1: never).
struct ListenCase {
  const char* name;
  int heldSlices;
  int deviceChangeAfter;
};
void PrintTo(const ListenCase& c, std::ostream* out);

// Expects `runs` to be silence, all `sourceFrames` source frames in order,
// silence. After a device change one break is allowed: the frames the old
// device had queued are lost and the new one starts with a buffer of
// silence, both at most one endpoint buffer long.
void ExpectHeardWhole(const std::vector<HeardRun>& runs, std::int64_t sourceFrames, bool deviceChanged);

// Expects `runs` to be silence, the source from its first frame, a break
// of silence at most `maxSilence` frames long, the source on from the frame
// after the last one heard to its end, and silence: nothing heard twice,
// nothing lost.
void ExpectHeardWithOneSilentBreak(const std::vector<HeardRun>& runs, std::int64_t sourceFrames,
                                   std::int64_t maxSilence);

class ListeningTest : public SoundPlayerTest {
 protected:
  // Plays `slices` endpoint buffers, each once the playback thread has
  // topped the endpoint up, running `afterSlice(i)` after slice i as the
  // stream thread's pass would.
  template <typename AfterSlice>
  void Listen(int slices, AfterSlice afterSlice) {
    for (int i = 0; i < slices; ++i) {
      PlayOneSlice();
      afterSlice(i);
    }
  }
  void PlayOneSlice();
  // Endpoint buffers that hold `frames` frames, the last one partly.
  static int SlicesOf(std::int64_t frames);
  // Changes the default output device as unplugging it would, and lets the
  // message pump's restart run.
  static void ChangeOutputDevice();
  // What the endpoint has played, written to a WAV file and read back.
  std::vector<std::int16_t> HeardThroughWav();
};

}  // namespace sound_test
