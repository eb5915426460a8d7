/*
 * Receives decoded pictures from the filter graph and keeps the newest one in buffers the movie
 * update copies from. CheckMediaType must accept a type before SetMediaType gets it: the first
 * stores the kind and bounds the size, the second derives pitches, planes and flags from them and
 * makes the buffers. DoRenderSample then fills those buffers and raises FrameReady, which the
 * hand-over clears when it looks for a frame. The buffer helpers take no lock themselves and count
 * on their caller holding it.
 */
#include "library/movie/win/RzMovieFrameRenderer.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "library/image/convert/RzMovieFrame.h"
#include "library/movie/RzMovieGraphics.h"
#include "library/movie/win/RzMovieFrameKind.h"

namespace RuZiv {

namespace {

using YuvToRgb = int (*)(const std::uint8_t*, int, int, BaseImage*);
using SplitYuv = int (*)(const std::uint8_t*, int, int, std::uint8_t*, std::uint8_t*);

// Indexed by kind - 2.
constexpr YuvToRgb kYuvToRgb[] = {&MovieFrame_YuvToRgbKind2, &MovieFrame_YuvToRgbKind3,
                                  &MovieFrame_YuvToRgbKind4, &MovieFrame_YuvToRgbKind5,
                                  &MovieFrame_YuvToRgbKind6, &MovieFrame_YuvToRgbKind7};
// In the same order as the table above, so NV11, kind 7, is entry 5 in both. The last two
// arguments receive the luma and the chroma plane.
constexpr SplitYuv kSplitYuv[] = {&MovieFrame_SplitYuvKind2, &MovieFrame_SplitYuvKind3,
                                  &MovieFrame_SplitYuvKind4, &MovieFrame_SplitYuvKind5,
                                  &MovieFrame_SplitYuvKind6, &MovieFrame_SplitYuvKind7};

// The bitmap header of a video-info format block that is long enough.
bool ReadVideoInfo(const dshow::AM_MEDIA_TYPE* type, dshow::VIDEOINFOHEADER* info) {
  // The block must hold the whole header before it is copied; when it does not, info stays as the
  // caller set it.
  if (type->pbFormat == nullptr || type->cbFormat < sizeof(dshow::VIDEOINFOHEADER)) return false;
  std::memcpy(info, type->pbFormat, sizeof(*info));
  return true;
}

}  // namespace

// Aggregation is refused: a non-null outer gives null and E_INVALIDARG. The nothrow form turns a
// lack of memory into null instead of an exception, and result may be null when the caller needs
// just the pointer.
MovieFrameRenderer* MovieFrameRenderer_Create(dshow::IUnknown* outer, dshow::HRESULT* result) {
  MovieFrameRenderer* renderer = outer == nullptr ? new (std::nothrow) MovieFrameRenderer() : nullptr;
  if (result != nullptr) {
    if (outer != nullptr) {
      *result = win32::E_INVALIDARG;
    } else {
      *result = renderer != nullptr ? win32::S_OK : win32::E_OUTOFMEMORY;
    }
  }
  return renderer;
}

MovieFrameRenderer::~MovieFrameRenderer() {
  // The guard is a local, so it lets go of Lock before the member itself is destroyed.
  std::lock_guard<std::mutex> lock(Lock);
  FreeBuffers();
  DestroyConvertImage();
}

// The format is tested before the major type, so a type that is neither video-info nor video
// answers E_INVALIDARG, not E_FAIL.
dshow::HRESULT MovieFrameRenderer::CheckMediaType(const dshow::AM_MEDIA_TYPE* type) {
  if (type == nullptr) return win32::E_POINTER;
  if (type->formattype != dshow::FORMAT_VideoInfo) return win32::E_INVALIDARG;
  if (type->majortype != dshow::MEDIATYPE_Video) return win32::E_FAIL;
  const std::int32_t kind = MovieFrameKind_FromSubtype(type->subtype);
  if (kind < 0) return win32::E_FAIL;
  // A picture without size (or too large for an image) would leave the
  // movie nothing to show and every later size computation dividing or
  // overflowing.
  dshow::VIDEOINFOHEADER info{};
  if (!ReadVideoInfo(type, &info)) return win32::E_FAIL;
  const std::int64_t width = info.bmiHeader.biWidth;
  // Widened before the sign is turned, because the negation of the smallest 32-bit height does not
  // fit in 32 bits.
  const std::int64_t height = info.bmiHeader.biHeight < 0 ? -std::int64_t{info.bmiHeader.biHeight}
                                                          : std::int64_t{info.bmiHeader.biHeight};
  // The width bound stands before the pitch call on purpose: with width at most INT_MAX / 4,
  // neither width * 4 nor (width + 1) * 3 overflows there.
  if (width <= 0 || height <= 0 || width > INT_MAX / 4 || height > INT_MAX ||
      !ImageBytesFit(MovieFrameKind_Pitch(kind, static_cast<std::int32_t>(width)), height))
    return win32::E_FAIL;
  std::lock_guard<std::mutex> lock(Lock);
  // Kept for SetMediaType, which reads the kind from this field and not from the type it is given.
  FrameKind = kind;
  return win32::S_OK;
}

// The size is not checked again here; the negation of the height and the pitch below rely on the
// bounds of CheckMediaType.
dshow::HRESULT MovieFrameRenderer::SetMediaType(const dshow::AM_MEDIA_TYPE* type) {
  dshow::VIDEOINFOHEADER info{};
  if (type == nullptr || !ReadVideoInfo(type, &info)) return win32::E_POINTER;
  std::lock_guard<std::mutex> lock(Lock);
  FrameWidth = info.bmiHeader.biWidth;
  // A positive height in a bitmap header means the bottom row comes first, a negative one the top
  // row. WriteRgb turns the rows over by this flag.
  if (info.bmiHeader.biHeight >= 0) {
    BottomUp = 1;
    FrameHeight = info.bmiHeader.biHeight;
  } else {
    BottomUp = 0;
    FrameHeight = -info.bmiHeader.biHeight;
  }
  // The old image has the old size, and AllocateBuffers makes a new one only where the pointer is
  // null.
  DestroyConvertImage();
  FramePitch = MovieFrameKind_Pitch(FrameKind, FrameWidth);
  if (MovieFrameKind_IsYuv(FrameKind)) {
    // YUV pictures are stored top row first whatever the sign of the height, so the flag set above
    // is overruled.
    BottomUp = 0;
    ConvertToRgb = 1;
    NoPlaneSplit = Movie_PlanesOnDevice() ? 0 : 1;
    LumaWidth = FrameWidth;
    LumaHeight = FrameHeight;
    LumaPitch = FrameWidth;
    // For 640 x 480, NV12 has 320 x 240 chroma samples, YUY2 320 x 480 and NV11 160 x 480. Each
    // sample is a U, V pair, hence the pitch of two bytes per sample.
    ChromaWidth = FrameKind == kMovieFrameNv11 ? FrameWidth / 4 : FrameWidth / 2;
    ChromaHeight =
        FrameKind == kMovieFrameYv12 || FrameKind == kMovieFrameNv12 ? FrameHeight / 2 : FrameHeight;
    ChromaPitch = 2 * ChromaWidth;
  } else {
    ConvertToRgb = 0;
  }
  if (FrameKind == kMovieFrameRgb8) {
    const std::size_t table = sizeof(dshow::VIDEOINFOHEADER) + sizeof(Palette);
    // All 256 entries must be present after the header; with a shorter block the whole table
    // becomes zero.
    if (type->cbFormat >= table) {
      std::memcpy(Palette, type->pbFormat + sizeof(dshow::VIDEOINFOHEADER), sizeof(Palette));
    } else {
      std::memset(Palette, 0, sizeof(Palette));
    }
  }
  FreeBuffers();
  // Marked set first, so that the buffers exist from the connection on.
  MediaTypeSet = 1;
  AllocateBuffers();
  // The new buffers are zero-filled, so a frame left marked from the old type would be handed over
  // blank.
  FrameReady = 0;
  return win32::S_OK;
}

// Makes just what is missing, so a buffer that could not be allocated is tried again at the next
// sample. A failure leaves its pointer null, which the writers test.
void MovieFrameRenderer::AllocateBuffers() {
  if (MediaTypeSet == 0) return;
  if (ConvertToRgb != 0 && ConvertImage == nullptr) {
    auto* image = static_cast<BaseImage*>(std::calloc(1, sizeof(BaseImage)));
    if (image != nullptr && BaseImage_CreateXRGB8(FrameWidth, FrameHeight, image) == 0) {
      ConvertImage = image;
    } else {
      std::free(image);
    }
  }
  if (FrameBuffer == nullptr) {
    FrameBuffer = static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(FramePitch), FrameHeight));
  }
  if (PlaneBuffer == nullptr && NoPlaneSplit == 0 && MovieFrameKind_IsYuv(FrameKind)) {
    const std::size_t luma = static_cast<std::size_t>(LumaPitch) * LumaHeight;
    // Both planes share one block, chroma right behind luma: at 640 x 480 NV12 it starts at byte
    // 307200. ChromaPlane is therefore not freed on its own.
    PlaneBuffer = static_cast<std::uint8_t*>(
        std::calloc(luma + static_cast<std::size_t>(ChromaPitch) * ChromaHeight, 1));
    ChromaPlane = PlaneBuffer != nullptr ? PlaneBuffer + luma : nullptr;
  }
}

void MovieFrameRenderer::FreeBuffers() {
  std::free(FrameBuffer);
  FrameBuffer = nullptr;
  std::free(PlaneBuffer);
  PlaneBuffer = nullptr;
  ChromaPlane = nullptr;
}

void MovieFrameRenderer::DestroyConvertImage() {
  if (ConvertImage == nullptr) return;
  // The release gives up what the image holds; the structure came from calloc and is freed
  // separately.
  BaseImage_Release(ConvertImage);
  std::free(ConvertImage);
  ConvertImage = nullptr;
}

dshow::HRESULT MovieFrameRenderer::DoRenderSample(dshow::IMediaSample* sample) {
  if (sample == nullptr) return win32::E_POINTER;
  dshow::BYTE* data = nullptr;
  if (sample->GetPointer(&data) != win32::S_OK || data == nullptr) return win32::E_POINTER;
  std::lock_guard<std::mutex> lock(Lock);
  if (MediaTypeSet == 0) return win32::E_INVALIDARG;
  // The picture is read as packed rows of the connected layout: a shorter
  // sample would be read past its end.
  if (sample->GetActualDataLength() < MovieFrameKind_SampleBytes(FrameKind, FrameWidth, FrameHeight))
    return win32::E_INVALIDARG;
  AllocateBuffers();
  // Without planes every sample becomes RGB. With planes this runs just until one RGB frame has
  // been made, and the split below carries the later pictures.
  if (FrameBuffer != nullptr && (PlaneBuffer == nullptr || RgbMadeOnce == 0)) WriteRgb(data);
  if (PlaneBuffer != nullptr) SplitPlanes(data);
  return win32::S_OK;
}

void MovieFrameRenderer::WriteRgb(const std::uint8_t* data) {
  const std::uint8_t* source = data;
  if (ConvertToRgb != 0) {
    // Leaves before RgbMadeOnce is set, so the next sample tries the conversion again.
    if (ConvertImage == nullptr) return;
    kYuvToRgb[FrameKind - kMovieFrameYv12](data, FrameWidth, FrameHeight, ConvertImage);
    source = ConvertImage->pixels;
  }
  RgbMadeOnce = 1;
  const std::size_t pitch = static_cast<std::size_t>(FramePitch);
  if (BottomUp != 0) {
    for (int row = 0; row < FrameHeight; ++row) {
      // With 480 rows, source row 0 goes to row 479 and row 479 to row 0.
      std::memcpy(FrameBuffer + (FrameHeight - 1 - row) * pitch, source + row * pitch, pitch);
    }
  } else {
    std::memcpy(FrameBuffer, source, pitch * FrameHeight);
  }
  FrameReady = 1;
}

void MovieFrameRenderer::SplitPlanes(const std::uint8_t* data) {
  // Both planes are written under the caller's lock before FrameReady is raised, so the hand-over
  // sees them as a pair.
  kSplitYuv[FrameKind - kMovieFrameYv12](data, LumaWidth, LumaHeight, PlaneBuffer, ChromaPlane);
  FrameReady = 1;
}

}  // namespace RuZiv
