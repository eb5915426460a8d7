/*
 * Loads PNG frames, naming an unreadable file on stderr, and compares pixels by their worst
 * channel.
 */
#include "tests/endtoend/frame_picture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "tests/support/png_pixels.h"

namespace endtoend {

bool LoadPicture(const char* path, Picture* picture) {
  if (test_support::ReadPngColours(path, &picture->width, &picture->height, &picture->pixels)) return true;
  std::fprintf(stderr, "%s cannot be read as a PNG file\n", path);
  return false;
}

int ChannelDistance(std::uint32_t a, std::uint32_t b) {
  int largest = 0;
  // Shifts 0, 8 and 16 leave out the top byte: 0x00102030 against 0xFF10252E gives 2, 5, 0, so 5.
  for (int shift = 0; shift < 24; shift += 8) {
    // Both bytes become int first, since an unsigned subtraction would wrap below zero.
    const int difference = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    largest = std::max(largest, std::abs(difference));
  }
  return largest;
}

}  // namespace endtoend
