#pragma once
// Samples as sound files: RIFF WAVE (16-bit PCM) and Ogg Vorbis through
// libvorbis. Both give the same bytes for the same samples on every run.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/sample_game/sound/sample_sound.h"

namespace sample_game {

std::vector<std::uint8_t> EncodeWave(const Samples& samples);
// Variable bit rate at `quality` (-0.1 .. 1.0), with `comments` ("NAME=value")
// in the comment header. Throws std::runtime_error when the encoder cannot
// be set up.
std::vector<std::uint8_t> EncodeOggVorbis(const Samples& samples, float quality,
                                          const std::vector<std::string>& comments = {});
// The comments that make a player loop the tune: "LOOPSTART=" and
// "LOOPLENGTH=" in samples.
std::vector<std::string> LoopComments(const LoopRange& loop);

}  // namespace sample_game
