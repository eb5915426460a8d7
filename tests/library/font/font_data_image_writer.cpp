/*
 * Builds a font data image in memory from a spec: a 24-byte header, the LZ-packed info block, then
 * the bitmap area. The bitmaps are laid out first, because the glyph records in the info block
 * hold their offsets and the header holds the largest unpacked size. Numbers are stored low byte
 * first. An info block can also be built alone, changed and put back into a finished image.
 */
#include "tests/library/font/font_data_image_writer.h"

#include "tests/support/archive/archive_codecs.h"

namespace font_test {
namespace {

constexpr int kHeaderBytes = 24;

// Overwrites bytes that must already exist, so callers size the buffer first. Only the low 16 bits
// are kept: a negative int cast by the caller, such as -1, is stored as FF FF.
void Put16(Bytes* out, std::size_t at, std::uint32_t v) {
  (*out)[at] = static_cast<std::uint8_t>(v);
  (*out)[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(Bytes* out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) (*out)[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The bitmap area and each glyph's offset into it.
Bytes BitmapArea(const DataImageSpec& spec, std::vector<std::uint32_t>* offsets, std::uint32_t* largest) {
  Bytes area;
  *largest = 0;
  for (const DataGlyph& g : spec.glyphs) {
    // Taken before the append, so it is relative to the start of the area: after a first glyph
    // stored in 64 bytes, the second gets 64.
    offsets->push_back(static_cast<std::uint32_t>(area.size()));
    const Bytes stored = g.packed ? test_support::LzEncode(g.bits) : g.bits;
    area.insert(area.end(), stored.begin(), stored.end());
    // Measures the unpacked bits, even for a packed glyph, since this becomes the header's decode
    // buffer size.
    if (g.bits.size() > *largest) *largest = static_cast<std::uint32_t>(g.bits.size());
  }
  return area;
}

// Needs one offset per glyph, in the order of spec.glyphs. Bytes not written here stay zero.
Bytes Info(const DataImageSpec& spec, const std::vector<std::uint32_t>& offsets) {
  const int metricsBytes = spec.version == 0 ? 20 : 64;
  // Version 1 gives 256 + 64 + 68 = 388, which kInfoGlyphRecordsV1 must match; version 0 gives
  // 344.
  const std::size_t records = 256 + metricsBytes + 68;
  Bytes info(records + spec.glyphs.size() * kGlyphRecordBytes + spec.kerning.size() * 16, 0);
  // Stopping at 127 units leaves the last two of the 256 bytes zero, so a long name still ends in
  // a terminator.
  for (std::size_t i = 0; i < spec.face.size() && i < 127; ++i) Put16(&info, 2 * i, spec.face[i]);
  const std::size_t m = 256;
  Put16(&info, m, static_cast<std::uint32_t>(spec.thickness));
  Put16(&info, m + 2, static_cast<std::uint32_t>(spec.size));
  Put16(&info, m + 4, static_cast<std::uint32_t>(spec.height));
  Put16(&info, m + 6, static_cast<std::uint32_t>(spec.leadingAllowance));
  Put16(&info, m + 10, static_cast<std::uint32_t>(spec.widest));
  Put16(&info, m + 12, static_cast<std::uint32_t>(spec.charset));
  Put16(&info, m + 14, static_cast<std::uint32_t>(spec.charsetCodePage));
  Put16(&info, m + 16, static_cast<std::uint32_t>(spec.ascent));
  // In version 0 the metrics end at m + 20, where the bitmap format byte goes, so the count has no
  // room there.
  if (spec.version != 0) Put32(&info, m + 20, static_cast<std::uint32_t>(spec.kerning.size()));
  info[m + metricsBytes] = static_cast<std::uint8_t>(spec.bitmapFormat);
  for (std::size_t i = 0; i < spec.glyphs.size(); ++i) {
    const DataGlyph& g = spec.glyphs[i];
    const std::size_t r = records + i * kGlyphRecordBytes;
    Put32(&info, r, g.code);
    info[r + 4] = g.packed ? 1 : 0;
    Put16(&info, r + 6, static_cast<std::uint32_t>(g.xOffset));
    Put16(&info, r + 8, static_cast<std::uint32_t>(g.yOffset));
    Put16(&info, r + 10, static_cast<std::uint32_t>(g.advance));
    Put16(&info, r + 12, static_cast<std::uint32_t>(g.width));
    Put16(&info, r + 14, static_cast<std::uint32_t>(g.height));
    Put32(&info, r + 16, offsets[i]);
    Put32(&info, r + 20, static_cast<std::uint32_t>(g.pitch));
  }
  const std::size_t k = records + spec.glyphs.size() * kGlyphRecordBytes;
  for (std::size_t i = 0; i < spec.kerning.size(); ++i) {
    Put32(&info, k + 16 * i, spec.kerning[i].first);
    Put32(&info, k + 16 * i + 4, spec.kerning[i].second);
    Put32(&info, k + 16 * i + 8, static_cast<std::uint32_t>(spec.kerning[i].amount));
  }
  return info;
}

Bytes Assemble(const DataImageSpec& spec, const Bytes& info, const Bytes& area, std::uint32_t largest) {
  const Bytes packed = test_support::LzEncode(info);
  Bytes image(kHeaderBytes, 0);
  image[0] = 'F';
  image[1] = 'N';
  image[2] = 'T';
  image[3] = 'F';
  Put16(&image, 4, static_cast<std::uint32_t>(spec.version));
  // Where the bitmap area starts, counted from the start of the image.
  Put32(&image, 8, static_cast<std::uint32_t>(kHeaderBytes + packed.size()));
  Put32(&image, 12, spec.decodeBufferSize != 0 ? spec.decodeBufferSize : largest);
  Put32(&image, 16, static_cast<std::uint32_t>(spec.glyphs.size()));
  std::uint32_t extra = 0;
  // Counts codes beyond 16 bits: 0xFFFF is not counted, 0x10000 is.
  for (const DataGlyph& g : spec.glyphs) extra += g.code >= 0x10000 ? 1 : 0;
  Put32(&image, 20, spec.extraCount != 0 ? spec.extraCount : extra);
  image.insert(image.end(), packed.begin(), packed.end());
  image.insert(image.end(), area.begin(), area.end());
  return image;
}

}  // namespace

Bytes InfoBlockOf(const DataImageSpec& spec) {
  std::vector<std::uint32_t> offsets;
  std::uint32_t largest = 0;
  // Run for the offsets alone, which depend on the packed sizes; the area itself is dropped.
  BitmapArea(spec, &offsets, &largest);
  return Info(spec, offsets);
}

Bytes WriteFontDataImage(const DataImageSpec& spec) {
  std::vector<std::uint32_t> offsets;
  std::uint32_t largest = 0;
  const Bytes area = BitmapArea(spec, &offsets, &largest);
  return Assemble(spec, Info(spec, offsets), area, largest);
}

Bytes WithInfoBlock(const Bytes& image, const Bytes& info) {
  // The old info block's stored size, from its LZ header.
  const std::uint32_t stored = static_cast<std::uint32_t>(image[28]) | image[29] << 8 | image[30] << 16 |
                               static_cast<std::uint32_t>(image[31]) << 24;
  const Bytes packed = test_support::LzEncode(info);
  Bytes out(image.begin(), image.begin() + kHeaderBytes);
  out.insert(out.end(), packed.begin(), packed.end());
  // The glyph offsets count from the area's start, so the bitmaps can move as one piece.
  out.insert(out.end(), image.begin() + kHeaderBytes + stored, image.end());
  // The new block may pack to another size, so the area's start is written again. The other header
  // fields keep their old values, even if the new info has different glyphs.
  Put32(&out, 8, static_cast<std::uint32_t>(kHeaderBytes + packed.size()));
  return out;
}

}  // namespace font_test
