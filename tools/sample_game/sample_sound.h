#pragma once
// The sample game's sounds, synthesised in integers (so every machine makes
// the same samples): two sound effects and a short title tune, 16-bit mono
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

}  // namespace sample_game
