// The fallback font's glyph sheet: this project's own 8 x 16 ASCII
// letters, drawn below on a 5 x 8 grid ('#' ink; rows 0-6 stand on the
// base line, row 7 hangs below it) and laid into a 1-bit Windows bitmap of
// 16 x 8 cells, each grid row two pixels high, one column in from the
// cell's left. Characters without art (the controls) stay empty.

#include "library/font/handles/RzFontFallback.h"

#include <cstring>

namespace RuZiv {
namespace {

// Builds a complete 1-bit Windows bitmap file in memory from the letter drawings in a constant
// table. The drawing routine clears the caller's buffer, writes the file header, the info header
// and a two-colour palette, then walks the table and sets two sheet pixels, one above the other,
// for each '#' it meets. The offsets where the palette and the pixels begin are computed once as
// constants, and the headers and the drawing both use them. Clearing has to come first, because
// pixels are only ever added and header fields left unwritten must read as zero.
struct Art {
  // The code picks the cell on the sheet, so it has to lie in 0 to 127: a negative char would give
  // a negative cell position and a write in front of the pixels.
  char code;
  // Eight rows of five, separated by '|'.
  const char* rows;
};

// The order of entries does not matter, since each one carries its own code. The table runs from
// '!' to '~'; the space has no entry and keeps a blank cell. A second entry for the same code
// would not replace the first, because its ink would be added to the same cell.
constexpr Art kArt[] = {
    {'!', "  #  |  #  |  #  |  #  |  #  |     |  #  |     "},
    {'"', " # # | # # |     |     |     |     |     |     "},
    {'#', " # # | # # |#####| # # |#####| # # | # # |     "},
    {'$', "  #  | ####|# #  | ### |  # #|#### |  #  |     "},
    {'%', "##   |##  #|   # |  #  | #   |#  ##|   ##|     "},
    {'&', " ##  |#  # |# #  | #   |# # #|#  # | ## #|     "},
    {'\'', "  #  |  #  | #   |     |     |     |     |     "},
    {'(', "   # |  #  | #   | #   | #   |  #  |   # |     "},
    {')', " #   |  #  |   # |   # |   # |  #  | #   |     "},
    {'*', "     |  #  |# # #| ### |# # #|  #  |     |     "},
    {'+', "     |  #  |  #  |#####|  #  |  #  |     |     "},
    {',', "     |     |     |     |     |  #  |  #  | #   "},
    {'-', "     |     |     |#####|     |     |     |     "},
    {'.', "     |     |     |     |     | ##  | ##  |     "},
    {'/', "     |    #|   # |  #  | #   |#    |     |     "},
    {'0', " ### |#   #|#  ##|# # #|##  #|#   #| ### |     "},
    {'1', "  #  | ##  |  #  |  #  |  #  |  #  | ### |     "},
    {'2', " ### |#   #|    #|   # |  #  | #   |#####|     "},
    {'3', "#####|   # |  #  |   # |    #|#   #| ### |     "},
    {'4', "   # |  ## | # # |#  # |#####|   # |   # |     "},
    {'5', "#####|#    |#### |    #|    #|#   #| ### |     "},
    {'6', "  ## | #   |#    |#### |#   #|#   #| ### |     "},
    {'7', "#####|    #|   # |  #  | #   | #   | #   |     "},
    {'8', " ### |#   #|#   #| ### |#   #|#   #| ### |     "},
    {'9', " ### |#   #|#   #| ####|    #|   # | ##  |     "},
    {':', "     | ##  | ##  |     | ##  | ##  |     |     "},
    {';', "     | ##  | ##  |     |     | ##  |  #  | #   "},
    {'<', "   # |  #  | #   |#    | #   |  #  |   # |     "},
    {'=', "     |     |#####|     |#####|     |     |     "},
    {'>', " #   |  #  |   # |    #|   # |  #  | #   |     "},
    {'?', " ### |#   #|    #|   # |  #  |     |  #  |     "},
    {'@', " ### |#   #|    #| ## #|# # #|# # #| ### |     "},
    {'A', " ### |#   #|#   #|#####|#   #|#   #|#   #|     "},
    {'B', "#### |#   #|#   #|#### |#   #|#   #|#### |     "},
    {'C', " ### |#   #|#    |#    |#    |#   #| ### |     "},
    {'D', "###  |#  # |#   #|#   #|#   #|#  # |###  |     "},
    {'E', "#####|#    |#    |#### |#    |#    |#####|     "},
    {'F', "#####|#    |#    |#### |#    |#    |#    |     "},
    {'G', " ### |#   #|#    |# ###|#   #|#   #| ####|     "},
    {'H', "#   #|#   #|#   #|#####|#   #|#   #|#   #|     "},
    {'I', " ### |  #  |  #  |  #  |  #  |  #  | ### |     "},
    {'J', "  ###|   # |   # |   # |   # |#  # | ##  |     "},
    {'K', "#   #|#  # |# #  |##   |# #  |#  # |#   #|     "},
    {'L', "#    |#    |#    |#    |#    |#    |#####|     "},
    {'M', "#   #|## ##|# # #|# # #|#   #|#   #|#   #|     "},
    {'N', "#   #|#   #|##  #|# # #|#  ##|#   #|#   #|     "},
    {'O', " ### |#   #|#   #|#   #|#   #|#   #| ### |     "},
    {'P', "#### |#   #|#   #|#### |#    |#    |#    |     "},
    {'Q', " ### |#   #|#   #|#   #|# # #|#  # | ## #|     "},
    {'R', "#### |#   #|#   #|#### |# #  |#  # |#   #|     "},
    {'S', " ####|#    |#    | ### |    #|    #|#### |     "},
    {'T', "#####|  #  |  #  |  #  |  #  |  #  |  #  |     "},
    {'U', "#   #|#   #|#   #|#   #|#   #|#   #| ### |     "},
    {'V', "#   #|#   #|#   #|#   #|#   #| # # |  #  |     "},
    {'W', "#   #|#   #|#   #|# # #|# # #|# # #| # # |     "},
    {'X', "#   #|#   #| # # |  #  | # # |#   #|#   #|     "},
    {'Y', "#   #|#   #| # # |  #  |  #  |  #  |  #  |     "},
    {'Z', "#####|    #|   # |  #  | #   |#    |#####|     "},
    {'[', " ### | #   | #   | #   | #   | #   | ### |     "},
    {'\\', "     |#    | #   |  #  |   # |    #|     |     "},
    {']', " ### |   # |   # |   # |   # |   # | ### |     "},
    {'^', "  #  | # # |#   #|     |     |     |     |     "},
    {'_', "     |     |     |     |     |     |     |#####"},
    {'`', " #   |  #  |     |     |     |     |     |     "},
    {'a', "     |     | ### |    #| ####|#   #| ####|     "},
    {'b', "#    |#    |# ## |##  #|#   #|#   #|#### |     "},
    {'c', "     |     | ### |#    |#    |#   #| ### |     "},
    {'d', "    #|    #| ## #|#  ##|#   #|#   #| ####|     "},
    {'e', "     |     | ### |#   #|#####|#    | ### |     "},
    {'f', "  ## | #  #| #   |###  | #   | #   | #   |     "},
    {'g', "     |     | ####|#   #|#   #| ####|    #| ### "},
    {'h', "#    |#    |# ## |##  #|#   #|#   #|#   #|     "},
    {'i', "  #  |     | ##  |  #  |  #  |  #  | ### |     "},
    {'j', "   # |     |  ## |   # |   # |   # |#  # | ##  "},
    {'k', "#    |#    |#  # |# #  |##   |# #  |#  # |     "},
    {'l', " ##  |  #  |  #  |  #  |  #  |  #  | ### |     "},
    {'m', "     |     |## # |# # #|# # #|#   #|#   #|     "},
    {'n', "     |     |# ## |##  #|#   #|#   #|#   #|     "},
    {'o', "     |     | ### |#   #|#   #|#   #| ### |     "},
    {'p', "     |     |#### |#   #|#   #|#### |#    |#    "},
    {'q', "     |     | ## #|#  ##|#   #| ####|    #|    #"},
    {'r', "     |     |# ## |##  #|#    |#    |#    |     "},
    {'s', "     |     | ####|#    | ### |    #|#### |     "},
    {'t', " #   | #   |###  | #   | #   | #  #|  ## |     "},
    {'u', "     |     |#   #|#   #|#   #|#  ##| ## #|     "},
    {'v', "     |     |#   #|#   #|#   #| # # |  #  |     "},
    {'w', "     |     |#   #|#   #|# # #|# # #| # # |     "},
    {'x', "     |     |#   #| # # |  #  | # # |#   #|     "},
    {'y', "     |     |#   #|#   #|#   #| ####|    #| ### "},
    {'z', "     |     |#####|   # |  #  | #   |#####|     "},
    {'{', "   ##|  #  |  #  |##   |  #  |  #  |   ##|     "},
    {'|', "  #  |  #  |  #  |  #  |  #  |  #  |  #  |     "},
    {'}', "##   |  #  |  #  |   ##|  #  |  #  |##   |     "},
    {'~', "     |     | #   |# # #|   # |     |     |     "},
};

constexpr int kSheetWidth = 128;
constexpr int kSheetHeight = 256;
// One bit per pixel makes 128 / 8 = 16 bytes. Bitmap rows must fill a multiple of four bytes,
// which 16 does, so no padding is needed; another sheet width may need some.
constexpr int kRowBytes = kSheetWidth / 8;
// The file header takes 14 bytes and the info header 40, so the palette starts at byte 54.
constexpr int kPaletteAt = 14 + 40;
// Two palette entries of four bytes each follow, which puts the first pixel byte at 62.
constexpr int kBitsAt = kPaletteAt + 2 * 4;

// Writes the low byte first, as the bitmap format wants, whatever the byte order of the machine.
void PutU16(unsigned char* p, unsigned value) {
  p[0] = static_cast<unsigned char>(value);
  p[1] = static_cast<unsigned char>(value >> 8);
}
// Going byte by byte also allows fields at odd alignments, such as the file size at offset 2. The
// size 4158 is 0x103E and is stored as 3E 10 00 00.
void PutU32(unsigned char* p, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(value >> (8 * i));
}

// Sets sheet pixel (x, y), y counted from the top; the file keeps its rows
// bottom up.
void SetInk(unsigned char* bits, int x, int y) {
  // The leftmost pixel of a byte is its highest bit. Pixel (10, 0) lands in file row 255, at byte
  // 255 * 16 + 1 = 4081, with the bit 0x80 >> 2 = 0x20. The OR keeps the neighbouring pixels in
  // that byte. Nothing is range checked, so x must be below 128 and y below 256, and neither may
  // be negative.
  bits[(kSheetHeight - 1 - y) * kRowBytes + x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
}

}  // namespace

// 62 bytes of headers and palette plus 16 * 256 bytes of pixels make 4158.
const int kFallbackSheetBytes = kBitsAt + kRowBytes * kSheetHeight;

// The caller provides and keeps the buffer, which must have room for kFallbackSheetBytes bytes.
// There is no failure result.
void Font_DrawFallbackSheet(unsigned char* file) {
  // Besides blanking the pixels to entry 0, this supplies the zero fields that are not written
  // below: the reserved words, the compression (0 means uncompressed), the resolution and the
  // count of important colours.
  std::memset(file, 0, static_cast<std::size_t>(kFallbackSheetBytes));
  file[0] = 'B';
  file[1] = 'M';
  PutU32(file + 2, static_cast<std::uint32_t>(kFallbackSheetBytes));
  // Readers find the pixels through this offset, so it has to agree with where the ink is written
  // below.
  PutU32(file + 10, kBitsAt);
  unsigned char* info = file + 14;
  // The info header begins with its own size, and 40 marks the plain BITMAPINFOHEADER layout.
  PutU32(info, 40);
  PutU32(info + 4, kSheetWidth);
  // A positive height declares the rows to be stored bottom up, which is what SetInk relies on. A
  // negative one would turn the sheet upside down.
  PutU32(info + 8, kSheetHeight);
  PutU16(info + 12, 1);  // planes
  PutU16(info + 14, 1);  // bits per pixel
  PutU32(info + 20, static_cast<std::uint32_t>(kRowBytes * kSheetHeight));
  PutU32(info + 32, 2);  // palette entries
  // Entry 0, the background, is the transparent colour (255, 0, 255);
  // entry 1, the ink, white. Entries are blue, green, red, 0.
  unsigned char* palette = file + kPaletteAt;
  // Only blue and red are set; green at index 1 and the reserved byte at index 3 stay zero from
  // the clearing.
  palette[0] = 255;
  palette[2] = 255;
  palette[4] = palette[5] = palette[6] = 255;

  unsigned char* bits = file + kBitsAt;
  for (const Art& art : kArt) {
    // The low four bits of the code choose the column and the rest the row: 'A' is 65, so it goes
    // to column 1 of cell row 4.
    const int cellX = (art.code % 16) * kFallbackCellWidth;
    const int cellY = (art.code / 16) * kFallbackCellHeight;
    for (int row = 0; row < 8; ++row)
      for (int column = 0; column < 5; ++column) {
        // A grid row takes six characters in the string, five of art and the separator, so row 2,
        // column 3 is character 15. The column stops at 4, so separators are never read; the last
        // index is 7 * 6 + 4 = 46, which means an entry needs at least 47 characters.
        if (art.rows[row * 6 + column] != '#') continue;
        // Doubling the rows turns the eight grid rows into 16 pixel rows: grid row 3 fills pixel
        // rows 6 and 7 of the cell.
        SetInk(bits, cellX + 1 + column, cellY + 2 * row);
        SetInk(bits, cellX + 1 + column, cellY + 2 * row + 1);
      }
  }
}

}  // namespace RuZiv
