/*
 * Maps decoded pixel formats to DirectShow layouts, describes a layout as a media type and packs a
 * picture into one contiguous sample. VideoSampleBytes fixes the size that both the media type and
 * the packed sample use, so its arithmetic and the plane offsets in PackVideoSample must change
 * together. The functions share no state beyond a constant table.
 */
#include "platform/dshow/video_layout.h"

#include <cstring>

namespace dshow {

namespace {

// The first 32 bits of a YUV subtype's GUID are its FourCC, which the bitmap header carries as the
// compression.
constexpr DWORD FourCc(const GUID& subtype) { return subtype.Data1; }

struct FormatEntry {
  AVPixelFormat format;
  VideoLayout layout;
};

// Searched from the top by pixel format. A new row also needs a matching branch in
// VideoSampleBytes and PackVideoSample, where an unknown subtype is treated as YV12.
constexpr FormatEntry kFormats[] = {
    {AV_PIX_FMT_YUV420P, {MEDIASUBTYPE_YV12, 12, FourCc(MEDIASUBTYPE_YV12)}},
    {AV_PIX_FMT_YUVJ420P, {MEDIASUBTYPE_YV12, 12, FourCc(MEDIASUBTYPE_YV12)}},
    {AV_PIX_FMT_NV12, {MEDIASUBTYPE_NV12, 12, FourCc(MEDIASUBTYPE_NV12)}},
    {AV_PIX_FMT_YUYV422, {MEDIASUBTYPE_YUY2, 16, FourCc(MEDIASUBTYPE_YUY2)}},
    {AV_PIX_FMT_UYVY422, {MEDIASUBTYPE_UYVY, 16, FourCc(MEDIASUBTYPE_UYVY)}},
    {AV_PIX_FMT_BGRA, {MEDIASUBTYPE_RGB32, 32, gdi::BI_RGB}},
    {AV_PIX_FMT_BGR0, {MEDIASUBTYPE_RGB32, 32, gdi::BI_RGB}},
    {AV_PIX_FMT_BGR24, {MEDIASUBTYPE_RGB24, 24, gdi::BI_RGB}},
    {AV_PIX_FMT_RGB565LE, {MEDIASUBTYPE_RGB565, 16, gdi::BI_RGB}},
    {AV_PIX_FMT_RGB555LE, {MEDIASUBTYPE_RGB555, 16, gdi::BI_RGB}},
};

bool IsRgb(const GUID& subtype) {
  return subtype == MEDIASUBTYPE_RGB32 || subtype == MEDIASUBTYPE_RGB24 || subtype == MEDIASUBTYPE_RGB565 ||
         subtype == MEDIASUBTYPE_RGB555;
}

// Meant for subtypes that passed IsRgb; whatever is neither RGB32 nor RGB24 counts as two bytes.
int RgbBytesPerPixel(const GUID& subtype) {
  if (subtype == MEDIASUBTYPE_RGB32) return 4;
  if (subtype == MEDIASUBTYPE_RGB24) return 3;
  return 2;
}

// Rounds up to a multiple of four: 5 pixels of RGB24 are 15 bytes, and (15 + 3) with the low two
// bits cleared gives 16.
std::size_t RgbRowBytes(const GUID& subtype, int width) {
  return (static_cast<std::size_t>(width) * RgbBytesPerPixel(subtype) + 3) & ~std::size_t{3};
}

// Goes row by row because the decoder's rows may be padded while the sample's are not. The input
// pitch is signed, so a negative one walks upwards in memory.
void CopyPlane(std::uint8_t* out, std::size_t outPitch, const std::uint8_t* in, int inPitch,
               std::size_t rowBytes, int rows) {
  for (int y = 0; y < rows; ++y) std::memcpy(out + y * outPitch, in + std::ptrdiff_t{y} * inPitch, rowBytes);
}

}  // namespace

// Leaves *layout untouched when it returns false.
bool VideoLayoutFor(AVPixelFormat format, VideoLayout* layout) {
  for (const FormatEntry& entry : kFormats) {
    if (entry.format == format) {
      *layout = entry.layout;
      return true;
    }
  }
  return false;
}

std::size_t VideoSampleBytes(const GUID& subtype, int width, int height) {
  const std::size_t w = static_cast<std::size_t>(width);
  const std::size_t h = static_cast<std::size_t>(height);
  if (IsRgb(subtype)) return RgbRowBytes(subtype, width) * h;
  if (subtype == MEDIASUBTYPE_YUY2 || subtype == MEDIASUBTYPE_UYVY) return w * 2 * h;
  // Planar 4:2:0: 640 x 480 takes 307200 bytes of luma and 2 * 320 * 240 = 153600 of chroma,
  // 460800 in all. Odd sizes round the chroma down, so 5 x 5 takes 25 + 2 * 2 * 2 = 33.
  return w * h + 2 * (w / 2) * (h / 2);
}

HRESULT MakeVideoMediaType(const VideoLayout& layout, int width, int height, REFERENCE_TIME frameTime,
                           AM_MEDIA_TYPE* type) {
  *type = AM_MEDIA_TYPE{};
  type->majortype = MEDIATYPE_Video;
  type->subtype = layout.subtype;
  type->bFixedSizeSamples = 1;
  type->lSampleSize = static_cast<ULONG>(VideoSampleBytes(layout.subtype, width, height));
  type->formattype = FORMAT_VideoInfo;
  type->cbFormat = sizeof(VIDEOINFOHEADER);
  type->pbFormat = static_cast<BYTE*>(win32::CoTaskMemAlloc(type->cbFormat));
  if (type->pbFormat == nullptr) {
    // Keeps the type from claiming a format block it does not have.
    type->cbFormat = 0;
    return win32::E_OUTOFMEMORY;
  }
  VIDEOINFOHEADER info{};
  info.rcSource = {0, 0, width, height};
  info.rcTarget = info.rcSource;
  info.AvgTimePerFrame = frameTime;
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = layout.bitCount;
  info.bmiHeader.biCompression = layout.compression;
  info.bmiHeader.biSizeImage = type->lSampleSize;
  std::memcpy(type->pbFormat, &info, sizeof(info));
  return win32::S_OK;
}

// The subtype must be the one VideoLayoutFor gives for the frame's pixel format, since the planes
// are read on that assumption. Row padding stays zero from the vector's construction.
std::vector<BYTE> PackVideoSample(const GUID& subtype, const AVFrame& frame) {
  const int width = frame.width;
  const int height = frame.height;
  std::vector<BYTE> sample(VideoSampleBytes(subtype, width, height));
  std::uint8_t* out = sample.data();
  const std::size_t w = static_cast<std::size_t>(width);
  if (IsRgb(subtype)) {
    // Bottom-up: the picture's top row is the sample's last.
    const std::size_t pitch = RgbRowBytes(subtype, width);
    const std::size_t rowBytes = w * RgbBytesPerPixel(subtype);
    for (int y = 0; y < height; ++y) {
      std::memcpy(out + (height - 1 - y) * pitch, frame.data[0] + std::ptrdiff_t{y} * frame.linesize[0],
                  rowBytes);
    }
  } else if (subtype == MEDIASUBTYPE_YUY2 || subtype == MEDIASUBTYPE_UYVY) {
    CopyPlane(out, w * 2, frame.data[0], frame.linesize[0], w * 2, height);
  } else if (subtype == MEDIASUBTYPE_NV12) {
    CopyPlane(out, w, frame.data[0], frame.linesize[0], w, height);
    // NV12 keeps U and V interleaved in one plane, so a chroma row is w / 2 pairs of bytes.
    CopyPlane(out + w * height, 2 * (w / 2), frame.data[1], frame.linesize[1], 2 * (w / 2), height / 2);
  } else {
    // YV12: Y, then V, then U.
    const std::size_t quarter = (w / 2) * static_cast<std::size_t>(height / 2);
    CopyPlane(out, w, frame.data[0], frame.linesize[0], w, height);
    CopyPlane(out + w * height, w / 2, frame.data[2], frame.linesize[2], w / 2, height / 2);
    CopyPlane(out + w * height + quarter, w / 2, frame.data[1], frame.linesize[1], w / 2, height / 2);
  }
  return sample;
}

}  // namespace dshow
