#include "tests/game/sound/heard_analysis.h"

#include <algorithm>
#include <cmath>

namespace midi_test {

double FramesToMs(std::size_t frames) { return frames * 1000.0 / kRate; }
std::size_t MsToFrames(double ms) { return static_cast<std::size_t>(std::llround(ms * kRate / 1000.0)); }

// The first frame at or after `expectedMs` - 50 ms whose level clearly
// rises above what sounded just before: over 2 % of the note's peak and
// over four times the tail of the previous note.
double OnsetMs(const std::vector<double>& mono, double expectedMs) {
  const std::size_t from = MsToFrames(std::max(0.0, expectedMs - 50.0));
  const std::size_t to = std::min(mono.size(), MsToFrames(expectedMs + 200.0));
  const std::size_t tailFrom = MsToFrames(std::max(0.0, expectedMs - 80.0));
  double tail = 0.0;
  for (std::size_t i = tailFrom; i < from; ++i) tail = std::max(tail, std::abs(mono[i]));
  double peak = 0.0;
  for (std::size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(mono[i]));
  const double threshold = std::max(0.02 * peak, 4.0 * tail);
  for (std::size_t i = from; i < to; ++i) {
    if (std::abs(mono[i]) > threshold) return FramesToMs(i);
  }
  return -1.0;
}

// The fundamental from the autocorrelation of the stretch: the first lag
// (between 80 and 2000 Hz) whose normalised correlation comes within 10 %
// of the best one, refined between its neighbours by a parabola.
double PitchHz(const std::vector<double>& mono, double fromMs, double toMs) {
  const std::size_t from = MsToFrames(fromMs);
  const std::size_t length = MsToFrames(toMs) - from;
  const std::size_t minLag = kRate / 2000;
  const std::size_t maxLag = kRate / 80;
  std::vector<double> score(maxLag + 2, 0.0);
  for (std::size_t lag = minLag - 1; lag <= maxLag + 1; ++lag) {
    double product = 0.0, a = 0.0, b = 0.0;
    for (std::size_t i = 0; i + lag < length; ++i) {
      product += mono[from + i] * mono[from + i + lag];
      a += mono[from + i] * mono[from + i];
      b += mono[from + i + lag] * mono[from + i + lag];
    }
    score[lag] = a > 0.0 && b > 0.0 ? product / std::sqrt(a * b) : 0.0;
  }
  const double best = *std::max_element(score.begin() + minLag, score.begin() + maxLag + 1);
  for (std::size_t lag = minLag; lag <= maxLag; ++lag) {
    const bool localPeak = score[lag] >= score[lag - 1] && score[lag] >= score[lag + 1];
    if (!localPeak || score[lag] < 0.9 * best) continue;
    const double left = score[lag - 1], middle = score[lag], right = score[lag + 1];
    const double denominator = left - 2.0 * middle + right;
    const double shift = denominator != 0.0 ? 0.5 * (left - right) / denominator : 0.0;
    return kRate / (lag + shift);
  }
  return 0.0;
}

double Rms(const std::vector<double>& mono, std::size_t from, std::size_t to) {
  double sum = 0.0;
  for (std::size_t i = from; i < to; ++i) sum += mono[i] * mono[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

}  // namespace midi_test
