#pragma once
// Internal to the mixer: the two passes over the scratch buffer that
// follow the summing (RzSoundMixerOutput.cpp).

#include <cstdint>

namespace RuZiv {

// The peak limiter over `frames` frames of cells (float or integer as the
// mixer sums), carrying its state from call to call.
void SoundMixer_Limit(void* cells, std::uint32_t frames);
// Writes the cells in the device's format; each pointer advances `stride`
// bytes a frame. Returns the pointers past the last frame written.
void SoundMixer_WriteOutput(const void* cells, std::uint32_t frames, std::uint8_t** left, std::uint8_t** right,
                            int stride);
// Zero samples in the device's format.
void SoundMixer_WriteSilence(std::uint32_t frames, std::uint8_t** left, std::uint8_t** right, int stride);

}  // namespace RuZiv
