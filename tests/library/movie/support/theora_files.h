#pragma once
// Ogg Theora files made in the tests with libtheora's encoder from drawn
// frames, and libtheora's own decode of them as the reference.

#include <cstdint>
#include <functional>
#include <vector>

namespace movie_test {

struct TheoraFileOptions {
  // The picture's size, and where it sits in the encoded frame (whose size
  // is the picture's far corner rounded up to 16).
  int width = 64;
  int height = 48;
  int pictureX = 0;
  int pictureY = 0;
  int frames = 24;
  int keyframeInterval = 8;
  std::uint32_t fpsNumerator = 30;
  std::uint32_t fpsDenominator = 1;
  // Frames per Ogg page, so that a movie spans several pages.
  int framesPerPage = 5;
  // Chroma planes: 0 half size both ways (4:2:0), 1 half width (4:2:2),
  // 2 full size (4:4:4).
  int chromaLayout = 0;
  // libtheora's quality, 0-63.
  int quality = 48;
  // The Ogg stream's serial number; muxed streams need different ones.
  int serial = 0x7E0A;
};

struct YuvPicture;

// Encodes options.frames frames as Theora in Ogg, asking `draw` for each
// one: it fills the planes of the picture it is handed, which come sized to
// the encoded frame (chroma by options.chromaLayout), rows from the top. The
// same frames give the same bytes on every run.
std::vector<std::uint8_t> EncodeTheoraFile(const TheoraFileOptions& options,
                                           const std::function<void(int frame, YuvPicture& picture)>& draw);

// Drawn pictures (a gradient with a moving block, colours changing by
// frame) encoded as 4:2:0 Theora in Ogg.
std::vector<std::uint8_t> MakeTheoraFile(const TheoraFileOptions& options);

// One Ogg file of both streams: the two first pages (the streams'
// beginnings) ahead of the rest, as grouped Ogg streams must be; then the
// movie's pages, then the sound's.
std::vector<std::uint8_t> MuxOggStreams(const std::vector<std::uint8_t>& movie,
                                        const std::vector<std::uint8_t>& sound);

// One decoded picture, planes top-down and packed.
struct YuvPicture {
  int width = 0;
  int height = 0;
  int chromaWidth = 0;
  int chromaHeight = 0;
  std::vector<std::uint8_t> y;
  std::vector<std::uint8_t> u;
  std::vector<std::uint8_t> v;
  // The picture the movie shows of the coded frame above (its header's
  // picture region); a picture handed to the encoder leaves them 0.
  int pictureX = 0;
  int pictureY = 0;
  int pictureWidth = 0;
  int pictureHeight = 0;
};

// Every data frame as libtheora decodes it (its current API, packet by
// packet, nothing skipped).
std::vector<YuvPicture> ReferenceTheoraDecode(const std::vector<std::uint8_t>& file);

}  // namespace movie_test
