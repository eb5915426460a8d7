#pragma once
// Font data images ("FNTF"): a prepared block carrying a face name, the
// metrics block and ready-made glyph bitmaps, so that a font needs no GDI
// font. All numbers little-endian.
//
//   header (24 bytes): "FNTF", version u16 (0 or 1), reserved u16, bitmap
//     area offset u32, decode buffer size u32, glyph count u32, count of
//     glyphs at U+10000 and above u32; then the info block as one LZ block.
//   info block, unpacked: face (256 bytes UTF-16), metrics block (64 bytes;
//     20 in version 0), bitmap format u8 (0: 1 bit, 1: 4 bits, 2: 8 bits),
//     67 reserved bytes, 32-byte glyph records, 16-byte kerning pairs
//     (version 1 only).
//   glyph record: code u32, packed flag u8, reserved u8, x offset i16,
//     y offset i16, advance i16, width u16, height u16, bitmap offset u32
//     (from the bitmap area), pitch u32, 8 reserved bytes.
//
// The image is outside input: every offset and size is checked against
// the image and the header's sizes when the font is made, and a damaged
// image makes no font.

#include <cstdint>
#include <cstring>

#include "library/font/RzFontTypes.h"

namespace RuZiv {

inline constexpr int kFontDataHeaderSize = 24;
inline constexpr int kFontDataFaceBytes = 256;
inline constexpr int kFontDataMetricsBytes = 64;
inline constexpr int kFontDataMetricsBytesV0 = 20;
// Where the version-1 layout puts the bitmap format and the glyph records,
// counted from the header's start.
inline constexpr int kFontDataFormatOffset = kFontDataHeaderSize + kFontDataFaceBytes + kFontDataMetricsBytes;
inline constexpr int kFontDataGlyphTableOffset = kFontDataFormatOffset + 68;
inline constexpr int kFontDataGlyphRecordSize = 32;
inline constexpr int kFontDataKerningPairSize = 16;
// Version 0 lacks this much of the metrics block.
inline constexpr int kFontDataV0Shortfall = kFontDataMetricsBytes - kFontDataMetricsBytesV0;

inline std::uint16_t FontData_U16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
inline std::uint32_t FontData_U32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// One glyph record as read from the image.
struct FontDataGlyph {
  std::uint32_t code;
  int packed;
  int xOffset;
  int yOffset;
  int advance;
  int width;
  int height;
  std::uint32_t bitmapOffset;
  std::uint32_t pitch;
};
FontDataGlyph FontData_ReadGlyph(const unsigned char* record);

// The data-image font's glyph of a character into a slot: the record from
// the data index or the extra list, a packed bitmap unpacked into the
// decode buffer. 0, or -1 when the font has no such glyph (variation
// selectors never have one).
int Font_Data_GetGlyph(FontHandleData* font, GlyphSlot* slot, std::uint32_t code, std::uint32_t variationSelector,
                       int upload);

// Fills a new entry from a data image: the font keeps its own copy. A
// negative edge size is 0. 0, or -1 for a wrong magic or version, a
// damaged image or short memory (the caller deletes the handle).
int Font_CreateFromDataImage(const void* image, int handle, const FontCreateSettings* settings, int imageSize,
                             int edgeSize, int async);

}  // namespace RuZiv
