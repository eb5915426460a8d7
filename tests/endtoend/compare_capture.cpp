// Compares a frame the game saved with its checked-in picture, pixel for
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
// Exit code 0 when they are equal (or close enough); 1 when they differ,
// with what differs on stderr (a black frame is named as such); 2 when a
// file cannot be read or the arguments are wrong.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/png_pixels.h"

namespace {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

bool Load(const char* path, Picture* picture) {
  if (test_support::ReadPngPixels(path, &picture->width, &picture->height, &picture->pixels)) return true;
  std::fprintf(stderr, "%s cannot be read as a PNG file\n", path);
  return false;
}

bool AllBlack(const Picture& picture) {
  return std::all_of(picture.pixels.begin(), picture.pixels.end(),
                     [](std::uint32_t pixel) { return pixel == 0; });
}

// The largest difference of one colour channel between two pixels.
int ChannelDistance(std::uint32_t a, std::uint32_t b) {
  int largest = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int difference = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    largest = std::max(largest, std::abs(difference));
  }
  return largest;
}

}  // namespace

int main(int argc, char** argv) {
  int within = 0;
  if (argc == 5 && std::string(argv[1]) == "--within") {
    within = std::atoi(argv[2]);
    argv += 2;
    argc -= 2;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s [--within N] CAPTURE GOLDEN\n", argv[0]);
    return 2;
  }
  Picture capture;
  Picture golden;
  if (!Load(argv[1], &capture) || !Load(argv[2], &golden)) return 2;
  if (AllBlack(capture) && !AllBlack(golden)) {
    std::fprintf(stderr, "%s is black where %s is not\n", argv[1], argv[2]);
    return 1;
  }
  if (capture.width != golden.width || capture.height != golden.height) {
    std::fprintf(stderr, "%s is %d x %d, %s %d x %d\n", argv[1], capture.width, capture.height, argv[2],
                 golden.width, golden.height);
    return 1;
  }
  int differing = 0;
  int largest = 0;
  int left = capture.width, top = capture.height, right = -1, bottom = -1;
  for (int y = 0; y < capture.height; ++y) {
    for (int x = 0; x < capture.width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * capture.width + x;
      const int distance = ChannelDistance(capture.pixels[at], golden.pixels[at]);
      if (distance <= within) continue;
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
  std::fprintf(stderr, "%s differs from %s in %d pixels, within (%d, %d) - (%d, %d)\n", argv[1], argv[2],
               differing, left, top, right, bottom);
  if (within > 0) std::fprintf(stderr, "by up to %d in a channel, more than %d\n", largest, within);
  return 1;
}
