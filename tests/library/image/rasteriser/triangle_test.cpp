// The triangle's coverage (which pixels its rows and spans reach), its
// entry checks, the behaviours of its modes that games rely on, and its
// refusal of input that would overflow the fixed point.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "library/image/rasteriser/RzMemImgTriangle.h"
#include "tests/library/image/rasteriser/blit_test_support.h"
#include "tests/library/image/rasteriser/random_images.h"
#include "tests/library/image/rasteriser/triangle_reference.h"

namespace blit_test {
namespace {

using namespace RuZiv;

using Vertices = std::vector<MemImgTriangleVertex>;

// How often each pixel of a 32-bit destination was drawn: additive blue 1
// per visit onto black.
// pair: drawn with `v` as the first triangle of a pair.
std::vector<int> TriangleVisits(int width, int height, const Vertices& v, const MEMIMG* source = nullptr,
                                const Vertices& pair = {}) {
  OwnedMemImg destination;
  Create(&destination, kMemImgKind32, Form::Direct, width, height);
  MemImgClearRect(destination.get(), nullptr, 0);
  MemImgSetBlend(2, 255);
  SetClip(0, 0, width, height);
  if (pair.empty()) {
    MemImgDrawTriangle(destination.get(), source, v.data(), 0, nullptr, 0x000001);
  } else {
    MemImg_DrawTrianglePair(destination.get(), source, v.data(), pair.data(), 0, nullptr, 0x000001);
  }
  std::vector<int> visits;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) visits.push_back(PixelAt(destination.get(), x, y)[0]);
  }
  return visits;
}

// A mask drawn as rows of '.' and digits (the visits).
std::string Mask(const std::vector<int>& visits, int width) {
  std::string out;
  for (std::size_t i = 0; i < visits.size(); ++i) {
    out += visits[i] == 0 ? '.' : static_cast<char>('0' + visits[i]);
    if ((i + 1) % width == 0) out += '/';
  }
  return out;
}

struct CoverageCase {
  const char* name;
  Vertices vertices;
  const char* mask;  // 6 x 5 pixels
};

// Masks worked out by hand from the rules: rows from the top vertex's row
// up to but excluding the bottom one's, spans inclusive at both ends, edge
// x taken at the top of each row with the vertices at pixel centres.
TEST(MemImgTriangle, CoversThePixelsTheRulesGive) {
  DrawStateScope scope;
  const CoverageCase cases[] = {
      {"flat top, right angle", {{0, 0, 0, 0}, {4, 0, 0, 0}, {0, 4, 0, 0}},
       "11111./1111../111.../11..../....../"},
      {"flat bottom", {{2, 0, 0, 0}, {0, 2, 0, 0}, {4, 2, 0, 0}}, "..1.../.111../....../....../....../"},
      // Middle vertex on the right: its lower segment starts one unit
      // right of it, the upper one steps two pixels a row.
      {"middle vertex right", {{0, 0, 0, 0}, {4, 2, 0, 0}, {1, 4, 0, 0}},
       "1...../111.../.1111./.111../....../"},
      {"order of the vertices is free", {{1, 4, 0, 0}, {0, 0, 0, 0}, {4, 2, 0, 0}},
       "1...../111.../.1111./.111../....../"},
      // Negative coordinates land one pixel in (x = -1 in column 0, y = -1
      // in row 0) while the row count stays the difference of the rows.
      {"vertex at -1", {{-1, -1, 0, 0}, {3, -1, 0, 0}, {-1, 3, 0, 0}},
       "1111../111.../11..../1...../....../"},
      {"collinear", {{0, 0, 0, 0}, {2, 2, 0, 0}, {4, 4, 0, 0}}, "....../....../....../....../....../"},
      {"one row", {{0, 1, 0, 0}, {2, 1, 0, 0}, {5, 1, 0, 0}}, "....../....../....../....../....../"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Mask(TriangleVisits(6, 5, c.vertices), 6), c.mask) << c.name;
  }
}

// With the middle vertex on the left and the top above row 0 the walk
// restarts at the middle vertex's row, so row 2 is walked twice.
TEST(MemImgTriangle, LeftSecondSegmentRestartsAtTheMiddleRow) {
  DrawStateScope scope;
  const Vertices v = {{5, -3, 0, 0}, {0, 2, 0, 0}, {10, 6, 0, 0}};
  const std::vector<triangle_reference::Span> spans = triangle_reference::Spans(v.data());
  int row2 = 0;
  for (const auto& s : spans) row2 += s.row == 2 ? 1 : 0;
  EXPECT_EQ(row2, 2);
  const std::vector<int> visits = TriangleVisits(12, 7, v);
  int twice = 0;
  for (int x = 0; x < 12; ++x) twice += visits[2 * 12 + x] == 2 ? 1 : 0;
  EXPECT_GT(twice, 0);
}

// The two triangles of a quadrilateral drawn as a pair draw every pixel
// of the rectangle once: each pixel either triangle reaches, and none
// twice. The rectangles come with their corners in source order, upright
// and mirrored, as the quadrilateral passes them; a mirrored source shows
// its texels one column right of the upright one (its first column maps
// to the right edge), and flat the spans reach the right edge's column.
TEST(MemImgTriangle, QuadTrianglesCoverTheRectangleExactlyOnce) {
  DrawStateScope scope;
  struct Quad {
    int x, y, w, h;
    bool mirrored;
  };
  const Quad quads[] = {{1, 1, 8, 8, false}, {0, 2, 13, 5, false}, {3, 0, 4, 11, false},
                        {1, 1, 8, 8, true},  {0, 2, 13, 5, true},  {3, 0, 1, 11, true}};
  for (const Quad q : quads) {
    OwnedMemImg source;
    Create(&source, kMemImgKind32, Form::Direct, q.w, q.h);
    MemImgClearRect(source.get(), nullptr, 0x000001);
    const int left = q.mirrored ? q.x + q.w : q.x, right = q.mirrored ? q.x : q.x + q.w;
    const MemImgTriangleVertex p0{left, q.y, 0, 0}, p1{right, q.y, q.w, 0}, p2{left, q.y + q.h, 0, q.h},
        p3{right, q.y + q.h, q.w, q.h};
    const int width = 16, height = 14;
    for (const bool textured : {true, false}) {
      const std::vector<int> visits =
          TriangleVisits(width, height, {p0, p1, p2}, textured ? source.get() : nullptr, {p1, p2, p3});
      const int from = q.x + (textured && q.mirrored ? 1 : 0),
                to = q.x + q.w + (textured && !q.mirrored ? 0 : 1);
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          const bool inside = x >= from && x < to && y >= q.y && y < q.y + q.h;
          ASSERT_EQ(visits[y * width + x], inside ? 1 : 0)
              << "quad " << q.x << "," << q.y << " " << q.w << "x" << q.h << (q.mirrored ? " mirrored" : "")
              << (textured ? " textured" : " flat") << " pixel " << x << "," << y;
        }
      }
    }
  }
}

// Random pairs of triangles on either side of a shared edge: the pair
// draws each pixel that either triangle reaches alone, and the second adds
// nothing where the first drew. (A triangle whose top vertex lies above
// row 0 may walk one row twice; that is its own, not the pair's.)
TEST(MemImgTriangle, TrianglePairsDrawEachPixelOnce) {
  DrawStateScope scope;
  CaseMaker r(31);
  const int width = 24, height = 24;
  int pairs = 0;
  for (int i = 0; i < 600; ++i) {
    auto vertex = [&] { return MemImgTriangleVertex{r.Between(-3, 26), r.Between(-3, 26), 0, 0}; };
    const MemImgTriangleVertex a = vertex(), b = vertex(), c = vertex(), d = vertex();
    auto side = [&](const MemImgTriangleVertex& p) {
      return std::int64_t{b.X - a.X} * (p.Y - a.Y) - std::int64_t{b.Y - a.Y} * (p.X - a.X);
    };
    if (side(c) == 0 || side(d) == 0 || (side(c) > 0) == (side(d) > 0)) continue;
    ++pairs;
    // The shared edge comes in each triangle's vertices at other places.
    const Vertices first = {a, c, b}, second = {d, b, a};
    const std::vector<int> alone1 = TriangleVisits(width, height, first),
                           alone2 = TriangleVisits(width, height, second);
    const std::vector<int> pair = TriangleVisits(width, height, first, nullptr, second);
    for (int p = 0; p < width * height; ++p) {
      ASSERT_EQ(pair[p], alone1[p] > 0 ? alone1[p] : alone2[p])
          << "case " << i << " pixel " << p % width << "," << p / width;
    }
  }
  EXPECT_GT(pairs, 200);
}

// A graph quad mapped onto its own size shows texel (i, j) at (x + i, y + j).
TEST(MemImgTriangle, QuadAtItsOwnSizeCopiesTheSource) {
  DrawStateScope scope;
  OwnedMemImg source, destination;
  Create(&source, kMemImgKind32, Form::Direct, 5, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 5; ++x) StorePixel32(PixelAt(source.get(), x, y), 0x01000000u * (y * 5 + x + 1) | 0x123456);
  }
  Create(&destination, kMemImgKind32, Form::Direct, 10, 8);
  MemImgClearRect(destination.get(), nullptr, 0);
  SetClip(0, 0, 10, 8);
  const MemImgTriangleVertex p0{2, 3, 0, 0}, p1{7, 3, 5, 0}, p2{2, 7, 0, 4}, p3{7, 7, 5, 4};
  const MemImgTriangleVertex a[3] = {p0, p1, p2}, b[3] = {p1, p2, p3};
  MemImgDrawTriangle(destination.get(), source.get(), a, 0, nullptr, 0);
  MemImgDrawTriangle(destination.get(), source.get(), b, 0, nullptr, 0);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 10; ++x) {
      const bool inside = x >= 2 && x < 7 && y >= 3 && y < 7;
      const std::uint32_t expected = inside ? LoadPixel32(PixelAt(source.get(), x - 2, y - 3)) : 0;
      ASSERT_EQ(LoadPixel32(PixelAt(destination.get(), x, y)), expected) << x << "," << y;
    }
  }
}

// Draws nothing: unknown modes, a palette or alpha destination, sources of
// another kind, a blend-weight image smaller than the source.
TEST(MemImgTriangle, RefusedCallsLeaveTheDestination) {
  DrawStateScope scope;
  OwnedMemImg destination, alphaDestination, source16, source, smallWeight;
  Create(&destination, kMemImgKind32, Form::Direct, 8, 8);
  Create(&alphaDestination, kMemImgKind32, Form::Alpha, 8, 8);
  Create(&source16, kMemImgKind16, Form::Direct, 8, 8);
  Create(&source, kMemImgKind32, Form::Direct, 8, 8);
  Create(&smallWeight, kMemImgKindByte, Form::Direct, 7, 8);
  MemImgClearRect(source.get(), nullptr, 0x00FFFFFF);
  MemImgClearRect(smallWeight.get(), nullptr, 0xFF);
  SetClip(0, 0, 8, 8);
  const MemImgTriangleVertex v[3] = {{0, 0, 0, 0}, {8, 0, 8, 0}, {0, 8, 0, 8}};
  auto unchanged = [&](MEMIMG* dest, const MEMIMG* src, const MEMIMG* weight) {
    MemImgClearRect(dest, nullptr, 0x11223344);
    const auto before = Bytes(dest);
    MemImgDrawTriangle(dest, src, v, 0, weight, 0x00FFFFFF);
    return Bytes(dest) == before;
  };
  for (int mode : {5, 6, 9, 12, -1}) {
    MemImgSetBlend(mode, 128);
    EXPECT_TRUE(unchanged(destination.get(), source.get(), nullptr)) << mode;
    EXPECT_TRUE(unchanged(destination.get(), nullptr, nullptr)) << mode;
  }
  MemImgSetBlend(0, 255);
  EXPECT_TRUE(unchanged(alphaDestination.get(), nullptr, nullptr));
  EXPECT_TRUE(unchanged(destination.get(), source16.get(), nullptr));
  EXPECT_TRUE(unchanged(destination.get(), source.get(), smallWeight.get()));
  EXPECT_FALSE(unchanged(destination.get(), source.get(), nullptr));
}

// Coordinates of 8192 or more would overflow the 14.18 set-up and, with
// sources 8192 pixels or wider, make negative source columns: such
// triangles and sources are refused, and no read or write leaves its image
// (the checked build runs this under the address sanitizer).
TEST(MemImgTriangle, RefusesCoordinatesAndSourcesBeyondTheFixedPoint) {
  DrawStateScope scope;
  OwnedMemImg destination, wide;
  Create(&destination, kMemImgKind32, Form::Direct, 64, 64);
  Create(&wide, kMemImgKind32, Form::Direct, 9000, 2);
  MemImgClearRect(wide.get(), nullptr, 0x00FFFFFF);
  SetClip(0, 0, 64, 64);
  const std::int32_t huge = 16777215;
  // Destination coordinates refuse flat and textured triangles alike.
  const MemImgTriangleVertex cases[][3] = {
      {{0, 0, 0, 0}, {huge, 0, 2, 0}, {0, 40, 0, 2}},
      {{0, 0, 0, 0}, {40, huge, 2, 0}, {0, 40, 0, 2}},
      {{-huge, -huge, 0, 0}, {40, 0, 2, 0}, {0, 40, 0, 2}},
      {{0, 0, 0, 0}, {8192, 0, 2, 0}, {0, 40, 0, 2}},
      {{-4100, 0, 0, 0}, {4100, 0, 2, 0}, {0, 40, 0, 2}},  // the difference reaches 8200
  };
  // Source coordinates refuse textured triangles.
  const MemImgTriangleVertex sourceCases[][3] = {
      {{0, 0, 0, 0}, {40, 0, huge, 0}, {0, 40, 0, 2}},
      {{0, 0, 0, -huge}, {40, 0, 2, 0}, {0, 40, 0, 2}},
  };
  for (int mode : {0, 2}) {
    MemImgSetBlend(mode, 255);
    for (const auto& v : cases) {
      MemImgClearRect(destination.get(), nullptr, 0);
      const auto before = Bytes(destination.get());
      MemImgDrawTriangle(destination.get(), nullptr, v, 0, nullptr, 0xFFFFFF);
      MemImgDrawTriangle(destination.get(), wide.get(), v, 0, nullptr, 0);
      EXPECT_EQ(Bytes(destination.get()), before) << v[1].X << "," << v[1].Y;
    }
    for (const auto& v : sourceCases) {
      MemImgClearRect(destination.get(), nullptr, 0);
      const auto before = Bytes(destination.get());
      MemImgDrawTriangle(destination.get(), wide.get(), v, 0, nullptr, 0);
      EXPECT_EQ(Bytes(destination.get()), before) << v[1].U << "," << v[0].V;
    }
    // The 9000-pixel source is refused whole, also where the source
    // positions fit: a position of about -8000 pixels would otherwise pass
    // the bounds test as a column beyond 8192.
    const MemImgTriangleVertex onWide[][3] = {{{0, 0, 8990, 0}, {40, 0, 8999, 0}, {0, 40, 8990, 2}},
                                              {{0, 0, -8000, 0}, {40, 0, 100, 0}, {0, 40, -8000, 2}}};
    for (const auto& v : onWide) {
      MemImgClearRect(destination.get(), nullptr, 0);
      const auto before = Bytes(destination.get());
      MemImgDrawTriangle(destination.get(), wide.get(), v, 0, nullptr, 0);
      EXPECT_EQ(Bytes(destination.get()), before) << v[0].U;
    }
  }
  // Just inside the limit still draws, clipped to the destination.
  MemImgSetBlend(0, 255);
  const MemImgTriangleVertex inside[3] = {{-4000, -4000, 0, 0}, {4000, -4000, 0, 0}, {-4000, 4000, 0, 0}};
  MemImgDrawTriangle(destination.get(), nullptr, inside, 0, nullptr, 0x00ABCDEF);
  EXPECT_EQ(LoadPixel32(PixelAt(destination.get(), 0, 0)), 0x00ABCDEFu);
}

// One pixel drawn by a one-pixel triangle onto a one-pixel destination.
struct TrianglePixelCase {
  const char* name;
  int kind;
  int mode;
  int parameter;
  Form form;          // source form; Direct with source false: flat colour
  bool textured;
  std::uint32_t texel;  // raw source pixel, palette entry 0 for a palette source, or the flat colour
  int transparency;
  std::uint32_t destination;
  std::uint32_t expected;
};

std::uint32_t DrawOnePixel(const TrianglePixelCase& c) {
  OwnedMemImg destination, source;
  Create(&destination, c.kind, Form::Direct, 1, 1);
  MemImgClearRect(destination.get(), nullptr, c.destination);
  SetClip(0, 0, 1, 1);
  MemImgSetBlend(c.mode, c.parameter);
  const MemImgTriangleVertex v[3] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {0, 1, 0, 1}};
  if (c.textured) {
    Create(&source, c.kind, c.form, 1, 1, false, -1, 7);
    source->shared->colorKeyFlag = 1;
    if (c.form == Form::Palette) {
      PixelAt(source.get(), 0, 0)[0] = 0;
      StorePixel32(source->shared->palette, c.texel);
    } else {
      StorePixel32(PixelAt(source.get(), 0, 0), c.texel);
    }
  }
  MemImgDrawTriangle(destination.get(), c.textured ? source.get() : nullptr, v, c.transparency, nullptr, c.texel);
  return c.kind == kMemImgKind32 ? LoadPixel32(PixelAt(destination.get(), 0, 0))
                                 : LoadPixel16(PixelAt(destination.get(), 0, 0));
}

// Behaviours of the modes that stored drawings show and that are kept as
// they are: the packed additions and subtractions lose the fourth byte and
// the lowest bits of the higher channels, subtractive drawing of a palette
// source still rewrites pixels at parameter 0, and multiplicative drawing
// blackens fully transparent texels.
TEST(MemImgTriangle, KeepsTheModesKnownBehaviours) {
  DrawStateScope scope;
  const int k32 = kMemImgKind32, k16 = kMemImgKind16;
  const TrianglePixelCase cases[] = {
      {"add 1+1: green and red merge their low bits", k32, 2, 255, Form::Direct, false, 0x010101, 0,
       0xFF010101, 0x00010102},
      {"add overflowing blue sets green's low bit", k32, 2, 255, Form::Direct, false, 0x000001, 0, 0x000000FF,
       0x000001FF},
      {"add 128s: all 255 and fourth byte 1", k32, 2, 255, Form::Direct, true, 0x00808080, 0, 0x00808080,
       0x01FFFFFF},
      {"add 16-bit green 62 twice", k16, 2, 255, Form::Direct, false, 0x07C0, 0, 0x07C0, 0x0FC0},
      {"subtract 16-bit red 31 minus 1 stays 31", k16, 3, 255, Form::Direct, false, 0x0800, 0, 0xF800,
       0xF800},
      {"subtract 5s: fourth byte lost", k32, 3, 255, Form::Direct, false, 0x050505, 0, 0xFF102030,
       0x000D1D2B},
      {"subtract palette at parameter 0 still changes", k32, 3, 0, Form::Palette, true, 0x00FFFFFF, 0,
       0x80808080, 0x00818180},
      {"subtract direct at parameter 0 draws nothing", k32, 3, 0, Form::Direct, true, 0x00FFFFFF, 0,
       0x80808080, 0x80808080},
      {"subtract flat at parameter 0 draws nothing", k32, 3, 0, Form::Direct, false, 0x00FFFFFF, 0,
       0x80808080, 0x80808080},
      {"multiply blackens alpha 0 with transparency", k32, 4, 128, Form::Alpha, true, 0x00FFFFFF, 1,
       0x55808080, 0x55000000},
      {"multiply blackens alpha 0 without transparency", k32, 4, 128, Form::Alpha, true, 0x00FFFFFF, 0,
       0x55808080, 0x55000000},
      {"alpha blend skips alpha 0 with transparency", k32, 1, 128, Form::Alpha, true, 0x00FFFFFF, 1,
       0x55808080, 0x55808080},
      {"alpha blend 255 copies the whole word", k32, 1, 255, Form::Direct, true, 0x12345678, 0, 0,
       0x12345678},
      {"inverse black over black at 255 gives 254", k32, 10, 255, Form::Direct, true, 0, 0, 0xAA000000,
       0xAAFEFEFE},
      {"multiply-with-alpha 128: 128 over 200 gives 150", k32, 11, 128, Form::Direct, true, 0x808080, 0,
       0xC8C8C8, 0x969696},
  };
  for (const auto& c : cases) EXPECT_EQ(DrawOnePixel(c), c.expected) << c.name;
}

// A span cut on the left starts its source position at the clip column.
TEST(MemImgTriangle, LeftClipKeepsTheSourcePosition) {
  DrawStateScope scope;
  OwnedMemImg source, destination;
  Create(&source, kMemImgKind32, Form::Direct, 8, 1);
  for (int x = 0; x < 8; ++x) StorePixel32(PixelAt(source.get(), x, 0), static_cast<std::uint32_t>(x + 1));
  Create(&destination, kMemImgKind32, Form::Direct, 8, 2);
  MemImgClearRect(destination.get(), nullptr, 0);
  SetClip(3, 0, 6, 2);
  const MemImgTriangleVertex v[3] = {{0, 0, 0, 0}, {8, 0, 8, 0}, {0, 2, 0, 1}};
  MemImgDrawTriangle(destination.get(), source.get(), v, 0, nullptr, 0);
  for (int x = 0; x < 8; ++x) {
    const std::uint32_t expected = x >= 3 && x < 6 ? static_cast<std::uint32_t>(x + 1) : 0;
    EXPECT_EQ(LoadPixel32(PixelAt(destination.get(), x, 0)), expected) << x;
  }
}

}  // namespace
}  // namespace blit_test
