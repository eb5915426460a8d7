#pragma once
// Memory images and draw state for the blit tests.

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "library/image/formats/RzPixelBytes.h"
#include "library/image/memimg/RzMemImg.h"
#include "library/image/memimg/RzMemImg_Internal.h"

namespace blit_test {

using RuZiv::MEMIMG;

// A created memory image released at the end of its scope.
struct OwnedMemImg {
  MEMIMG image{};
  OwnedMemImg() = default;
  OwnedMemImg(const OwnedMemImg&) = delete;
  OwnedMemImg& operator=(const OwnedMemImg&) = delete;
  ~OwnedMemImg() { RuZiv::MemImgRelease(&image); }
  MEMIMG* get() { return &image; }
  const MEMIMG* get() const { return &image; }
  MEMIMG* operator->() { return &image; }
};

enum class Form { Direct, Alpha, Palette };

// The image kinds, and the tint that leaves colours as they are.
inline constexpr int k32 = RuZiv::kMemImgKind32;
inline constexpr int k16 = RuZiv::kMemImgKind16;
inline constexpr std::uint32_t kNoTint = 0xFFFFFF;

// A memory image of the kind and form, with the run buffer when asked
// (pitch -1: the default).
inline void Create(OwnedMemImg* image, int kind, Form form, int width, int height, bool runs = false,
                   int pitch = -1, std::uint32_t key = 0) {
  const int result = RuZiv::MemImgCreate(image->get(), width, height, pitch, key, kind,
                                         form == Form::Palette ? 1 : 0, form == Form::Alpha ? 1 : 0,
                                         runs ? 1 : 0, nullptr);
  if (result != 0) throw "memory image not created";
  // A new image's pixels are whatever the heap held: start from zero, so
  // that an image compared whole does not depend on the tests before it.
  const std::size_t bytes = static_cast<std::size_t>(height) * static_cast<std::size_t>(image->get()->shared->pitch);
  std::memset(image->get()->pixels, 0, bytes);
  if (image->get()->premultipliedPixels != nullptr) std::memset(image->get()->premultipliedPixels, 0, bytes);
}

inline int BytesPerPixel(const MEMIMG* image) { return image->shared->format->bytesPerPixel; }

inline std::uint8_t* PixelAt(MEMIMG* image, int x, int y) {
  return image->pixels + std::int64_t{y} * image->shared->pitch + std::int64_t{x} * BytesPerPixel(image);
}

// Every byte of every row of the image (the row's pixels only).
inline std::vector<std::uint8_t> Bytes(const MEMIMG* image) {
  std::vector<std::uint8_t> out;
  const std::size_t row = static_cast<std::size_t>(image->width) * image->shared->format->bytesPerPixel;
  for (int y = 0; y < image->height; ++y) {
    const std::uint8_t* p = image->pixels + std::int64_t{y} * image->shared->pitch;
    out.insert(out.end(), p, p + row);
  }
  return out;
}

inline void SetBytes(MEMIMG* image, const std::vector<std::uint8_t>& bytes) {
  const std::size_t row = static_cast<std::size_t>(image->width) * image->shared->format->bytesPerPixel;
  for (int y = 0; y < image->height; ++y) {
    std::memcpy(image->pixels + std::int64_t{y} * image->shared->pitch, bytes.data() + y * row, row);
  }
}

// Builds the transparency runs from the pixels as a whole-image transfer
// would.
inline void BuildRuns(MEMIMG* image) {
  RuZiv::MemImg_BuildRuns(image);
  image->shared->runsValid = 1;
}

// Saves the rasteriser's draw state and puts it back at the end of the
// test; fills the tables and opens the clip to `clip`.
class DrawStateScope {
 public:
  DrawStateScope() : saved_(std::make_unique<RuZiv::MemImgDrawState>(RuZiv::g_MemImgDrawState)) {
    RuZiv::MemImgInitTables();
    RuZiv::MemImgSetTint(0xFFFFFF);
    RuZiv::MemImgSetBlend(0, 255);
    for (int i = 0; i < 256; ++i) RuZiv::g_MemImgDrawState.blendRamp[i] = static_cast<std::uint8_t>(i);
  }
  ~DrawStateScope() { RuZiv::g_MemImgDrawState = *saved_; }
  DrawStateScope(const DrawStateScope&) = delete;
  DrawStateScope& operator=(const DrawStateScope&) = delete;

 private:
  std::unique_ptr<RuZiv::MemImgDrawState> saved_;
};

inline void SetClip(int left, int top, int right, int bottom) {
  const win32::RECT r{left, top, right, bottom};
  RuZiv::MemImgSetClipRect(&r);
}

}  // namespace blit_test
