#pragma once
// Running one decoder over a fixture file, and reading pixels back as
// 0xAARRGGBB whatever the image's format.

#include <cstdint>
#include <string>

#include "library/core/log/RzLog.h"
#include "library/file/streams/RzMemoryStream.h"
#include "library/file/streams/RzStream.h"
#include "library/image/loading/RzImageDecoder.h"
#include "tests/library/image/files/image_files.h"
#include "tests/library/image/image_test_support.h"

namespace image_test {

// Bytes of no format, from the tests' random generator.
inline image_files::Bytes RandomBytes(std::size_t count) {
  image_files::Bytes bytes(count);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(RandomBits(8));
  return bytes;
}

// The decoder's result on the bytes; the image is the caller's to release.
inline int DecodeWith(RuZiv::ImageDecoder decoder, const image_files::Bytes& bytes, RuZiv::BaseImage* image,
                      int headerOnly = 0) {
  RuZiv::MemoryStream* memory =
      RuZiv::MemoryStream_Open(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  RuZiv::ImageReadStream stream{*RuZiv::Stream_GetMemoryFuncs(), memory};
  *image = RuZiv::BaseImage{};
  const int result = decoder(&stream, image, headerOnly);
  RuZiv::MemoryStream_Close(memory);
  return result;
}

// The stored pixel value (1 to 4 bytes, little-endian).
inline std::uint32_t StoredPixel(const RuZiv::BaseImage* image, int x, int y) {
  return Read(image->pixels + y * image->pitch + x * image->format.bytesPerPixel,
              image->format.bytesPerPixel);
}

// 0xAARRGGBB through the format's own description (palette images through
// their palette; a format without alpha reads alpha 0).
inline std::uint32_t Argb(RuZiv::BaseImage* image, int x, int y) {
  int r = 0, g = 0, b = 0, a = 0;
  RuZiv::BaseImage_GetPixel(image, x, y, &r, &g, &b, &a);
  return static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(r) << 16 |
         static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
}

// Whether the log gained a line naming the damaged format since `before`.
inline bool LoggedDamage(std::size_t before, const char* formatName) {
  const std::u16string text = RuZiv::Log_GetMemoryText();
  if (text.size() <= before) return false;
  const std::u16string added = text.substr(before);
  const std::string name(formatName);
  return added.find(std::u16string(name.begin(), name.end())) != std::u16string::npos;
}

}  // namespace image_test
