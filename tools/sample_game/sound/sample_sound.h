#pragma once
// The sample game's sounds, synthesised in integers (so every machine makes
// the same samples): four sound effects and a short title tune, 16-bit mono
// at kSampleRate.

#include <cstdint>
#include <vector>

namespace sample_game {

inline constexpr int kSampleRate = 22050;

using Samples = std::vector<std::int16_t>;

// A short falling blip for moving a cursor.
Samples SynthesiseCursorSound();
// Two rising notes for a decision.
Samples SynthesiseDecideSound();
// Four bars at 120 beats a minute: a melody over a bass line, about 8 s,
// made to loop.
Samples SynthesiseTitleTune();
// A short dull thud of a step on earth.
Samples SynthesiseStepSound();
// A creak of a lid, then a bright chime.
Samples SynthesiseChestSound();

// Where a tune loops: after its first pass it goes back to `start` each
// time it reaches start + length (in samples).
struct LoopRange {
  std::int64_t start;
  std::int64_t length;
};
// Bars 2-4 of the title tune repeat: the first bar is heard once.
LoopRange TitleTuneLoop();

}  // namespace sample_game
