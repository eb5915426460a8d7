#pragma once
// Measurements of rendered sound taken from the samples alone, at 44100 Hz
// mono: where notes start, their pitch, the level of a stretch.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace midi_test {

inline constexpr std::uint32_t kRate = 44100;

double FramesToMs(std::size_t frames);
std::size_t MsToFrames(double ms);

// The first frame at or after `expectedMs` - 50 ms whose level clearly
// rises above what sounded just before (over 2 % of the note's peak and
// over four times the tail of the previous note), in milliseconds; -1 when
// none does within 200 ms after `expectedMs`.
double OnsetMs(const std::vector<double>& mono, double expectedMs);
// The fundamental from the autocorrelation of the stretch.
double PitchHz(const std::vector<double>& mono, double fromMs, double toMs);
double Rms(const std::vector<double>& mono, std::size_t from, std::size_t to);

}  // namespace midi_test
