#pragma once
// The frame layouts the movie renderer filter accepts, numbered by kind:
// the DirectShow subtype of each, the row pitch of the filter's RGB frame,
// the bytes one sample of it must hold, and the colour format the movie's
// frame image gets for it.

#include <cstdint>

#include "library/image/formats/RzColorFormat.h"
#include "platform/dshow/dshow.h"

namespace RuZiv {

enum MovieFrameKind : std::int32_t {
  kMovieFrameRgb24 = 0,
  kMovieFrameRgb32 = 1,
  kMovieFrameYv12 = 2,
  kMovieFrameNv12 = 3,
  kMovieFrameYuy2 = 4,
  kMovieFrameUyvy = 5,
  kMovieFrameYvyu = 6,
  kMovieFrameNv11 = 7,
  kMovieFrameRgb565 = 8,
  kMovieFrameRgb555 = 9,
  kMovieFrameRgb8 = 10,
};

inline bool MovieFrameKind_IsYuv(std::int32_t kind) {
  return kind >= kMovieFrameYv12 && kind <= kMovieFrameNv11;
}

// The kind of a video subtype, or -1 when the renderer takes none.
std::int32_t MovieFrameKind_FromSubtype(const dshow::GUID& subtype);
// Bytes per row of the filter's RGB frame (for the YUV kinds, of the
// 32-bit converted image).
std::int32_t MovieFrameKind_Pitch(std::int32_t kind, std::int32_t width);
// Bytes a sample of width x height must hold: rows of the pitch for the
// RGB kinds, the packed planes for the YUV kinds.
std::int64_t MovieFrameKind_SampleBytes(std::int32_t kind, std::int32_t width, std::int32_t height);
// The frame image's format: palette entries (blue, green, red) from
// `palette` with alpha 255 for kind 10; A8R8G8B8 for kind 1 with `alpha`.
void MovieFrameKind_InitFormat(std::int32_t kind, std::int32_t alpha, const std::uint8_t (*palette)[4],
                               ColorFormat* format);

}  // namespace RuZiv
