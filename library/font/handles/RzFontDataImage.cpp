// Making a font from a font data image: the image checked, copied once
// into one block with its unpacked info block, the glyph records indexed,
// and the metrics, faces and glyph cache set up as for a face font.

#include "library/font/handles/RzFontDataImage.h"

#include <algorithm>

#include "library/core/memory/RzMemory.h"
#include "library/core/text/RzChar.h"
#include "library/file/archive/RzArchive_Lz.h"
#include "library/font/RzFont_Internal.h"
#include "library/font/glyphs/RzFontGlyphPixels.h"

namespace RuZiv {
namespace {

// Sizes beyond these are damage, not fonts: they keep a damaged header
// from asking for gigabytes.
constexpr std::int64_t kMaxInfoBytes = 64 << 20;
constexpr std::int64_t kMaxDecodeBuffer = 16 << 20;
constexpr std::size_t kAlign = 16;

// Rounds up to the next multiple of 16: 73 becomes 80, and 80 stays 80.
std::size_t AlignUp(std::size_t n) { return (n + kAlign - 1) / kAlign * kAlign; }

// Bytes of one bitmap row of `width` pixels in the image's format.
std::int64_t RowBytes(int format, int width) {
  // A width of 9 takes 5 bytes in format 1, 9 in format 2 and 2 in format 0. An unknown format
  // counts as 1 bit, as it does in SetKindAndType.
  switch (format) {
    case 1: return (width + 1) / 2;
    case 2: return width;
    default: return (width + 7) / 8;
  }
}

struct Header {
  int version;
  std::uint32_t bitmapAreaOffset;
  std::uint32_t decodeBufferSize;
  std::uint32_t glyphCount;
  std::uint32_t extraCount;
};

bool ReadHeader(const unsigned char* image, int imageSize, Header* out) {
  // The size is tested before any byte is read, so the fixed offsets below stay inside the image.
  if (image == nullptr || imageSize < kFontDataHeaderSize) return false;
  if (image[0] != 'F' || image[1] != 'N' || image[2] != 'T' || image[3] != 'F') return false;
  *out = {FontData_U16(image + 4), FontData_U32(image + 8), FontData_U32(image + 12), FontData_U32(image + 16),
          FontData_U32(image + 20)};
  return out->version <= 1;
}

// Whether a glyph's bitmap (or its LZ block) lies inside the bitmap area
// and fits the decode buffer once unpacked.
bool GlyphFits(const FontDataGlyph& g, int format, std::int64_t areaSize, std::int64_t decodeBuffer,
               const unsigned char* area) {
  // A glyph without pixels passes whatever its offset and pitch say, as it has no bitmap to read.
  if (g.width <= 0 || g.height <= 0) return true;
  // Worked out in 64 bits, because a 32-bit pitch times the height can exceed 32 bits.
  const std::int64_t bitmapBytes = static_cast<std::int64_t>(g.pitch) * g.height;
  if (g.pitch < RowBytes(format, g.width)) return false;
  const std::int64_t offset = g.bitmapOffset;
  if (g.packed == 0) return offset + bitmapBytes <= areaSize;
  // The block's two size fields are read next, so its header must lie inside the area first.
  if (offset + static_cast<std::int64_t>(kLzHeaderSize) > areaSize) return false;
  const std::int64_t decoded = FontData_U32(area + offset);
  const std::int64_t stored = FontData_U32(area + offset + 4);
  // The stored size counts the LZ header too. The unpacked size must cover pitch times height and
  // still fit the decode buffer.
  return stored >= static_cast<std::int64_t>(kLzHeaderSize) && offset + stored <= areaSize &&
         decoded >= bitmapBytes && decoded <= decodeBuffer;
}

void ReadMetrics(const unsigned char* p, FontMetricsBlock* m) {
  *m = FontMetricsBlock{};
  m->thickness = FontData_U16(p);
  m->size = FontData_U16(p + 2);
  m->height = FontData_U16(p + 4);
  m->leadingAllowance = FontData_U16(p + 6);
  m->italic = p[8];
  m->cellSize = FontData_U16(p + 10);
  m->charset = FontData_U16(p + 12);
  m->charsetCodePage = FontData_U16(p + 14);
  m->ascent = FontData_U16(p + 16);
  // In version 0 this count lies just past the 20 bytes present, in the gap filled with zeros, so
  // such a font has no kerning pairs.
  m->kerningPairCount = FontData_U32(p + 20);
}

// The kerning pairs in place, as the font's table.
FontKerningPair* KerningTableAt(unsigned char* p, std::uint32_t count) {
  auto* pairs = reinterpret_cast<FontKerningPair*>(p);
  for (std::uint32_t i = 0; i < count; ++i) {
    const unsigned char* raw = p + static_cast<std::size_t>(i) * kFontDataKerningPairSize;
    // The values are read into a local first, because the table is built over the same bytes it is
    // read from.
    const FontKerningPair pair{FontData_U32(raw), FontData_U32(raw + 4),
                               static_cast<std::int32_t>(FontData_U32(raw + 8)), 0};
    pairs[i] = pair;
  }
  return pairs;
}

// The glyph kind of the bitmaps and the font type by bitmap format.
void SetKindAndType(FontHandleData* font, int format, int edgeSize) {
  const int edge = edgeSize > 0 ? 1 : 0;
  switch (format) {
    case 0: font->dataGlyphKind = kGlyphBits1; font->type = edge; break;
    case 1: font->dataGlyphKind = kGlyphNibbles16; font->type = 0x12 | edge; break;
    case 2: font->dataGlyphKind = kGlyphLevels256; font->type = 0x22 | edge; break;
    // An unknown format gets type 0 even when an edge size is given.
    default: font->dataGlyphKind = kGlyphBits1; font->type = 0; break;
  }
}

void SetFaces(FontHandleData* font, const unsigned char* face) {
  // The 256 bytes give 128 units; the extra one stays zero and ends a face name that fills them
  // all.
  char16_t utf16[kFontDataFaceBytes / 2 + 1] = {};
  for (int i = 0; i < kFontDataFaceBytes / 2; ++i) utf16[i] = static_cast<char16_t>(FontData_U16(face + 2 * i));
  CharCode_InitDefaults();
  CharCode_ConvertString(utf16, -1, kCodePageUtf16, font->wideFaceName, sizeof(font->wideFaceName),
                         g_WideCodePage);
  // Converts from the wide name just written, so it must come second.
  CharCode_ConvertString(font->wideFaceName, -1, g_WideCodePage, font->faceName, sizeof(font->faceName),
                         g_NarrowCodePage);
}

// Undoes a half-made font and returns -1 for the caller to pass on. The kerning table lies inside
// the data block, so its pointer is cleared with the block and not freed separately. The handle
// itself is left to the caller.
int Fail(FontHandleData* font) {
  Font_Win_ReleaseGdiFont(font);
  if (font->dataImage != nullptr) Memory_Free(font->dataImage);
  font->dataImage = nullptr;
  font->kerningTable = nullptr;
  return -1;
}

}  // namespace

int Font_CreateFromDataImage(const void* image, int handle, const FontCreateSettings* settings, int imageSize,
                             int edgeSize, int async) {
  FontHandleData* font = Font_LookupAfterJob(handle);
  if (font == nullptr) return -1;
  if (edgeSize < 0) edgeSize = 0;
  const auto* source = static_cast<const unsigned char*>(image);
  Header header{};
  // Returns without Fail, since nothing has been attached to the font yet.
  if (!ReadHeader(source, imageSize, &header)) return -1;
  font->fromDataImage = 1;

  const std::size_t packedSize = static_cast<std::size_t>(imageSize) - kFontDataHeaderSize;
  // The first decode has no output buffer and only yields the unpacked size, which the block's
  // layout needs.
  const std::int64_t infoBytes = Lz_Decode(source + kFontDataHeaderSize, packedSize, nullptr, 0);
  if (infoBytes <= 0 || infoBytes > kMaxInfoBytes || header.decodeBufferSize > kMaxDecodeBuffer ||
      header.bitmapAreaOffset > static_cast<std::uint32_t>(imageSize))
    return Fail(font);
  const int shortfall = header.version == 0 ? kFontDataV0Shortfall : 0;
  // Sized for the version 1 layout, with room for the bytes version 0 lacks.
  const std::size_t infoSize = kFontDataHeaderSize + static_cast<std::size_t>(infoBytes) + shortfall;
  // No more extra entries than there are glyphs, however many the header
  // claims.
  const std::size_t extraSlots = std::min(header.extraCount, header.glyphCount);

  // One block holds, in order, the image copy, the unpacked info, the code index, the extra list
  // and the decode buffer, so a single free releases them. With a 1000-byte image and 388 info
  // bytes, headerAt is 1008, infoSize is 412 and indexAt is 1424.
  const std::size_t headerAt = AlignUp(static_cast<std::size_t>(imageSize));
  const std::size_t indexAt = AlignUp(headerAt + infoSize);
  const std::size_t extraAt = indexAt + sizeof(unsigned char*) * kFontCodePointIndexSize;
  // The additional slot is never filled and stays null after the last extra entry.
  const std::size_t decodeAt = extraAt + sizeof(unsigned char*) * (extraSlots + 1);
  // Zeroed memory matters: codes without a record must read as null in the index.
  auto* block =
      static_cast<unsigned char*>(Memory_AllocZeroed(decodeAt + header.decodeBufferSize, __FILE__, __LINE__));
  if (block == nullptr) return Fail(font);
  // Attached before the next step that can fail, so that Fail can free it.
  font->dataImage = block;
  font->dataImageSize = imageSize;
  std::memcpy(block, source, static_cast<std::size_t>(imageSize));
  unsigned char* copy = block + headerAt;
  std::memcpy(copy, source, kFontDataHeaderSize);
  // The real decode must give exactly the size measured before, or the image is refused.
  if (Lz_Decode(source + kFontDataHeaderSize, packedSize, copy + kFontDataHeaderSize,
                static_cast<std::size_t>(infoBytes)) != infoBytes)
    return Fail(font);
  // Version 0's short metrics block: what follows it moves up to where
  // version 1 has it, and the missing part reads as zeros.
  const std::size_t v0Tail = kFontDataHeaderSize + kFontDataFaceBytes + kFontDataMetricsBytesV0;
  if (shortfall != 0 && infoSize > v0Tail + shortfall) {
    // The metrics end at byte 300 in version 0 and at 344 in version 1. With an infoSize of 412,
    // 68 bytes move from 300 to 344 and bytes 300 to 343 are cleared. The two ranges can overlap,
    // hence memmove.
    std::memmove(copy + v0Tail + shortfall, copy + v0Tail, infoSize - shortfall - v0Tail);
    std::memset(copy + v0Tail, 0, shortfall);
  }

  // Must follow the shift above, which clears the place of the kerning count in version 0.
  ReadMetrics(copy + kFontDataHeaderSize + kFontDataFaceBytes, &font->metrics);
  const std::int64_t recordsEnd =
      kFontDataGlyphTableOffset + static_cast<std::int64_t>(header.glyphCount) * kFontDataGlyphRecordSize;
  const std::int64_t kerningEnd =
      recordsEnd + static_cast<std::int64_t>(font->metrics.kerningPairCount) * kFontDataKerningPairSize;
  // The counts come from the image. This 64-bit test proves that the format byte, glyph records
  // and kerning pairs lie inside the unpacked info before they are used.
  if (kerningEnd > static_cast<std::int64_t>(infoSize)) return Fail(font);
  const int format = copy[kFontDataFormatOffset];
  SetKindAndType(font, format, edgeSize);

  font->dataHeader = copy;
  font->dataGlyphTable = copy + kFontDataGlyphTableOffset;
  // Bitmaps are used from the image copy, so offsets in the glyph records count from here.
  font->dataBitmapBase = block + header.bitmapAreaOffset;
  font->dataIndex = reinterpret_cast<unsigned char**>(block + indexAt);
  font->dataExtraList = reinterpret_cast<unsigned char**>(block + extraAt);
  font->dataDecodeBuffer = block + decodeAt;
  font->kerningTable = font->metrics.kerningPairCount != 0
                           ? KerningTableAt(copy + recordsEnd, font->metrics.kerningPairCount)
                           : nullptr;

  const std::int64_t areaSize = imageSize - static_cast<std::int64_t>(header.bitmapAreaOffset);
  std::size_t extraUsed = 0;
  for (std::uint32_t i = 0; i < header.glyphCount; ++i) {
    unsigned char* record = font->dataGlyphTable + static_cast<std::size_t>(i) * kFontDataGlyphRecordSize;
    const FontDataGlyph glyph = FontData_ReadGlyph(record);
    // One glyph that does not fit rejects the whole image.
    if (!GlyphFits(glyph, format, areaSize, header.decodeBufferSize, font->dataBitmapBase)) return Fail(font);
    if (glyph.code < static_cast<std::uint32_t>(kFontCodePointIndexSize)) {
      // Of two records with the same code, the later one wins.
      font->dataIndex[glyph.code] = record;
    } else if (extraUsed < extraSlots) {
      // Keeps the order of the records. Once the slots are used up, further high codes are left
      // out.
      font->dataExtraList[extraUsed++] = record;
    }
  }

  font->edgeSize = edgeSize;
  Font_ClearHandleSettings(font);
  SetFaces(font, copy + kFontDataHeaderSize);
  if (edgeSize > 4 && Font_CreateEdgeBrush(font) < 0) return Fail(font);
  // The two calls report failure differently: the first by any nonzero value, the second by a
  // negative one.
  if (Font_Win_CreateGdiFont(settings, font, 0) != 0 || Font_SetupGlyphCache(settings, font, async) < 0)
    return Fail(font);
  return 0;
}

}  // namespace RuZiv
