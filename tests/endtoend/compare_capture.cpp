// Compares frames the game saved with their checked-in pictures, pixel for
// pixel (the software path draws the same pixels on every run):
//
//   compare_capture CAPTURE GOLDEN
//
// or, with --within N, with another frame of the same run that it must stay
// close to: no colour channel of any pixel may differ by more than N (a fade
// that has just begun stays that close to the frame it fades out of):
//
//   compare_capture --within N CAPTURE REFERENCE
//
// or, with --share FLOOR, with the same frame drawn on another drawing path,
// whose pixels may differ a little everywhere: prints one line with the
// share of pixels equal and within 2 per colour channel, and fails when the
// share within 2 is below FLOOR per cent (a path that drew nothing, or drew
// it in the wrong place):
//
//   compare_capture --share FLOOR CAPTURE OTHER_PATHS_GOLDEN
//
// Several pairs may follow one another, each with its own option, so that
// a play's frames are compared by one process rather than one each:
//
//   compare_capture CAPTURE GOLDEN --share FLOOR CAPTURE OTHER_PATHS_GOLDEN ...
//
// Every pair is compared and reported. Exit code 0 when all are equal (or
// close enough); 1 when one differs, with what differs on stderr (a black
// frame is named as such); 2 when a file cannot be read or the arguments
// are wrong.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/endtoend/frame_picture.h"

namespace {

using endtoend::ChannelDistance;
using endtoend::LoadPicture;
using endtoend::Picture;

bool AllBlack(const Picture& picture) {
  return std::all_of(picture.pixels.begin(), picture.pixels.end(),
                     [](std::uint32_t pixel) { return pixel == 0; });
}

// Shares of the pixels equal and within 2 per channel, as one line of a
// report; 1 when the share within 2 is below the floor (or the sizes differ).
int ReportShares(const char* capturePath, const Picture& capture, const Picture& other, double floor) {
  if (capture.width != other.width || capture.height != other.height) {
    std::printf("%s: %d x %d, the other path's %d x %d\n", capturePath, capture.width, capture.height,
                other.width, other.height);
    return 1;
  }
  std::size_t equal = 0;
  std::size_t near = 0;
  for (std::size_t at = 0; at < capture.pixels.size(); ++at) {
    const int distance = ChannelDistance(capture.pixels[at], other.pixels[at]);
    if (distance == 0) ++equal;
    if (distance <= 2) ++near;
  }
  const double count = static_cast<double>(capture.pixels.size());
  const double equalShare = count > 0 ? 100.0 * static_cast<double>(equal) / count : 100.0;
  const double nearShare = count > 0 ? 100.0 * static_cast<double>(near) / count : 100.0;
  std::printf("%s: %.1f %% equal, %.1f %% within 2 (%zu of %zu pixels beyond)\n", capturePath, equalShare, nearShare,
              capture.pixels.size() - near, capture.pixels.size());
  if (nearShare >= floor) return 0;
  std::printf("%s: fewer than %.1f %% of its pixels are within 2 of the other path's\n", capturePath, floor);
  return 1;
}

// One comparison of the command line: a pair of pictures and the mode the
// option before it chose.
struct Comparison {
  int within = 0;
  double floor = -1.0;
  const char* capture = nullptr;
  const char* golden = nullptr;
};

// 0 when the pair is equal (or close enough), 1 when it differs, 2 when a
// file cannot be read.
int Compare(const Comparison& comparison) {
  Picture capture;
  Picture golden;
  if (!LoadPicture(comparison.capture, &capture) || !LoadPicture(comparison.golden, &golden)) return 2;
  if (comparison.floor >= 0.0) return ReportShares(comparison.capture, capture, golden, comparison.floor);
  if (AllBlack(capture) && !AllBlack(golden)) {
    std::fprintf(stderr, "%s is black where %s is not\n", comparison.capture, comparison.golden);
    return 1;
  }
  if (capture.width != golden.width || capture.height != golden.height) {
    std::fprintf(stderr, "%s is %d x %d, %s %d x %d\n", comparison.capture, capture.width, capture.height,
                 comparison.golden, golden.width, golden.height);
    return 1;
  }
  int differing = 0;
  int largest = 0;
  int left = capture.width, top = capture.height, right = -1, bottom = -1;
  for (int y = 0; y < capture.height; ++y) {
    for (int x = 0; x < capture.width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * capture.width + x;
      const int distance = ChannelDistance(capture.pixels[at], golden.pixels[at]);
      if (distance <= comparison.within) continue;
      if (differing == 0) {
        std::fprintf(stderr, "first difference at (%d, %d): %06X, expected %06X\n", x, y,
                     static_cast<unsigned>(capture.pixels[at]), static_cast<unsigned>(golden.pixels[at]));
      }
      ++differing;
      largest = std::max(largest, distance);
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x);
      bottom = std::max(bottom, y);
    }
  }
  if (differing == 0) return 0;
  std::fprintf(stderr, "%s differs from %s in %d pixels, within (%d, %d) - (%d, %d)\n", comparison.capture,
               comparison.golden, differing, left, top, right, bottom);
  if (comparison.within > 0) {
    std::fprintf(stderr, "by up to %d in a channel, more than %d\n", largest, comparison.within);
  }
  return 1;
}

// Reads the pairs and their options; false (with what is wrong on stderr)
// when the arguments do not make whole pairs.
bool ReadArguments(int argc, char** argv, std::vector<Comparison>* comparisons) {
  Comparison next;
  bool optionWaitsForPair = false;
  int at = 1;
  while (at < argc) {
    const std::string word = argv[at];
    if (word == "--within" || word == "--share") {
      if (optionWaitsForPair || at + 1 >= argc) break;
      const char* value = argv[at + 1];
      char* end = nullptr;
      if (word == "--within") {
        const long within = std::strtol(value, &end, 10);
        if (end == value || *end != '\0' || within < 0 || within > 255) {
          std::fprintf(stderr, "the distance must be a whole number from 0 to 255, not %s\n", value);
          return false;
        }
        next.within = static_cast<int>(within);
      } else {
        next.floor = std::strtod(value, &end);
        if (end == value || *end != '\0' || next.floor < 0.0 || next.floor > 100.0) {
          std::fprintf(stderr, "the floor must be a share from 0 to 100, not %s\n", value);
          return false;
        }
      }
      optionWaitsForPair = true;
      at += 2;
      continue;
    }
    if (at + 1 >= argc) break;
    next.capture = argv[at];
    next.golden = argv[at + 1];
    comparisons->push_back(next);
    next = Comparison{};
    optionWaitsForPair = false;
    at += 2;
  }
  if (at == argc && !comparisons->empty() && !optionWaitsForPair) return true;
  std::fprintf(stderr, "usage: %s [--within N | --share FLOOR] CAPTURE GOLDEN ...\n", argv[0]);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Comparison> comparisons;
  if (!ReadArguments(argc, argv, &comparisons)) return 2;
  int worst = 0;
  for (const Comparison& comparison : comparisons) worst = std::max(worst, Compare(comparison));
  return worst;
}
