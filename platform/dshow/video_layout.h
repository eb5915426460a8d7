#pragma once
// How the movie source hands decoded pictures downstream: FFmpeg's pixel
// formats that have a DirectShow video subtype, the media type that
// describes them, and the packing of a decoded picture into a sample of
// that subtype (planes and rows tightly packed; RGB rows bottom-up with
// rows padded to four bytes, as a positive bitmap height says).

#include <cstdint>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include "platform/dshow/dshow.h"

namespace dshow {

struct VideoLayout {
  GUID subtype;
  WORD bitCount;
  DWORD compression;
};

// The layout for decoded pictures of `format`; false when none fits.
bool VideoLayoutFor(AVPixelFormat format, VideoLayout* layout);
// Bytes of one packed sample of `width` x `height`.
std::size_t VideoSampleBytes(const GUID& subtype, int width, int height);
// A media type (format block from CoTaskMemAlloc) for the layout.
HRESULT MakeVideoMediaType(const VideoLayout& layout, int width, int height, REFERENCE_TIME frameTime,
                           AM_MEDIA_TYPE* type);
// The picture packed as one sample of the subtype.
std::vector<BYTE> PackVideoSample(const GUID& subtype, const AVFrame& frame);

}  // namespace dshow
