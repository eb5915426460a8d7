#pragma once
// The video-info media types a connection offers the movie renderer filter,
// and the filter with its own reference, connected and fed samples as a
// filter graph's streaming thread feeds it.

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "library/movie/win/RzMovieFrameRenderer.h"
#include "platform/dshow/base_classes.h"
#include "platform/dshow/dshow.h"

namespace movie_test {

// A video-info media type; for RGB8 the colour table follows the header.
struct MediaType {
  dshow::AM_MEDIA_TYPE type{};
  std::vector<dshow::BYTE> format;

  MediaType(const dshow::GUID& subtype, int width, int height,
            const dshow::GUID& major = dshow::MEDIATYPE_Video,
            const dshow::GUID& formatType = dshow::FORMAT_VideoInfo, std::size_t extra = 0) {
    dshow::VIDEOINFOHEADER info{};
    info.bmiHeader.biSize = sizeof(dshow::BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    format.resize(sizeof(info) + extra);
    std::memcpy(format.data(), &info, sizeof(info));
    type.majortype = major;
    type.subtype = subtype;
    type.formattype = formatType;
    type.cbFormat = static_cast<dshow::ULONG>(format.size());
    type.pbFormat = format.data();
  }
};

// The filter with its own reference, released at the end.
struct Renderer {
  RuZiv::MovieFrameRenderer* filter = RuZiv::MovieFrameRenderer_Create(nullptr, nullptr);
  Renderer() = default;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;
  ~Renderer() { filter->Release(); }
  RuZiv::MovieFrameRenderer* operator->() const { return filter; }

  // Checks and sets the type, as a connection does.
  void Connect(const MediaType& media) {
    ASSERT_EQ(filter->CheckMediaType(&media.type), win32::S_OK);
    ASSERT_EQ(filter->SetMediaType(&media.type), win32::S_OK);
  }
  dshow::HRESULT Render(std::vector<dshow::BYTE> bytes) {
    auto* sample = new dshow::MediaSample(std::move(bytes));
    const dshow::HRESULT result = filter->DoRenderSample(sample);
    sample->Release();
    return result;
  }
  std::vector<std::uint8_t> Frame() const {
    return {filter->FrameBuffer, filter->FrameBuffer + filter->FramePitch * filter->FrameHeight};
  }
};

}  // namespace movie_test
