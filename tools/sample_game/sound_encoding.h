#pragma once
// Samples as sound files: RIFF WAVE (16-bit PCM) and Ogg Vorbis through
// libvorbis. Both give the same bytes for the same samples on every run.

#include <cstdint>
#include <vector>

#include "tools/sample_game/sample_sound.h"

namespace sample_game {

std::vector<std::uint8_t> EncodeWave(const Samples& samples);
// Variable bit rate at `quality` (-0.1 .. 1.0). Throws std::runtime_error
// when the encoder cannot be set up.
std::vector<std::uint8_t> EncodeOggVorbis(const Samples& samples, float quality);

}  // namespace sample_game
