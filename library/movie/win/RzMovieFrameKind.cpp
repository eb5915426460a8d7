/*
 * Maps a DirectShow subtype to a small kind number and derives the row pitch, sample size and
 * colour format from that number. The renderer looks the subtype up when a media type is offered,
 * then sizes its buffers and checks each sample by the kind; the movie's frame image takes its
 * format from the same kind. Nothing here keeps state. The YUV kinds fall to the 32-bit defaults
 * for pitch and format, since their RGB frame is the converted image.
 */
#include "library/movie/win/RzMovieFrameKind.h"

namespace RuZiv {

namespace {

struct SubtypeKind {
  const dshow::GUID* subtype;
  std::int32_t kind;
};

// In the order the renderer compares them.
constexpr SubtypeKind kSubtypes[] = {
    {&dshow::MEDIASUBTYPE_RGB8, kMovieFrameRgb8},     {&dshow::MEDIASUBTYPE_RGB555, kMovieFrameRgb555},
    {&dshow::MEDIASUBTYPE_RGB565, kMovieFrameRgb565}, {&dshow::MEDIASUBTYPE_NV11, kMovieFrameNv11},
    {&dshow::MEDIASUBTYPE_YVYU, kMovieFrameYvyu},     {&dshow::MEDIASUBTYPE_UYVY, kMovieFrameUyvy},
    {&dshow::MEDIASUBTYPE_YUY2, kMovieFrameYuy2},     {&dshow::MEDIASUBTYPE_NV12, kMovieFrameNv12},
    {&dshow::MEDIASUBTYPE_YV12, kMovieFrameYv12},     {&dshow::MEDIASUBTYPE_RGB32, kMovieFrameRgb32},
    {&dshow::MEDIASUBTYPE_RGB24, kMovieFrameRgb24},
};

}  // namespace

std::int32_t MovieFrameKind_FromSubtype(const dshow::GUID& subtype) {
  for (const SubtypeKind& entry : kSubtypes) {
    if (*entry.subtype == subtype) return entry.kind;
  }
  return -1;
}

std::int32_t MovieFrameKind_Pitch(std::int32_t kind, std::int32_t width) {
  switch (kind) {
    case kMovieFrameRgb24:
      // Three bytes a pixel rounded up to four: (width + 1) * 3 equals width * 3 + 3, so width 5
      // gives 18, cut to 16 for 15 bytes of pixels.
      return ((width + 1) * 3) & ~3;
    case kMovieFrameRgb565:
    case kMovieFrameRgb555:
      return (width * 2 + 3) & ~3;
    case kMovieFrameRgb8:
      return (width + 3) & ~3;
    default:
      return width * 4;
  }
}

// Computed in 64 bits so that large sizes do not overflow. A 640 x 480 NV12 sample needs 307200 +
// 2 * 320 * 240 = 460800 bytes.
std::int64_t MovieFrameKind_SampleBytes(std::int32_t kind, std::int32_t width, std::int32_t height) {
  const std::int64_t w = width;
  const std::int64_t h = height;
  switch (kind) {
    case kMovieFrameYv12:
    case kMovieFrameNv12:
      return w * h + 2 * (w / 2) * (h / 2);
    case kMovieFrameYuy2:
    case kMovieFrameUyvy:
    case kMovieFrameYvyu:
      return w * 2 * h;
    case kMovieFrameNv11:
      return w * h + 2 * (w / 4) * h;
    default:
      return std::int64_t{MovieFrameKind_Pitch(kind, width)} * h;
  }
}

void MovieFrameKind_InitFormat(std::int32_t kind, std::int32_t alpha, const std::uint8_t (*palette)[4],
                               ColorFormat* format) {
  switch (kind) {
    case kMovieFrameRgb24:
      ColorFormat_InitRGB8(format);
      return;
    case kMovieFrameRgb32:
      if (alpha != 0) {
        ColorFormat_InitARGB8(format);
      } else {
        ColorFormat_InitXRGB8(format);
      }
      return;
    case kMovieFrameRgb565:
      ColorFormat_InitR5G6B5(format);
      return;
    case kMovieFrameRgb555:
      ColorFormat_InitX1R5G5B5(format);
      return;
    case kMovieFrameRgb8:
      ColorFormat_InitRgb332Palette8(format, 0);
      for (int i = 0; i < kPaletteEntries; ++i) {
        format->palette[i][0] = palette[i][0];
        format->palette[i][1] = palette[i][1];
        format->palette[i][2] = palette[i][2];
        // The fourth byte of a source entry is not used; every palette colour is made opaque.
        format->palette[i][3] = 255;
      }
      return;
    default:
      ColorFormat_InitXRGB8(format);
      return;
  }
}

}  // namespace RuZiv
