#pragma once
// A saved frame as the end-to-end checks read it, and the distance they
// measure between two of its pixels.

#include <cstdint>
#include <vector>

namespace endtoend {

// 0x00RRGGBB, top row first.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// The PNG file's colours as the window shows them: a hardware back
// buffer's capture keeps the alpha its blended draws wrote, which the
// screen does not show. False, with the file named on stderr, when it
// cannot be read.
bool LoadPicture(const char* path, Picture* picture);

// The largest difference of one colour channel between two pixels.
int ChannelDistance(std::uint32_t a, std::uint32_t b);

}  // namespace endtoend
