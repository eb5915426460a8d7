// Writers of the formats the layer decodes itself: BMP, TGA, DDS, BGRA
// and DBIM.

#include <cstring>

#include "tests/library/image/files/image_files.h"
#include "tests/support/byte_builder.h"

namespace image_files {

using test_support::ByteBuilder;

// The info block is built first because the pixel offset depends on its length. A plain 24-bit
// picture gives 14 + 40 = 54, and an 8-bit one 14 + 40 + 1024 = 1078. Both size fields come from
// data.size(), and height is written with its sign.
Bytes MakeBmp(const Bmp& bmp) {
  ByteBuilder info;
  info.U32(40).I32(bmp.width).I32(bmp.height).U16(1).U16(static_cast<std::uint16_t>(bmp.bitCount));
  info.U32(bmp.compression).U32(static_cast<std::uint32_t>(bmp.data.size())).I32(2835).I32(2835);
  info.U32(0).U32(0);
  // The masks sit between the 40-byte header and the colour table, so they count towards the
  // offset: 14 + 40 + 12 = 66 without a table.
  if (bmp.compression == 3) {
    for (std::uint32_t m : bmp.masks) info.U32(m);
  }
  // The whole table of 2^bits entries, as the decoder reads it.
  const std::size_t entries = bmp.bitCount <= 8 ? std::size_t{1} << bmp.bitCount : bmp.palette.size();
  // The colours-used field above is 0, which in a BMP stands for the full table, so missing
  // entries are filled with black. The top byte of each entry is reserved and cleared.
  for (std::size_t i = 0; i < entries; ++i) info.U32(i < bmp.palette.size() ? bmp.palette[i] & 0xFFFFFF : 0);
  const std::uint32_t offset = 14 + static_cast<std::uint32_t>(info.size());
  ByteBuilder file;
  file.Raw("BM").U32(offset + static_cast<std::uint32_t>(bmp.data.size())).U32(0).U32(offset);
  file.Raw(info.bytes()).Raw(bmp.data);
  return file.bytes();
}

Bytes PackBmpRows(const std::vector<std::vector<std::uint32_t>>& rowsTopFirst, int bitCount, bool topDown) {
  Bytes out;
  const std::size_t height = rowsTopFirst.size();
  for (std::size_t i = 0; i < height; ++i) {
    const auto& row = rowsTopFirst[topDown ? i : height - 1 - i];
    // Rounds the row up to whole 32-bit words: three 24-bit pixels are 72 bits, (72 + 31) / 32 = 3
    // words, 12 bytes. The zero fill matters because narrow pixels are ORed in.
    Bytes packed((row.size() * bitCount + 31) / 32 * 4, 0);
    for (std::size_t x = 0; x < row.size(); ++x) {
      if (bitCount < 8) {
        const std::size_t bit = x * bitCount;
        // With 4 bits, x = 1 gives bit 4 and shift 0, the low nibble. Values must fit in bitCount
        // bits, or the excess lands in the neighbouring pixel of the same byte.
        packed[bit / 8] |= static_cast<std::uint8_t>(row[x] << (8 - bitCount - bit % 8));
      } else {
        for (int b = 0; b < bitCount / 8; ++b)
          packed[x * (bitCount / 8) + b] = static_cast<std::uint8_t>(row[x] >> (8 * b));
      }
    }
    out.insert(out.end(), packed.begin(), packed.end());
  }
  return out;
}

namespace {

// Only count-and-value pairs are written. A count is one byte and 0 is the escape code, so runs
// stay within 1 to 255: 300 equal indices become runs of 255 and 45. An empty row yields just its
// end marker.
Bytes EncodeRle(const std::vector<std::vector<std::uint8_t>>& storedRows, bool fourBit) {
  Bytes out;
  for (const auto& row : storedRows) {
    std::size_t x = 0;
    while (x < row.size()) {
      // RLE4 runs alternate two nibbles; the writer uses runs of one index.
      std::size_t n = 1;
      while (x + n < row.size() && row[x + n] == row[x] && n < 255) ++n;
      out.push_back(static_cast<std::uint8_t>(n));
      // RLE4 needs the index in both nibbles: seven pixels of index 5 become 07 55. Indices must
      // stay below 16.
      out.push_back(fourBit ? static_cast<std::uint8_t>(row[x] << 4 | row[x]) : row[x]);
      x += n;
    }
    out.push_back(0);
    out.push_back(0);
  }
  out.push_back(0);
  out.push_back(1);
  return out;
}

}  // namespace

Bytes EncodeRle8(const std::vector<std::vector<std::uint8_t>>& storedRows) {
  return EncodeRle(storedRows, false);
}
Bytes EncodeRle4(const std::vector<std::vector<std::uint8_t>>& storedRows) {
  return EncodeRle(storedRows, true);
}

// The image type alone decides the layout: 1 and 9 carry a colour map, 9 and above are packed
// here. The caller passes plain pixels in either case. A mapped image needs bits of at least 8, as
// the entry count is divided by bits / 8.
Bytes MakeTga(const Tga& tga) {
  const bool mapped = tga.imageType == 1 || tga.imageType == 9;
  const int entryBytes = tga.bits / 8;
  ByteBuilder file;
  // The id length is one byte while the id is written whole, so it must not exceed 255 characters.
  file.U8(static_cast<std::uint8_t>(tga.id.size()))
      .U8(mapped ? 1 : 0)
      .U8(static_cast<std::uint8_t>(tga.imageType));
  file.U16(static_cast<std::uint16_t>(tga.firstEntry));
  file.U16(static_cast<std::uint16_t>(mapped ? tga.colorMap.size() / entryBytes : 0));
  file.U8(static_cast<std::uint8_t>(mapped ? tga.bits : 0));
  file.U16(static_cast<std::uint16_t>(tga.xOrigin)).U16(static_cast<std::uint16_t>(tga.yOrigin));
  file.U16(static_cast<std::uint16_t>(tga.width)).U16(static_cast<std::uint16_t>(tga.height));
  // Mapped images store one-byte indices, so the depth is 8 and `bits` goes into the entry-size
  // field instead.
  file.U8(static_cast<std::uint8_t>(mapped ? 8 : tga.bits)).U8(static_cast<std::uint8_t>(tga.descriptor));
  file.Raw(tga.id);
  if (mapped) file.Raw(tga.colorMap);
  const bool runLength = tga.imageType >= 9;
  file.Raw(runLength ? EncodeTgaRle(tga.pixels, mapped ? 1 : entryBytes) : tga.pixels);
  // 4 + 4 + 17 + 1 bytes make up the 26 of the footer.
  if (tga.footer) file.U32(0).U32(0).Raw("TRUEVISION-XFILE.").U8(0);
  return file.bytes();
}

// A packet header holds the count less one in its low seven bits, hence the limit of 128, and the
// top bit marks a repeat. One-byte elements A A A B C become 82 A, 01 B C. No row width is known
// here, so packets may cross rows.
Bytes EncodeTgaRle(const Bytes& elements, int elementBytes) {
  Bytes out;
  const std::size_t count = elements.size() / elementBytes;
  auto same = [&](std::size_t a, std::size_t b) {
    return std::memcmp(&elements[a * elementBytes], &elements[b * elementBytes], elementBytes) == 0;
  };
  std::size_t i = 0;
  while (i < count) {
    std::size_t n = 1;
    while (i + n < count && n < 128 && same(i, i + n)) ++n;
    if (n > 1) {
      out.push_back(static_cast<std::uint8_t>(0x80 | (n - 1)));
      out.insert(out.end(), elements.begin() + i * elementBytes, elements.begin() + (i + 1) * elementBytes);
    } else {
      while (i + n < count && n < 128 && !same(i + n - 1, i + n)) ++n;
      // The literal scan stops after taking the first element of an equal pair, so A B B B becomes
      // 01 A B, 81 B.
      out.push_back(static_cast<std::uint8_t>(n - 1));
      out.insert(out.end(), elements.begin() + i * elementBytes, elements.begin() + (i + n) * elementBytes);
    }
    i += n;
  }
  return out;
}

// The first character lands in the lowest byte, so a little-endian write restores the text order:
// "DX10" is 0x30315844. At least four characters must be readable.
std::uint32_t FourCc(const char* text) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i)
    value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[i])) << (8 * i);
  return value;
}

// The fields after the size add up to 120 bytes, so magic and header take 128. headerSize changes
// only the stored number, not this layout.
Bytes MakeDds(const Dds& dds) {
  ByteBuilder header;
  header.U32(dds.flags).U32(dds.height).U32(dds.width).U32(dds.pitch).U32(0).U32(dds.mipCount).Fill(44, 0);
  header.U32(32).U32(dds.pixelFlags).U32(dds.fourCc).U32(dds.bitCount);
  for (std::uint32_t m : dds.masks) header.U32(m);
  header.U32(dds.caps).U32(dds.caps2).U32(0).U32(0).U32(0);
  ByteBuilder file;
  file.Raw("DDS").U8(static_cast<std::uint8_t>(dds.magicFourth)).U32(dds.headerSize).Raw(header.bytes());
  // These five words move the pixel data from byte 128 to byte 148.
  if (dds.fourCc == FourCc("DX10")) file.U32(dds.dxgiFormat).U32(3).U32(0).U32(1).U32(0);
  file.Raw(dds.data);
  return file.bytes();
}

Bytes MakeBgra(std::uint32_t channelWord, int width, int height, const Bytes& pixels) {
  ByteBuilder file;
  file.Raw("BGRA").U32(channelWord).I32(width).I32(height).Raw(pixels);
  return file.bytes();
}

// The offset counts the magic, the five leading integers, its own 4 bytes with the 8-byte size,
// and the format record. A record without masks gives 4 + 20 + 12 + 5 = 41.
Bytes MakeDbim(const Dbim& d) {
  ByteBuilder head;
  head.I32(d.width).I32(d.height).I32(d.pitch).I32(d.mipCount).I32(d.cubeFlag);
  ByteBuilder format;
  format.U8(d.kind).U8(d.channelCount).U8(d.bitsPerChannel).U8(d.isFloat).U8(d.bytesPerPixel);
  if (d.kind == 0 && (d.channelCount == 0 || d.bitsPerChannel == 0)) {
    format.U8(d.colorBits).U8(d.unusedShift).U8(d.unusedWidth);
    for (std::uint8_t w : d.widths) format.U8(w);
    for (std::uint8_t s : d.shifts) format.U8(s);
    for (std::uint32_t m : d.masks) format.U32(m);
    format.U32(d.unusedMask);
    if (d.colorBits <= 8) {
      format.I32(d.highestPaletteIndex);
      // colorBits of 0 still writes one entry, since 1 << 0 is 1.
      for (std::size_t i = 0; i < (std::size_t{1} << d.colorBits); ++i) {
        format.U32(i < d.palette.size() ? d.palette[i] : 0);
      }
    }
  }
  const std::uint32_t offset = static_cast<std::uint32_t>(4 + head.size() + 12 + format.size());
  ByteBuilder file;
  // dataSize is stored as given, not taken from `data`, so the caller must set it for the two to
  // agree.
  file.Raw("DBIM").Raw(head.bytes()).U32(offset).U64(d.dataSize).Raw(format.bytes()).Raw(d.data);
  return file.bytes();
}

}  // namespace image_files
