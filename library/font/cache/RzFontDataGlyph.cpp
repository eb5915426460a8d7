// The glyphs of a data-image font, taken from its image one at a time as
// texts need them: the record found through the data index (or the extra
// list above U+FFFF), a packed bitmap unpacked into the decode buffer.
// The image was checked when the font was made, so offsets and sizes here
// stay inside it.

#include "library/file/archive/RzArchive_Lz.h"
#include "library/font/cache/RzFontCache.h"
#include "library/font/handles/RzFontDataImage.h"

namespace RuZiv {
namespace {

const unsigned char* FindRecord(const FontHandleData& font, std::uint32_t code) {
  if (code < static_cast<std::uint32_t>(kFontCodePointIndexSize)) return font.dataIndex[code];
  for (unsigned char* const* entry = font.dataExtraList; *entry != nullptr; ++entry)
    if (FontData_U32(*entry) == code) return *entry;
  return nullptr;
}

}  // namespace

FontDataGlyph FontData_ReadGlyph(const unsigned char* r) {
  return {FontData_U32(r),
          r[4] != 0 ? 1 : 0,
          static_cast<std::int16_t>(FontData_U16(r + 6)),
          static_cast<std::int16_t>(FontData_U16(r + 8)),
          static_cast<std::int16_t>(FontData_U16(r + 10)),
          FontData_U16(r + 12),
          FontData_U16(r + 14),
          FontData_U32(r + 16),
          FontData_U32(r + 20)};
}

int Font_Data_GetGlyph(FontHandleData* font, GlyphSlot* slot, std::uint32_t code, std::uint32_t variationSelector,
                       int upload) {
  if (variationSelector != 0 || font->dataIndex == nullptr) return -1;
  const unsigned char* record = FindRecord(*font, code);
  if (record == nullptr) return -1;
  const FontDataGlyph g = FontData_ReadGlyph(record);
  const bool empty = g.width <= 0 || g.height <= 0;
  const unsigned char* bitmap = empty ? nullptr : font->dataBitmapBase + g.bitmapOffset;
  if (!empty && g.packed != 0) {
    const std::uint32_t room = FontData_U32(font->dataHeader + 12);
    const std::uint32_t stored = FontData_U32(bitmap + 4);
    if (Lz_Decode(bitmap, stored, font->dataDecodeBuffer, room) < 0) return -1;
    bitmap = font->dataDecodeBuffer;
  }
  return Font_StoreGlyphInCache(font, slot, code, 0, empty ? 1 : 0, font->dataGlyphKind, bitmap, g.width,
                                g.height, static_cast<int>(g.pitch), g.xOffset, g.yOffset, g.advance, upload);
}

}  // namespace RuZiv
