#pragma once
// Movies the platform-player tests make with FFmpeg's own encoders and
// muxers: a few drawn pictures (and a tone, when asked) in an AVI, and the
// pictures as FFmpeg's decoder gives them back, the reference the player's
// frames are held to.

#include <cstdint>
#include <string>
#include <vector>

namespace movie_test {

struct AviMovieOptions {
  // "mpeg4" or "libx264" (pictures in 4:2:0), or "rawvideo" (24-bit, lossless: BGR, or
  // RGB with `rgbOrder`).
  std::string codec = "mpeg4";
  bool rgbOrder = false;
  // "avi", or another container FFmpeg writes ("nut", "mp4").
  std::string container = "avi";
  int width = 64;
  int height = 48;
  int framesPerSecond = 25;
  int frames = 10;
  // A 440 Hz tone in stereo at 22,050 Hz: 16-bit PCM, or "aac".
  bool withSound = true;
  std::string soundCodec = "pcm";
};

// Writes the movie; false when FFmpeg could not.
bool WriteAviMovie(const std::string& path, const AviMovieOptions& options);

// A decoded picture: 4:2:0 planes tightly packed (u and v at half width
// and height), or for raw movies `bgr` rows top first, 3 bytes per pixel.
struct DecodedPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> y, u, v;
  std::vector<std::uint8_t> bgr;
};

// Every picture of the file's video stream, in order.
std::vector<DecodedPicture> DecodeMoviePictures(const std::string& path);

}  // namespace movie_test
