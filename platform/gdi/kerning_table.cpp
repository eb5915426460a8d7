// GetKerningPairs reads the face's 'kern' table: the horizontal format-0
// subtables of the Windows layout (version 0), by glyph, turned into pairs
// of characters through the face's Unicode character map.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TAGS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/gdi/font_face.h"

namespace gdi {
namespace {

// Big-endian reads that stay inside the table.
class TableReader {
 public:
  explicit TableReader(const std::vector<unsigned char>& bytes) : bytes_(bytes) {}
  bool Has(std::size_t offset, std::size_t size) const {
    return offset <= bytes_.size() && size <= bytes_.size() - offset;
  }
  std::uint16_t U16(std::size_t offset) const {
    return static_cast<std::uint16_t>(bytes_[offset] << 8 | bytes_[offset + 1]);
  }
  std::int16_t S16(std::size_t offset) const { return static_cast<std::int16_t>(U16(offset)); }

 private:
  const std::vector<unsigned char>& bytes_;
};

// The lowest character of the Basic Multilingual Plane that maps to each
// glyph (KERNINGPAIR holds 16-bit characters).
std::map<FT_UInt, WORD> CharacterOfGlyph(FT_Face face) {
  std::map<FT_UInt, WORD> characters;
  FT_UInt glyph = 0;
  for (FT_ULong code = FT_Get_First_Char(face, &glyph); glyph != 0 && code <= 0xFFFF;
       code = FT_Get_Next_Char(face, code, &glyph))
    characters.emplace(glyph, static_cast<WORD>(code));
  return characters;
}

struct GlyphPair {
  FT_UInt left;
  FT_UInt right;
  int amount;  // font units
};

std::vector<GlyphPair> ReadFormatZeroPairs(const std::vector<unsigned char>& table) {
  const TableReader read(table);
  std::vector<GlyphPair> pairs;
  if (!read.Has(0, 4) || read.U16(0) != 0) return pairs;  // only the Windows layout
  const int subtables = read.U16(2);
  std::size_t offset = 4;
  for (int i = 0; i < subtables && read.Has(offset, 6); ++i) {
    // A large subtable's 16-bit length overflows; its pair count does not.
    std::size_t length = read.U16(offset + 2);
    const std::uint16_t coverage = read.U16(offset + 4);
    const bool horizontal = (coverage & 0x1) != 0;
    const bool minimum = (coverage & 0x2) != 0;
    const bool crossStream = (coverage & 0x4) != 0;
    const int format = coverage >> 8;
    if (format == 0 && horizontal && !minimum && !crossStream && read.Has(offset + 6, 8)) {
      const int count = read.U16(offset + 6);
      const std::size_t first = offset + 14;
      length = std::max<std::size_t>(length, 14 + count * 6u);
      for (int n = 0; n < count && read.Has(first + n * 6u, 6); ++n) {
        const std::size_t at = first + n * 6u;
        pairs.push_back({read.U16(at), read.U16(at + 2), read.S16(at + 4)});
      }
    }
    if (length < 6) break;
    offset += length;
  }
  return pairs;
}

}  // namespace

std::vector<KERNINGPAIR> FontFace::KerningPairs() {
  std::lock_guard lock(mutex_);
  FT_ULong length = 0;
  if (FT_Load_Sfnt_Table(face_, TTAG_kern, 0, nullptr, &length) != 0 || length == 0) return {};
  std::vector<unsigned char> table(length);
  if (FT_Load_Sfnt_Table(face_, TTAG_kern, 0, table.data(), &length) != 0) return {};
  const std::map<FT_UInt, WORD> characters = CharacterOfGlyph(face_);
  const double scale = static_cast<double>(pixelsPerEm_) / face_->units_per_EM;
  std::vector<KERNINGPAIR> result;
  for (const GlyphPair& pair : ReadFormatZeroPairs(table)) {
    const auto left = characters.find(pair.left);
    const auto right = characters.find(pair.right);
    if (left == characters.end() || right == characters.end()) continue;
    result.push_back({left->second, right->second, static_cast<int>(std::lround(pair.amount * scale))});
  }
  return result;
}

}  // namespace gdi
