#pragma once
// MovieFrameRenderer: the layer's own renderer filter, the last filter of a
// movie's filter graph. The graph's streaming thread hands it each decoded
// picture at its time; the filter keeps the newest as an RGB frame (YUV
// pictures converted to 32 bits) and, for YUV streams on a device whose
// shaders turn planes into colour (Movie_PlanesOnDevice, asked at each
// connection), also as a luma plane and an interleaved U, V plane; the RGB
// frame is then made from the first picture only. The main thread takes
// the newest frame at each movie update (RzMovieFrameHandOver).
//
// Every field below `Lock` is shared by the streaming thread (the writer),
// the opening thread (media-type changes) and the main thread (the
// hand-over): each of them holds Lock while it reads or writes them, so a
// frame is never read half written nor from a buffer a media-type change
// has freed.

#include <cstdint>
#include <mutex>

#include "library/image/base/RzBaseImage.h"
#include "platform/dshow/base_video_renderer.h"

namespace RuZiv {

inline constexpr dshow::GUID kMovieFrameRendererClassId = {
    0x71771540, 0x2017, 0x11cf, {0xae, 0x26, 0x00, 0x20, 0xaf, 0xd7, 0x97, 0x67}};

class MovieFrameRenderer final : public dshow::BaseVideoRenderer {
 public:
  MovieFrameRenderer() = default;

  // S_OK, E_POINTER, E_INVALIDARG (not a video-info format) or E_FAIL (not
  // video, a subtype not taken, or a picture without size).
  dshow::HRESULT CheckMediaType(const dshow::AM_MEDIA_TYPE* type) override;
  dshow::HRESULT SetMediaType(const dshow::AM_MEDIA_TYPE* type) override;
  // S_OK; E_POINTER without a sample; E_INVALIDARG for a sample shorter
  // than the connected layout, which is then dropped.
  dshow::HRESULT DoRenderSample(dshow::IMediaSample* sample) override;

  std::mutex Lock;
  std::int32_t MediaTypeSet = 0;
  std::int32_t NoPlaneSplit = 0;
  std::int32_t RgbMadeOnce = 0;
  std::int32_t ConvertToRgb = 0;
  BaseImage* ConvertImage = nullptr;
  std::int32_t FrameKind = 0;
  std::uint8_t Palette[256][4] = {};
  std::uint8_t* FrameBuffer = nullptr;
  std::uint8_t* PlaneBuffer = nullptr;
  std::uint8_t* ChromaPlane = nullptr;
  std::int32_t FrameReady = 0;
  std::int32_t BottomUp = 0;
  std::int32_t FrameWidth = 0;
  std::int32_t FrameHeight = 0;
  std::int32_t FramePitch = 0;
  std::int32_t LumaWidth = 0;
  std::int32_t LumaHeight = 0;
  std::int32_t LumaPitch = 0;
  std::int32_t ChromaWidth = 0;
  std::int32_t ChromaHeight = 0;
  std::int32_t ChromaPitch = 0;

 private:
  ~MovieFrameRenderer() override;
  // With Lock held.
  void AllocateBuffers();
  void FreeBuffers();
  void DestroyConvertImage();
  void WriteRgb(const std::uint8_t* data);
  void SplitPlanes(const std::uint8_t* data);
};

// A new renderer with one reference (the caller's), or null when memory
// runs out; `result` gets S_OK or E_OUTOFMEMORY. `outer` must be null.
MovieFrameRenderer* MovieFrameRenderer_Create(dshow::IUnknown* outer, dshow::HRESULT* result);

}  // namespace RuZiv
