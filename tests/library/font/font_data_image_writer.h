#pragma once
// The test tool that writes font data images ("FNTF"): a face, a metrics
// block, glyphs with their bitmaps (stored plain or as LZ blocks) and
// kerning pairs, laid out field by field as the reader expects them, so
// that tests need no binary fixtures.

#include <cstdint>
#include <string>
#include <vector>

namespace font_test {

using Bytes = std::vector<std::uint8_t>;

struct DataGlyph {
  std::uint32_t code;
  int xOffset;
  int yOffset;
  int advance;
  int width;
  int height;
  int pitch;
  Bytes bits;  // pitch x height bytes, top row first
  bool packed;
};

struct DataKerningPair {
  std::uint32_t first;
  std::uint32_t second;
  std::int32_t amount;
};

struct DataImageSpec {
  int version = 1;
  std::u16string face = u"TestFace";
  int thickness = 4;
  int size = 16;
  int height = 18;
  int leadingAllowance = 0;
  int widest = 16;
  int charset = 1;
  int charsetCodePage = 0xFFFF;
  int ascent = 15;
  int bitmapFormat = 0;  // 0: 1 bit, 1: 4 bits, 2: 8 bits
  std::vector<DataGlyph> glyphs;
  std::vector<DataKerningPair> kerning;  // version 1 only
  // Written into the header as they are; 0 takes what the glyphs need.
  std::uint32_t extraCount = 0;
  std::uint32_t decodeBufferSize = 0;
};

// Where the glyph records start in the unpacked info block, and the size
// of one record: tests that damage an image find the fields from these.
inline constexpr int kInfoGlyphRecordsV1 = 388;
inline constexpr int kGlyphRecordBytes = 32;

Bytes WriteFontDataImage(const DataImageSpec& spec);
// The unpacked info block of an image written above.
Bytes InfoBlockOf(const DataImageSpec& spec);
// An image with its info block replaced (packed again).
Bytes WithInfoBlock(const Bytes& image, const Bytes& info);

}  // namespace font_test
