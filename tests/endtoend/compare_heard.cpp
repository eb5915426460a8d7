// Checks the sound of a scripted run (written as 48000 Hz 32-bit float
// stereo frames, a sixtieth of a second per game frame) against itself: the sound
// of frames A-B must not be silent, and must be heard once before, between
// frames C and D, as the same music sounds the same wherever it plays. The
// likeness is the normalised correlation of the two stretches, at the best
// place inside C-D.
//
//   compare_heard SOUND_FILE A-B:C-D
//
// Exit code 0 when it is so; 1 when the stretch is silent or not heard
// before, with what was found on stderr; 2 when the file or the check
// cannot be read.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr long kRate = 48000;
constexpr long kFramesPerSecond = 60;
// Quieter than this (root mean square, full scale 1.0) is silence: the
// music of the sample game is above 0.04.
constexpr double kSilence = 0.01;
// The same music reaches 0.9 and more; other stretches of it stay below
// 0.6.
constexpr double kSameSound = 0.8;
// The stretches are compared at a quarter of the rate, each value the mean
// of four frames of both channels: plenty for music, and quick.
constexpr std::size_t kStep = 4;

struct Range {
  long first = 0;
  long last = 0;
};

bool ReadRange(const std::string& text, Range* range) {
  return std::sscanf(text.c_str(), "%ld-%ld", &range->first, &range->last) == 2 && range->first >= 1 &&
         range->first <= range->last;
}

std::vector<float> ReadMono(const char* path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::copy_n(bytes.data(), samples.size() * sizeof(float), reinterpret_cast<char*>(samples.data()));
  std::vector<float> mono;
  for (std::size_t at = 0; at + 2 * kStep <= samples.size(); at += 2 * kStep) {
    float sum = 0;
    for (std::size_t i = 0; i < 2 * kStep; ++i) sum += samples[at + i];
    mono.push_back(sum / (2 * kStep));
  }
  return mono;
}

double RootMeanSquare(const std::vector<float>& sound, std::size_t first, std::size_t count) {
  double sum = 0;
  for (std::size_t i = 0; i < count; ++i) sum += double{sound[first + i]} * sound[first + i];
  return std::sqrt(sum / static_cast<double>(count));
}

double Likeness(const std::vector<float>& sound, std::size_t a, std::size_t b, std::size_t count) {
  double ab = 0;
  double aa = 0;
  double bb = 0;
  for (std::size_t i = 0; i < count; ++i) {
    ab += double{sound[a + i]} * sound[b + i];
    aa += double{sound[a + i]} * sound[a + i];
    bb += double{sound[b + i]} * sound[b + i];
  }
  return aa == 0 || bb == 0 ? 0 : ab / std::sqrt(aa * bb);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s SOUND_FILE A-B:C-D\n", argv[0]);
    return 2;
  }
  const std::string check = argv[2];
  const std::size_t colon = check.find(':');
  Range heard;
  Range before;
  if (colon == std::string::npos || !ReadRange(check.substr(0, colon), &heard) ||
      !ReadRange(check.substr(colon + 1), &before)) {
    std::fprintf(stderr, "cannot read the check \"%s\"\n", argv[2]);
    return 2;
  }
  const std::vector<float> sound = ReadMono(argv[1]);
  // Values of the quarter rate before game frame `frame`.
  const auto at = [](long frame) {
    return static_cast<std::size_t>((frame - 1) * kRate / kFramesPerSecond / static_cast<long>(kStep));
  };
  const std::size_t count = at(heard.last + 1) - at(heard.first);
  if (sound.empty() || at(heard.last + 1) > sound.size() || at(before.last + 1) > sound.size()) {
    std::fprintf(stderr, "%s holds no sound up to frame %ld\n", argv[1], std::max(heard.last, before.last));
    return 2;
  }
  const double loudness = RootMeanSquare(sound, at(heard.first), count);
  if (loudness < kSilence) {
    std::fprintf(stderr, "frames %ld-%ld are silent (root mean square %.4f)\n", heard.first, heard.last,
                 loudness);
    return 1;
  }
  double best = -1;
  std::size_t bestAt = 0;
  for (std::size_t b = at(before.first); b + count <= at(before.last + 1); ++b) {
    const double likeness = Likeness(sound, at(heard.first), b, count);
    if (likeness > best) {
      best = likeness;
      bestAt = b;
    }
  }
  const double bestFrame = 1 + static_cast<double>(bestAt * kStep) * kFramesPerSecond / kRate;
  if (best < kSameSound) {
    std::fprintf(stderr,
                 "the sound of frames %ld-%ld is not heard in frames %ld-%ld: at best %.2f alike, from frame "
                 "%.1f\n",
                 heard.first, heard.last, before.first, before.last, best, bestFrame);
    return 1;
  }
  std::printf("frames %ld-%ld sound as from frame %.1f on (%.2f alike)\n", heard.first, heard.last, bestFrame,
              best);
  return 0;
}
