#pragma once
// Opening the tests' Theora movies from memory, and the expected picture
// of a frame: libtheora's decode converted pixel by pixel straight from the
// conversion's definition.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "library/file/streams/RzMemoryStream.h"
#include "library/image/base/RzBaseImage.h"
#include "library/movie/theora/RzTheoraDecoder.h"
#include "tests/library/movie/support/theora_files.h"
#include "tests/support/deadline.h"

namespace movie_test {

// Chroma planes of another size than half the luma both ways: per pixel in
// single precision, each value truncated toward zero, the chroma sample at
// the pixel's position scaled to the chroma plane.
inline std::vector<std::uint8_t> ExpectedPixelsPerPixel(const YuvPicture& picture) {
  auto clamp = [](float value) {
    int v = static_cast<int>(value);
    return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
  };
  std::vector<std::uint8_t> out;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      float luma =
          1.164f * static_cast<float>(picture.y[static_cast<std::size_t>(y * picture.width + x)] - 16);
      int cx = x * picture.chromaWidth / picture.width;
      int cy = y * picture.chromaHeight / picture.height;
      std::size_t c = static_cast<std::size_t>(cy * picture.chromaWidth + cx);
      float u = static_cast<float>(picture.u[c] - 128);
      float v = static_cast<float>(picture.v[c] - 128);
      out.push_back(clamp(luma + 2.018f * u));
      out.push_back(clamp(luma - 0.391f * u - 0.813f * v));
      out.push_back(clamp(luma + 1.596f * v));
      out.push_back(255);
    }
  }
  return out;
}

// BT.601 studio range in 14-bit fixed point, as B, G, R, 255 per pixel.
inline std::vector<std::uint8_t> ExpectedPixels(const YuvPicture& picture) {
  if (picture.chromaWidth * 2 != picture.width || picture.chromaHeight * 2 != picture.height) {
    return ExpectedPixelsPerPixel(picture);
  }
  auto clamp = [](int value) { return static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value); };
  std::vector<std::uint8_t> out;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      int luma = 19070 * (picture.y[static_cast<std::size_t>(y * picture.width + x)] - 16);
      std::size_t c = static_cast<std::size_t>((y / 2) * picture.chromaWidth + x / 2);
      int u = picture.u[c] - 128;
      int v = picture.v[c] - 128;
      out.push_back(clamp((luma + 33062 * u) >> 14));
      out.push_back(clamp((luma - 6406 * u - 13320 * v) >> 14));
      out.push_back(clamp((luma + 26148 * v) >> 14));
      out.push_back(255);
    }
  }
  return out;
}

inline std::vector<std::uint8_t> ImagePixels(const RuZiv::BaseImage& image, int width, int height) {
  std::vector<std::uint8_t> out;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = image.pixels + static_cast<std::size_t>(y) * image.pitch;
    out.insert(out.end(), row, row + static_cast<std::size_t>(width) * 4);
  }
  return out;
}

// A memory stream that can be cut short while a movie plays: reads past
// `limit` give nothing and report the end.
struct CutStream {
  RuZiv::MemoryStream* inner = nullptr;
  std::int64_t limit = INT64_MAX;
};

inline RuZiv::StreamFuncs CutStreamFuncs() {
  RuZiv::StreamFuncs funcs{};
  funcs.tell = [](void* s) { return RuZiv::MemoryStream_Tell(static_cast<CutStream*>(s)->inner); };
  funcs.seek = [](void* s, std::int64_t offset, int origin) {
    return RuZiv::MemoryStream_Seek(static_cast<CutStream*>(s)->inner, offset, origin);
  };
  funcs.read = [](void* buffer, std::size_t size, std::size_t count, void* s) -> std::size_t {
    auto* stream = static_cast<CutStream*>(s);
    std::int64_t left = stream->limit - RuZiv::MemoryStream_Tell(stream->inner);
    if (left <= 0) return 0;
    if (static_cast<std::int64_t>(size * count) > left) count = static_cast<std::size_t>(left) / size;
    return RuZiv::MemoryStream_Read(buffer, size, count, stream->inner);
  };
  funcs.eof = [](void* s) {
    auto* stream = static_cast<CutStream*>(s);
    return RuZiv::MemoryStream_Tell(stream->inner) >= stream->limit || RuZiv::MemoryStream_Eof(stream->inner)
               ? 1
               : 0;
  };
  funcs.idleCheck = [](void*) { return 1; };
  funcs.close = [](void*) { return 0; };
  return funcs;
}

class TheoraMovieTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RuZiv::BaseImage_Initialize(); }

  void TearDown() override {
    if (decoder_ != nullptr) RuZiv::Theora_Close(decoder_);
    if (stream_.inner != nullptr) RuZiv::MemoryStream_Close(stream_.inner);
  }

  RuZiv::TheoraDecoder* Open(const std::vector<std::uint8_t>& file, int stockSize = 20) {
    file_ = file;
    stream_.inner = RuZiv::MemoryStream_Open(file_.data(), static_cast<std::int32_t>(file_.size()));
    funcs_ = CutStreamFuncs();
    decoder_ = RuZiv::Theora_Open(&funcs_, &stream_, stockSize, 1, 0);
    return decoder_;
  }

  // The frame on screen, fetched, against libtheora's picture of `dataFrame`.
  void ExpectCurrentPicture(const std::vector<YuvPicture>& reference, int dataFrame) {
    SCOPED_TRACE(::testing::Message() << "data frame " << dataFrame);
    ASSERT_EQ(decoder_->CurrentDataFrame, dataFrame);
    // A frame already converted is not fetched again.
    if (decoder_->ImageCurrent == 0) {
      ASSERT_EQ(RuZiv::Theora_FetchFrame(decoder_, 1, 0, 0, 0), 1);
    }
    const YuvPicture& picture = reference[static_cast<std::size_t>(dataFrame)];
    EXPECT_EQ(ImagePixels(decoder_->FrameImage, picture.width, picture.height), ExpectedPixels(picture));
  }

  // The first time frame showing `dataFrame`.
  int TimeFrameOf(int dataFrame) const {
    for (int f = 0; f < decoder_->TimeFrameCount; ++f) {
      if (decoder_->TimeToDataFrame[f] == dataFrame) return f;
    }
    return -1;
  }

  RuZiv::TheoraThreadState State() {
    RuZiv::SysLock_Enter(&decoder_->Lock, __FILE__, __LINE__);
    RuZiv::TheoraThreadState state = decoder_->ThreadState;
    RuZiv::SysLock_Leave(&decoder_->Lock);
    return state;
  }

  // Read under the lock: the thread writes it too, a seek's end among others.
  int EndOfData() {
    RuZiv::SysLock_Enter(&decoder_->Lock, __FILE__, __LINE__);
    int ended = decoder_->EndOfData;
    RuZiv::SysLock_Leave(&decoder_->Lock);
    return ended;
  }

  // The data frames in the stock, in ascending order.
  std::vector<int> Stocked() {
    std::vector<int> frames;
    RuZiv::SysLock_Enter(&decoder_->Lock, __FILE__, __LINE__);
    for (int i = 0; i < decoder_->StockSize; ++i) {
      if (decoder_->Stock[i].used != 0) frames.push_back(decoder_->Stock[i].dataFrame);
    }
    RuZiv::SysLock_Leave(&decoder_->Lock);
    std::sort(frames.begin(), frames.end());
    return frames;
  }

  // Until the thread idles with `frames` in the stock; false (the stock
  // printed) when that never happens.
  ::testing::AssertionResult SettlesWith(const std::vector<int>& frames) {
    if (test_support::SpinUntil(
            [&] { return State() == RuZiv::TheoraThreadState::Idle && Stocked() == frames; })) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "stock " << ::testing::PrintToString(Stocked());
  }

  bool WaitIdle() {
    return test_support::SpinUntil([&] { return State() == RuZiv::TheoraThreadState::Idle; });
  }

  std::vector<std::uint8_t> file_;
  CutStream stream_;
  RuZiv::StreamFuncs funcs_{};
  RuZiv::TheoraDecoder* decoder_ = nullptr;
};

}  // namespace movie_test
