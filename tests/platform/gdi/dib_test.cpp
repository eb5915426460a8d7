// The DIB stand-ins: memory contexts, sections, and drawing DIBs of every
// supported depth and compression into a section.

#include "platform/gdi/dib.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/dib_rle.h"

namespace {

using namespace gdi;
using win32::FALSE;
using win32::TRUE;

// A BITMAPINFO with room for a colour table or masks after the header.
struct Info {
  BITMAPINFOHEADER header{};
  std::uint32_t table[256] = {};

  Info(int width, int height, int bits, DWORD compression) {
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bits);
    header.biCompression = compression;
  }
  const BITMAPINFO* get() const { return reinterpret_cast<const BITMAPINFO*>(this); }
};

// Draws the DIB into a 24-bit top-down section and returns its pixels as
// 0xRRGGBB, top row first; empty when drawing failed.
std::vector<std::uint32_t> Draw(const Info& info, const std::vector<std::uint8_t>& bits, int width,
                                int height) {
  HDC dc = CreateCompatibleDC(nullptr);
  Info target(width, -height, 24, BI_RGB);
  void* pixels = nullptr;
  HBITMAP section = CreateDIBSection(dc, target.get(), DIB_RGB_COLORS, &pixels, nullptr, 0);
  EXPECT_NE(section, nullptr);
  HGDIOBJ previous = SelectObject(dc, section);
  const int lines = SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0,
                                      0, static_cast<UINT>(height), bits.data(), info.get(), DIB_RGB_COLORS);
  std::vector<std::uint32_t> out;
  if (lines != 0) {
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    const auto* p = static_cast<const std::uint8_t*>(pixels);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const std::uint8_t* q = p + y * stride + x * 3;
        out.push_back(static_cast<std::uint32_t>(q[2]) << 16 | q[1] << 8 | q[0]);
      }
    }
  }
  SelectObject(dc, previous);
  EXPECT_EQ(DeleteObject(section), TRUE);
  EXPECT_EQ(DeleteDC(dc), TRUE);
  return out;
}

TEST(Dib, PaletteDepthsAndRowOrders) {
  // 1-bit: rows 0b10 and 0b01, stored bottom-up.
  Info one(2, 2, 1, BI_RGB);
  one.table[0] = 0x112233;
  one.table[1] = 0xAABBCC;
  EXPECT_EQ(Draw(one, {0x40, 0, 0, 0, 0x80, 0, 0, 0}, 2, 2),
            (std::vector<std::uint32_t>{0xAABBCC, 0x112233, 0x112233, 0xAABBCC}));
  // 4-bit, top-down, with a colour table of two entries: index 5 is black.
  Info four(3, -1, 4, BI_RGB);
  four.header.biClrUsed = 2;
  four.table[1] = 0x010203;
  four.table[5] = 0xFFFFFF;
  EXPECT_EQ(Draw(four, {0x15, 0x10, 0, 0}, 3, 1), (std::vector<std::uint32_t>{0x010203, 0, 0x010203}));
  Info eight(1, 1, 8, BI_RGB);
  eight.table[200] = 0x0A0B0C;
  EXPECT_EQ(Draw(eight, {200, 0, 0, 0}, 1, 1), (std::vector<std::uint32_t>{0x0A0B0C}));
}

TEST(Dib, DirectDepthsAndBitFields) {
  Info rgb16(1, 1, 16, BI_RGB);
  EXPECT_EQ(Draw(rgb16, {0x1F, 0x7C, 0, 0}, 1, 1), (std::vector<std::uint32_t>{0xFF00FF}));
  Info rgb24(1, 1, 24, BI_RGB);
  EXPECT_EQ(Draw(rgb24, {1, 2, 3, 0}, 1, 1), (std::vector<std::uint32_t>{0x030201}));
  Info rgb32(1, 1, 32, BI_RGB);
  EXPECT_EQ(Draw(rgb32, {1, 2, 3, 4}, 1, 1), (std::vector<std::uint32_t>{0x030201}));
  Info fields(1, 1, 16, BI_BITFIELDS);
  fields.table[0] = 0xF800;
  fields.table[1] = 0x07E0;
  fields.table[2] = 0x001F;
  // Red 31, green 32 of 63, blue 0.
  EXPECT_EQ(Draw(fields, {0x00, 0xFC, 0, 0}, 1, 1), (std::vector<std::uint32_t>{0xFF8100}));
  Info wide(1, 1, 32, BI_BITFIELDS);
  wide.table[0] = 0xFFC00000;
  wide.table[1] = 0x003FF000;
  wide.table[2] = 0x00000FFF;
  // Fields wider than 8 bits keep their top 8 bits.
  EXPECT_EQ(Draw(wide, {0xFF, 0x0F, 0x00, 0xFF}, 1, 1), (std::vector<std::uint32_t>{0xFF00FF}));
}

TEST(Dib, RunLengthDataStaysInsideThePicture) {
  Info rle8(3, 2, 8, BI_RLE8);
  rle8.table[1] = 0x111111;
  rle8.table[2] = 0x222222;
  // Bottom row: a run of 9 (cut to 3); top row: a literal of 1, 2, then end.
  const std::vector<std::uint8_t> data8 = {9, 1, 0, 0, 0, 3, 2, 1, 2, 0, 0, 0, 1};
  rle8.header.biSizeImage = static_cast<DWORD>(data8.size());
  EXPECT_EQ(Draw(rle8, data8, 3, 2),
            (std::vector<std::uint32_t>{0x222222, 0x111111, 0x222222, 0x111111, 0x111111, 0x111111}));
  Info rle4(4, 1, 4, BI_RLE4);
  rle4.table[3] = 0x333333;
  rle4.table[4] = 0x444444;
  const std::vector<std::uint8_t> data4 = {4, 0x34, 0, 1};
  rle4.header.biSizeImage = static_cast<DWORD>(data4.size());
  EXPECT_EQ(Draw(rle4, data4, 4, 1), (std::vector<std::uint32_t>{0x333333, 0x444444, 0x333333, 0x444444}));
  // The data size bounds the reading: a cut-off literal draws nothing more.
  rle4.header.biSizeImage = 2;
  EXPECT_EQ(Draw(rle4, {0, 9, 0x34, 0x34}, 4, 1), (std::vector<std::uint32_t>{0, 0, 0, 0}));
}

TEST(Dib, RunLengthMovesAndEndsOfRows) {
  std::vector<std::uint8_t> indices(3 * 3, 9);
  // Move right 1 and down 1, a run of 5 (cut at the row end), end of row,
  // then a move past the bottom.
  const std::vector<std::uint8_t> data = {0, 2, 1, 1, 5, 7, 0, 0, 0, 2, 0, 200, 1, 6};
  DecodeDibRle(data.data(), data.size(), 8, 3, 3, indices.data(), 3);
  EXPECT_EQ(indices, (std::vector<std::uint8_t>{9, 9, 9, 9, 7, 7, 9, 9, 9}));
}

TEST(Dib, UnsupportedHeadersAndBandsDrawNothing) {
  Info two(1, 1, 2, BI_RGB);
  EXPECT_TRUE(Draw(two, {0, 0, 0, 0}, 1, 1).empty());
  Info jpeg(1, 1, 24, 4);
  EXPECT_TRUE(Draw(jpeg, {0, 0, 0, 0}, 1, 1).empty());
  Info fields8(1, 1, 8, BI_BITFIELDS);
  EXPECT_TRUE(Draw(fields8, {0, 0, 0, 0}, 1, 1).empty());

  HDC dc = CreateCompatibleDC(nullptr);
  Info target(2, 2, 24, BI_RGB);
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(dc, target.get(), DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(dc, section);
  Info source(2, 2, 24, BI_RGB);
  const std::vector<std::uint8_t> data(16, 0xFF);
  EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 2, 2, 0, 0, 1, 1, data.data(), source.get(), DIB_RGB_COLORS), 0);
  EXPECT_EQ(DeleteObject(section), FALSE);
  SelectObject(dc, previous);
  EXPECT_EQ(DeleteObject(section), TRUE);
  EXPECT_EQ(DeleteDC(dc), TRUE);
  EXPECT_EQ(DeleteDC(dc), FALSE);
}

TEST(Dib, SectionsDescribeThemselves) {
  HDC dc = CreateCompatibleDC(nullptr);
  Info info(5, 3, 24, BI_RGB);
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(dc, info.get(), DIB_RGB_COLORS, &bits, nullptr, 0);
  BITMAP bitmap{};
  EXPECT_EQ(GetObjectA(section, sizeof bitmap, &bitmap), static_cast<int>(sizeof bitmap));
  EXPECT_EQ(bitmap.bmWidth, 5);
  EXPECT_EQ(bitmap.bmHeight, 3);
  EXPECT_EQ(bitmap.bmWidthBytes, 16);
  EXPECT_EQ(bitmap.bmBitsPixel, 24);
  EXPECT_EQ(bitmap.bmBits, bits);
  EXPECT_EQ(GetObjectA(section, 4, &bitmap), 0);
  // Palette depths make sections too; other depths and compressed rows do not.
  Info palette(5, 3, 8, BI_RGB);
  HBITMAP indexed = CreateDIBSection(dc, palette.get(), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(indexed, nullptr);
  EXPECT_EQ(GetObjectA(indexed, sizeof bitmap, &bitmap), static_cast<int>(sizeof bitmap));
  EXPECT_EQ(bitmap.bmBitsPixel, 8);
  EXPECT_EQ(bitmap.bmWidthBytes, 8);
  EXPECT_EQ(DeleteObject(indexed), TRUE);
  Info two(5, 3, 2, BI_RGB);
  EXPECT_EQ(CreateDIBSection(dc, two.get(), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(bits, nullptr);
  Info rle(5, 3, 8, BI_RLE8);
  EXPECT_EQ(CreateDIBSection(dc, rle.get(), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(bits, nullptr);
  EXPECT_EQ(DeleteObject(section), TRUE);
  EXPECT_EQ(GetObjectA(section, sizeof bitmap, &bitmap), 0);
  DeleteDC(dc);
}

TEST(Dib, DrawsIntoA32BitBottomUpSectionClippedToIt) {
  HDC dc = CreateCompatibleDC(nullptr);
  Info target(3, 3, 32, BI_RGB);
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(dc, target.get(), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(section, nullptr);
  std::memset(bits, 0xEE, 3 * 3 * 4);
  HGDIOBJ previous = SelectObject(dc, section);
  // 2 x 2, 24 bits, top-down: 0x010203 0x040506 / 0x070809 0x0A0B0C.
  Info source(2, -2, 24, BI_RGB);
  const std::vector<std::uint8_t> data = {3, 2, 1, 6, 5, 4, 0, 0, 9, 8, 7, 12, 11, 10, 0, 0};
  EXPECT_EQ(SetDIBitsToDevice(dc, 2, 1, 2, 2, 0, 0, 0, 2, data.data(), source.get(), DIB_RGB_COLORS), 2);
  EXPECT_EQ(SetDIBitsToDevice(dc, -1, -1, 2, 2, 0, 0, 0, 2, data.data(), source.get(), DIB_RGB_COLORS), 2);
  SelectObject(dc, previous);

  // Where each source pixel lands, (x, y) from the top; the rest is clipped.
  const std::map<std::pair<int, int>, std::uint32_t> drawn = {
      {{2, 1}, 0x010203}, {{2, 2}, 0x070809}, {{0, 0}, 0x0A0B0C}};
  const auto* memory = static_cast<const std::uint8_t*>(bits);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) {
      // Bottom-up: the top row is the last in memory. The fourth byte is
      // not drawn.
      const std::uint8_t* pixel = memory + (2 - y) * 12 + x * 4;
      const auto found = drawn.find({x, y});
      const std::uint32_t rgb = found != drawn.end() ? found->second : 0xEEEEEE;
      EXPECT_EQ(pixel[0], rgb & 0xFF) << x << "," << y;
      EXPECT_EQ(pixel[1], (rgb >> 8) & 0xFF) << x << "," << y;
      EXPECT_EQ(pixel[2], rgb >> 16) << x << "," << y;
      EXPECT_EQ(pixel[3], 0xEE) << x << "," << y;
    }
  }
  EXPECT_EQ(DeleteObject(section), TRUE);
  EXPECT_EQ(DeleteDC(dc), TRUE);
}

TEST(Dib, OnlySectionsOf24Or32BitsAreDrawnInto) {
  Info source(1, 1, 24, BI_RGB);
  const std::vector<std::uint8_t> data = {1, 2, 3, 0};
  HDC dc = CreateCompatibleDC(nullptr);
  // A new context holds the 1 x 1 one-bit stock bitmap.
  EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 1, 1, 0, 0, 0, 1, data.data(), source.get(), DIB_RGB_COLORS), 0);
  for (const int depth : {1, 4, 8, 16}) {
    Info target(1, 1, depth, BI_RGB);
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(dc, target.get(), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr) << depth;
    HGDIOBJ previous = SelectObject(dc, section);
    EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 1, 1, 0, 0, 0, 1, data.data(), source.get(), DIB_RGB_COLORS), 0)
        << depth;
    EXPECT_EQ(static_cast<const std::uint8_t*>(bits)[0], 0) << depth;
    SelectObject(dc, previous);
    EXPECT_EQ(DeleteObject(section), TRUE);
  }
  EXPECT_EQ(DeleteDC(dc), TRUE);
  EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 1, 1, 0, 0, 0, 1, data.data(), source.get(), DIB_RGB_COLORS), 0);
}

TEST(Dib, SectionSizesEitherLimitAdmits) {
  struct Case {
    LONG width;
    LONG height;
    int bits;
    bool made;
  };
  const Case cases[] = {
      {32768, 2, 32, true},       // sides within 32768
      {40000, 1, 24, true},       // a longer side, few bytes
      {1, -40000, 24, true},      // the same, top-down
      {65536, 32768, 24, false},  // both limits passed
      {1, INT_MIN, 24, false},    // top-down rows whose count no int holds
      {0, 1, 24, false},          // no width
      {1, 0, 24, false},          // no height
  };
  HDC dc = CreateCompatibleDC(nullptr);
  for (const Case& c : cases) {
    Info info(c.width, c.height, c.bits, BI_RGB);
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(dc, info.get(), DIB_RGB_COLORS, &bits, nullptr, 0);
    EXPECT_EQ(section != nullptr, c.made) << c.width << " x " << c.height;
    EXPECT_EQ(bits != nullptr, c.made) << c.width << " x " << c.height;
    if (section != nullptr) {
      EXPECT_EQ(DeleteObject(section), TRUE);
    }
  }
  EXPECT_EQ(DeleteDC(dc), TRUE);
}

TEST(Dib, ASectionSelectedAnywhereStaysUntilReleased) {
  HDC first = CreateCompatibleDC(nullptr);
  HDC second = CreateCompatibleDC(nullptr);
  Info info(2, 2, 24, BI_RGB);
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(first, info.get(), DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ stock = SelectObject(first, section);
  SelectObject(second, section);
  SelectObject(first, stock);
  EXPECT_EQ(DeleteObject(section), FALSE);  // still in the second context
  // Deleting the context releases what it holds, as the BMP decoder
  // deletes its context before the section.
  EXPECT_EQ(DeleteDC(second), TRUE);
  EXPECT_EQ(DeleteObject(section), TRUE);
  // The stock bitmap stays whatever holds it.
  EXPECT_EQ(DeleteObject(stock), TRUE);
  BITMAP bitmap{};
  EXPECT_EQ(GetObjectA(stock, sizeof bitmap, &bitmap), static_cast<int>(sizeof bitmap));
  EXPECT_EQ(DeleteDC(first), TRUE);
}

}  // namespace
