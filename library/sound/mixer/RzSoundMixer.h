#pragma once
// The own software mixer. While the output runs through WASAPI nothing
// else mixes: the playback thread asks for frames, and the mixer sums every
// playing sound buffer (resampled by linear interpolation where its rate
// differs from the output's, with its gain and pan) into a scratch buffer of
// 32-bit integers or floats, runs a peak limiter over the sum and writes
// the two front channels in the device's sample format.
//
// The mixer lock (g_Sound.mixerLock) guards the play list, the scratch
// buffer, the limiter and the sample clock; buffer play, stop and position
// changes take it too. Gain, pan and rate are written without it and read
// once per pass.

#include <cstdint>

#include "library/sound/buffers/RzSoundBuffer.h"

namespace RuZiv {

// The format the device plays, filled by the output start.
struct SoundOutputFormat {
  SoundWaveFormat format;
  // 16, 24 or 32.
  std::int32_t validBits;
  // 1 when the device takes 32-bit IEEE floats.
  std::int32_t isFloat;
};

struct SoundMixerState {
  std::int32_t floatMix;
  // Frames the scratch buffer holds; two 32-bit cells (left, right) each.
  std::int32_t capacity;
  void* cells;
  // Limiter: gain at the trigger, frames since it, active flag, and the
  // frames over which the gain recovers to 1 (half the output rate).
  float limiterGain;
  std::int32_t limiterCount;
  std::int32_t limiterActive;
  std::int32_t recoveryFrames;
  // Frames mixed since the output device started; the device's own clock
  // starts with it, and a buffer's play position is read from the two.
  std::uint64_t sampleClock;
};

extern SoundOutputFormat g_SoundOutputFormat;
extern SoundMixerState g_SoundMixer;

// Chooses integer or float mixing and allocates the scratch buffer for
// maxFrames frames (freeing an earlier one); also sets the limiter's
// recovery length from g_SoundOutputFormat's rate. 0, or -1 (logged) when
// the memory cannot be had.
int SoundMixer_Setup(int floatMix, int maxFrames);
// Starts the sample clock again from 0 with a new output device's clock,
// and places every buffer in the play list on it at the position it has
// reached, so that a play position read from the new device's clock goes
// on from there. Called before the new device's playback thread runs.
void SoundMixer_RestartClock();
// Frees the scratch buffer.
void SoundMixer_Release();
// Mixes `frames` frames, writing the left channel at `left` and the right
// at `right`, each advancing `stride` bytes a frame. -1 when the own mixer
// is not in use, else 0.
int SoundMixer_Mix(void* left, void* right, int stride, std::uint32_t frames);

}  // namespace RuZiv
