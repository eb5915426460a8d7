// Holds a frame that shows a movie to the movie's own pictures as libtheora
// decodes them. The frame must show one picture of the movie, magnified to
// fill it by one whole factor both ways (each pixel of the picture a square
// of the frame's pixels), and nothing else:
//
//   compare_movie_frame MOVIE SOFTWARE_FRAME
//
// The software path's frame must be one of the movie's pictures converted
// as the software path converts them, studio range: Y' = 19070 (Y - 16),
// R = (Y' + 26148 (V - 128)) >> 14, G = (Y' - 6406 (U - 128) - 13320 (V -
// 128)) >> 14, B = (Y' + 33062 (U - 128)) >> 14, clamped; exactly.
//
//   compare_movie_frame MOVIE SOFTWARE_FRAME --within N HARDWARE_FRAME
//
// A hardware path's frame: the picture the software path's frame shows
// (found as above) converted at full range as the devices' image filter
// turns a movie's planes into colour, B = (Y 32768 + 58064 (U - 128)) >>
// 15, G = (Y 32768 - 11272 (U - 128) - 23396 (V - 128)) >> 15, R = (Y
// 32768 + 45940 (V - 128)) >> 15, clamped, must lie within N per colour
// channel of the hardware frame at every pixel. Each pixel takes the
// chroma pair that covers it in the coded frame, ((x0 + x) / 2, (y0 + y) /
// 2) from the picture's corner (x0, y0). So a change to either path's
// conversion fails: the software path's frame no longer shows any picture
// of the movie, or the hardware frame leaves the picture it shows.
//
// Prints which picture the frame shows (and for a hardware frame how far
// it lies from the re-conversion). Exit code 0 when the frame holds; 1
// when it does not, with why on stderr; 2 when a file cannot be read, the
// movie is not 4:2:0 Theora, or the arguments are wrong.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/endtoend/frame_picture.h"
#include "tests/library/movie/support/theora_files.h"

namespace {

using endtoend::ChannelDistance;
using endtoend::LoadPicture;
using endtoend::Picture;

std::uint32_t Clamped(int value) {
  return static_cast<std::uint32_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

std::uint32_t Rgb(int red, int green, int blue) {
  return Clamped(red) << 16 | Clamped(green) << 8 | Clamped(blue);
}

// The software path's conversion of one sample: 14-bit fixed point.
std::uint32_t StudioRange(int y, int u, int v) {
  const int luma = 19070 * (y - 16);
  u -= 128;
  v -= 128;
  return Rgb((luma + 26148 * v) >> 14, (luma - 6406 * u - 13320 * v) >> 14, (luma + 33062 * u) >> 14);
}

// The image filter's: 15-bit fixed point over full-range values.
std::uint32_t FullRange(int y, int u, int v) {
  const int luma = y * 32768;
  u -= 128;
  v -= 128;
  return Rgb((luma + 45940 * v) >> 15, (luma - 11272 * u - 23396 * v) >> 15, (luma + 58064 * u) >> 15);
}

// The picture region converted sample by sample and magnified `factor`
// times.
Picture Converted(const movie_test::YuvPicture& p, int factor, std::uint32_t (*convert)(int, int, int)) {
  Picture out{p.pictureWidth * factor, p.pictureHeight * factor, {}};
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    const int row = p.pictureY + y / factor;
    for (int x = 0; x < out.width; ++x) {
      const int column = p.pictureX + x / factor;
      const std::size_t pair = static_cast<std::size_t>(row / 2) * p.chromaWidth + column / 2;
      out.pixels[static_cast<std::size_t>(y) * out.width + x] =
          convert(p.y[static_cast<std::size_t>(row) * p.width + column], p.u[pair], p.v[pair]);
    }
  }
  return out;
}

// The largest channel difference over the pictures and how many pixels
// differ by more than `within`.
struct Distance {
  int largest = 0;
  std::size_t beyond = 0;
};
Distance Measure(const Picture& a, const Picture& b, int within) {
  Distance d;
  for (std::size_t at = 0; at < a.pixels.size(); ++at) {
    const int distance = ChannelDistance(a.pixels[at], b.pixels[at]);
    d.largest = std::max(d.largest, distance);
    if (distance > within) ++d.beyond;
  }
  return d;
}

// False when the file cannot be opened or read to its end (a folder is
// opened, and fails at the first read).
bool ReadFile(const char* path, std::vector<std::uint8_t>* bytes) {
  std::FILE* in = std::fopen(path, "rb");
  if (in == nullptr) return false;
  std::uint8_t chunk[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) bytes->insert(bytes->end(), chunk, chunk + got);
  const bool read = std::ferror(in) == 0;
  std::fclose(in);
  return read;
}

int Usage(const char* program) {
  std::fprintf(stderr, "usage: %s MOVIE SOFTWARE_FRAME [--within N HARDWARE_FRAME]\n", program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 6) return Usage(argv[0]);
  const char* moviePath = argv[1];
  const char* softwarePath = argv[2];
  int within = 0;
  const char* hardwarePath = nullptr;
  if (argc == 6) {
    char* end = nullptr;
    const long value = std::strtol(argv[4], &end, 10);
    if (std::string(argv[3]) != "--within" || end == argv[4] || *end != '\0' || value < 0 || value > 255)
      return Usage(argv[0]);
    within = static_cast<int>(value);
    hardwarePath = argv[5];
  }
  std::vector<std::uint8_t> file;
  if (!ReadFile(moviePath, &file)) {
    std::fprintf(stderr, "%s cannot be read\n", moviePath);
    return 2;
  }
  const std::vector<movie_test::YuvPicture> pictures = movie_test::ReferenceTheoraDecode(file);
  if (pictures.empty()) {
    std::fprintf(stderr, "%s holds no Theora picture\n", moviePath);
    return 2;
  }
  const movie_test::YuvPicture& first = pictures.front();
  if (first.pictureWidth <= 0 || first.pictureHeight <= 0 || first.chromaWidth * 2 != first.width ||
      first.chromaHeight * 2 != first.height) {
    std::fprintf(stderr, "%s is not 4:2:0: only such movies are checked\n", moviePath);
    return 2;
  }
  Picture software;
  if (!LoadPicture(softwarePath, &software)) return 2;
  const int factor = software.width / first.pictureWidth;
  if (factor < 1 || software.width != factor * first.pictureWidth ||
      software.height != factor * first.pictureHeight) {
    std::fprintf(stderr, "%s (%d x %d) is no whole magnification of the movie's %d x %d pictures\n",
                 softwarePath, software.width, software.height, first.pictureWidth, first.pictureHeight);
    return 1;
  }
  std::size_t shown = pictures.size();
  Distance closest{256, 0};
  for (std::size_t i = 0; i < pictures.size() && shown == pictures.size(); ++i) {
    const Distance d = Measure(Converted(pictures[i], factor, &StudioRange), software, 0);
    if (d.beyond == 0) shown = i;
    if (d.largest < closest.largest) closest = d;
  }
  if (shown == pictures.size()) {
    std::fprintf(stderr,
                 "%s shows none of the %zu pictures of %s as the software path converts them (the closest "
                 "differs by up to %d in a channel, in %zu pixels)\n",
                 softwarePath, pictures.size(), moviePath, closest.largest, closest.beyond);
    return 1;
  }
  std::printf("%s: picture %zu of %s, magnified %d times\n", softwarePath, shown, moviePath, factor);
  if (hardwarePath == nullptr) return 0;
  Picture hardware;
  if (!LoadPicture(hardwarePath, &hardware)) return 2;
  const Picture reference = Converted(pictures[shown], factor, &FullRange);
  if (hardware.width != reference.width || hardware.height != reference.height) {
    std::fprintf(stderr, "%s is %d x %d, the movie's picture magnified %d x %d\n", hardwarePath,
                 hardware.width, hardware.height, reference.width, reference.height);
    return 1;
  }
  const Distance d = Measure(hardware, reference, within);
  std::printf("%s: within %d of that picture converted at full range\n", hardwarePath, d.largest);
  if (d.beyond == 0) return 0;
  std::fprintf(
      stderr,
      "%s differs from picture %zu of %s converted at full range by up to %d in a channel, more than "
      "%d in %zu pixels\n",
      hardwarePath, shown, moviePath, d.largest, within, d.beyond);
  return 1;
}
