#pragma once
// MP4 movies (H.264 with an AAC tone) made in the tests with FFmpeg's
// libraries from drawn frames, and FFmpeg's own decode of their pictures.

#include <cstdint>
#include <vector>

namespace movie_test {

struct Mp4Options {
  int width = 64;
  int height = 48;
  int frames = 20;
  int rateNumerator = 25;
  int rateDenominator = 1;
  // A key frame every so many frames.
  int keyInterval = 5;
  // Milliseconds of a 440 Hz tone at 22,050 Hz; 0 for no sound track.
  int toneMs = 400;
};

// One decoded picture: planar 4:2:0, each plane packed (pitch = width).
struct YuvFrame {
  std::int64_t pts;
  std::vector<std::uint8_t> y;
  std::vector<std::uint8_t> u;
  std::vector<std::uint8_t> v;
};

// Frame k has a luma level that rises with k, a bright square that moves
// with k and chroma that differs across the picture, so that every frame,
// and every place in it, tells apart.
std::vector<std::uint8_t> MakeMp4(const Mp4Options& options);
// libavcodec's decode of the file's first video stream, in display order.
std::vector<YuvFrame> ReferenceVideoDecode(const std::vector<std::uint8_t>& file);
// The file's duration as libavformat reads it, in 100-ns units.
std::int64_t ReferenceDuration(const std::vector<std::uint8_t>& file);

}  // namespace movie_test
