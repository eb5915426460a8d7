#include "tools/sample_game/sound/sample_sound.h"

#include <algorithm>

namespace sample_game {

namespace {

enum class Wave { Square, Triangle, Noise };

// One tone: frequency in thousandths of a hertz, where it starts, how long
// it lasts (in samples) and how loud it starts (of 32767).
struct Tone {
  std::int64_t milliHertz;
  std::int64_t start;
  std::int64_t length;
  std::int32_t loudness;
  Wave wave;
};

// The wave's value at a 32-bit phase, -32768 .. 32767. Noise takes the
// phase as the state of a small generator instead.
std::int32_t WaveAt(Wave wave, std::uint32_t phase) {
  if (wave == Wave::Noise)
    return static_cast<std::int32_t>((phase * 1103515245u + 12345u) >> 16 & 0xFFFF) - 32768;
  if (wave == Wave::Square) return phase < 0x80000000u ? 32767 : -32768;
  // Triangle: up over the first half of the period, down over the second.
  const std::int64_t ramp = phase < 0x80000000u ? phase : 0xFFFFFFFFu - phase;
  return static_cast<std::int32_t>(ramp / 0x8000 - 32768);
}

// Adds the tone into `mix`: a quick attack, a linear fall to a third of its
// loudness, and a short release at the end so notes never click.
void AddTone(std::vector<std::int32_t>& mix, const Tone& tone) {
  const std::uint32_t step =
      static_cast<std::uint32_t>((tone.milliHertz << 32) / (static_cast<std::int64_t>(kSampleRate) * 1000));
  const std::int64_t attack = std::min<std::int64_t>(60, tone.length / 4);
  const std::int64_t release = std::min<std::int64_t>(400, tone.length / 4);
  std::uint32_t phase = 0;
  for (std::int64_t i = 0; i < tone.length; ++i, phase += step) {
    const std::int64_t at = tone.start + i;
    if (at < 0 || at >= static_cast<std::int64_t>(mix.size())) continue;
    std::int64_t level = tone.loudness - tone.loudness * 2 / 3 * i / tone.length;
    if (i < attack) level = level * i / attack;
    if (tone.length - i < release) level = level * (tone.length - i) / release;
    mix[static_cast<std::size_t>(at)] += static_cast<std::int32_t>(WaveAt(tone.wave, phase) * level / 32768);
  }
}

Samples Clamped(const std::vector<std::int32_t>& mix) {
  Samples out(mix.size());
  std::transform(mix.begin(), mix.end(), out.begin(), [](std::int32_t value) {
    return static_cast<std::int16_t>(std::clamp(value, -32768, 32767));
  });
  return out;
}

constexpr std::int64_t Milliseconds(std::int64_t ms) { return ms * kSampleRate / 1000; }

// Notes in thousandths of a hertz.
constexpr std::int64_t kA2 = 110000;
constexpr std::int64_t kC3 = 130813;
constexpr std::int64_t kF3 = 174614;
constexpr std::int64_t kG3 = 195998;
constexpr std::int64_t kE4 = 329628;
constexpr std::int64_t kG4 = 391995;
constexpr std::int64_t kA4 = 440000;
constexpr std::int64_t kC5 = 523251;
constexpr std::int64_t kD5 = 587330;
constexpr std::int64_t kE5 = 659255;
constexpr std::int64_t kRest = 0;

// Eighth notes of the title tune, at 120 beats a minute.
constexpr std::int64_t kTitleEighth = kSampleRate / 4;

}  // namespace

Samples SynthesiseCursorSound() {
  std::vector<std::int32_t> mix(static_cast<std::size_t>(Milliseconds(60)), 0);
  AddTone(mix, Tone{1400000, 0, Milliseconds(30), 6000, Wave::Square});
  AddTone(mix, Tone{1050000, Milliseconds(25), Milliseconds(35), 5000, Wave::Square});
  return Clamped(mix);
}

Samples SynthesiseDecideSound() {
  std::vector<std::int32_t> mix(static_cast<std::size_t>(Milliseconds(180)), 0);
  AddTone(mix, Tone{880000, 0, Milliseconds(70), 14000, Wave::Triangle});
  AddTone(mix, Tone{1318510, Milliseconds(60), Milliseconds(120), 14000, Wave::Triangle});
  return Clamped(mix);
}

Samples SynthesiseTitleTune() {
  // Eighth notes of the melody, four bars of eight.
  constexpr std::int64_t kMelody[32] = {
      kE5, kRest, kC5, kRest, kA4, kRest, kC5,   kE5,    // A minor
      kD5, kRest, kC5, kRest, kA4, kRest, kG4,   kRest,  // F
      kE4, kG4,   kA4, kC5,   kE5, kRest, kD5,   kC5,    // C
      kD5, kRest, kE5, kRest, kA4, kRest, kRest, kRest   // G, back to A minor
  };
  // Quarter notes of the bass.
  constexpr std::int64_t kBass[16] = {kA2, kA2, kA2, kA2, kF3, kF3, kF3, kF3,
                                      kC3, kC3, kC3, kC3, kG3, kG3, kA2, kA2};
  constexpr std::int64_t kEighth = kTitleEighth;
  std::vector<std::int32_t> mix(static_cast<std::size_t>(kEighth * 32), 0);
  for (std::int64_t i = 0; i < 32; ++i) {
    if (kMelody[i] != kRest) AddTone(mix, Tone{kMelody[i], i * kEighth, kEighth * 2, 9000, Wave::Triangle});
  }
  for (std::int64_t i = 0; i < 16; ++i)
    AddTone(mix, Tone{kBass[i], i * kEighth * 2, kEighth * 2 - 600, 2500, Wave::Square});
  return Clamped(mix);
}

Samples SynthesiseStepSound() {
  std::vector<std::int32_t> mix(static_cast<std::size_t>(Milliseconds(90)), 0);
  AddTone(mix, Tone{90000, 0, Milliseconds(80), 9000, Wave::Triangle});
  AddTone(mix, Tone{1, 0, Milliseconds(40), 2500, Wave::Noise});
  return Clamped(mix);
}

Samples SynthesiseChestSound() {
  std::vector<std::int32_t> mix(static_cast<std::size_t>(Milliseconds(600)), 0);
  // The creak: a low square that slides down in small steps.
  for (int step = 0; step < 6; ++step)
    AddTone(mix, Tone{220000 - step * 15000, Milliseconds(step * 30), Milliseconds(40), 3000, Wave::Square});
  // The chime: a rising triad.
  AddTone(mix, Tone{1046502, Milliseconds(220), Milliseconds(380), 9000, Wave::Triangle});
  AddTone(mix, Tone{1318510, Milliseconds(290), Milliseconds(310), 8000, Wave::Triangle});
  AddTone(mix, Tone{1567982, Milliseconds(360), Milliseconds(240), 7000, Wave::Triangle});
  return Clamped(mix);
}

LoopRange TitleTuneLoop() { return {kTitleEighth * 8, kTitleEighth * 24}; }

}  // namespace sample_game
