#pragma once
// The sample game's field music: a short General MIDI tune (eight bars at
// 120 beats a minute, melody, strings and bass) as a standard MIDI file,
// played by the outside MIDI player and made to loop.

#include <cstdint>
#include <vector>

namespace sample_game {

std::vector<std::uint8_t> ComposeFieldTune();

}  // namespace sample_game
