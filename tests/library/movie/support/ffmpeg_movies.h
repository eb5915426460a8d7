#pragma once
// Movies made in the tests with FFmpeg's libraries from drawn frames (MP4
// with H.264 and an AAC tone by default; other codecs and containers on
// request), and FFmpeg's own decode of their pictures.

#include <cstdint>
#include <vector>

namespace movie_test {

struct MovieFileOptions {
  int width = 64;
  int height = 48;
  int frames = 20;
  int rateNumerator = 25;
  int rateDenominator = 1;
  // A key frame every so many frames.
  int keyInterval = 5;
  // Milliseconds of a 440 Hz tone at 22,050 Hz in AAC; 0 for no sound
  // track.
  int toneMs = 400;
  // FFmpeg's names of the video encoder and the container.
  const char* videoCodec = "libx264";
  const char* container = "mp4";
  // Chroma at full size (4:4:4) instead of 4:2:0.
  bool fullChroma = false;
};

// One decoded picture: planar, each plane packed (pitch = its width).
struct YuvFrame {
  std::int64_t pts;
  int chromaWidth;
  int chromaHeight;
  std::vector<std::uint8_t> y;
  std::vector<std::uint8_t> u;
  std::vector<std::uint8_t> v;
};

// Frame k has a luma level that rises with k, a bright square that moves
// with k and chroma that differs across the picture, so that every frame,
// and every place in it, tells apart.
std::vector<std::uint8_t> MakeMovieFile(const MovieFileOptions& options);
// libavcodec's decode of the file's first video stream, in display order.
std::vector<YuvFrame> ReferenceVideoDecode(const std::vector<std::uint8_t>& file);
// The file's duration as libavformat reads it, in 100-ns units.
std::int64_t ReferenceDuration(const std::vector<std::uint8_t>& file);

}  // namespace movie_test
