// Random shapes (fills, lines, line lists, circles and ovals) against the
// plain model (every kind, mode, parameter and tint; clip rectangles that
// cut them or miss them), and the shapes'
// properties: nothing written outside the clip rectangle, circles and
// ovals symmetric about their centre row and column, an oval the mirror of
// the oval with its radii swapped, and equal radii giving the circle.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "library/image/rasteriser/RzMemImgShapes.h"
#include "tests/library/image/rasteriser/blit_test_support.h"
#include "tests/library/image/rasteriser/random_images.h"
#include "tests/library/image/rasteriser/shape_reference.h"
#include "tests/library/image/rasteriser/shape_test_support.h"

namespace blit_test {
namespace {

using namespace RuZiv;
using Rows = std::vector<std::string>;

enum class Shape { Fill, Line, Lines, Circle, Oval };
constexpr int kShapeKinds = 5;

struct ShapeCall {
  Shape shape;
  bool whole;               // the fill without a rectangle
  std::int32_t a, b, c, d;  // rectangle, line ends, or centre and radii
  bool fill;
  std::vector<MemImgLineRecord> lines;  // a line list's records, each with its colour
};

void DrawFast(MEMIMG* image, const ShapeCall& s, std::uint32_t colour) {
  switch (s.shape) {
    case Shape::Fill: {
      const win32::RECT rect{s.a, s.b, s.c, s.d};
      return MemImgFillRect(image, s.whole ? nullptr : &rect, colour);
    }
    case Shape::Line:
      return MemImgDrawLine(image, s.a, s.b, s.c, s.d, colour);
    case Shape::Lines:
      return MemImgDrawLines(image, s.lines.data(), static_cast<std::int32_t>(s.lines.size()));
    case Shape::Circle:
      return MemImgDrawCircle(image, s.a, s.b, s.c, colour, s.fill ? 1 : 0, 0, 0);
    case Shape::Oval:
      return MemImgDrawOval(image, s.a, s.b, s.c, s.d, colour, s.fill ? 1 : 0, 0, 0);
  }
}

std::vector<shape_reference::Visit> ReferenceVisits(const MEMIMG* image, const ShapeCall& s) {
  const shape_reference::Clip clip = shape_reference::ClipFor(image);
  switch (s.shape) {
    case Shape::Fill: {
      const win32::RECT rect{s.a, s.b, s.c, s.d};
      return shape_reference::FillRect(clip, s.whole ? nullptr : &rect, image->width, image->height);
    }
    case Shape::Line:
      return shape_reference::Line(clip, s.a, s.b, s.c, s.d);
    case Shape::Circle:
      return shape_reference::Circle(clip, s.a, s.b, s.c, s.fill);
    case Shape::Oval:
      return shape_reference::Oval(clip, s.a, s.b, s.c, s.d, s.fill);
    case Shape::Lines:
      break;
  }
  return {};
}

// The model's drawing of the call: a line list is its lines one after the
// other, each in its own colour.
void DrawModel(MEMIMG* image, const ShapeCall& s, std::uint32_t colour) {
  if (s.shape != Shape::Lines) return shape_reference::Draw(image, ReferenceVisits(image, s), colour, true);
  const shape_reference::Clip clip = shape_reference::ClipFor(image);
  for (const MemImgLineRecord& line : s.lines) {
    shape_reference::Draw(image, shape_reference::Line(clip, line.x1, line.y1, line.x2, line.y2),
                          static_cast<std::uint32_t>(line.colour), true);
  }
}

ShapeCall RandomShape(CaseMaker& r, int width, int height) {
  ShapeCall s{};
  s.shape = static_cast<Shape>(r.Below(kShapeKinds));
  s.whole = r.Chance(10);
  s.fill = r.Chance(50);
  auto x = [&] { return r.Between(-width / 2, width + width / 2); };
  auto y = [&] { return r.Between(-height / 2, height + height / 2); };
  switch (s.shape) {
    case Shape::Fill:
    case Shape::Line:
      s.a = x(), s.b = y(), s.c = x(), s.d = y();
      if (s.shape == Shape::Line && r.Chance(20)) s.d = s.b;  // level
      if (s.shape == Shape::Line && r.Chance(20)) s.c = s.a;  // upright
      break;
    case Shape::Lines:
      s.lines.resize(static_cast<std::size_t>(r.Between(0, 4)));
      for (MemImgLineRecord& line : s.lines) {
        line = {x(), y(), x(), y(), static_cast<std::int32_t>(r.Bits()), static_cast<std::int32_t>(r.Bits())};
        if (r.Chance(20)) line.y2 = line.y1;
      }
      break;
    case Shape::Circle:
    case Shape::Oval:
      s.a = x(), s.b = y(), s.c = r.Between(-2, width / 2), s.d = r.Between(-2, height / 2);
      break;
  }
  return s;
}

// Every shape, every mode, both kinds: the same bytes as the model, and
// nothing changed outside the clip rectangle.
TEST(MemImgShapesRandom, MatchPlainModel) {
  DrawStateScope scope;
  CaseMaker r(2031);
  const int modes[] = {0, 1, 1, 2, 3, 4, 5, 10, 11};
  const int parameters[] = {0, 1, 128, 254, 255};
  for (int i = 0; i < 3000; ++i) {
    const int kind = r.Chance(50) ? kMemImgKind32 : kMemImgKind16;
    const int width = r.Between(1, 40), height = r.Between(1, 30);
    OwnedMemImg fast, model;
    Create(&fast, kind, Form::Direct, width, height);
    Create(&model, kind, Form::Direct, width, height);
    FillRandom(r, fast.get());
    SetBytes(model.get(), Bytes(fast.get()));
    const std::vector<std::uint8_t> before = Bytes(fast.get());
    const int left = r.Between(-3, width), top = r.Between(-3, height);
    SetClip(left, top, r.Between(left, width + 3), r.Between(top, height + 3));
    MemImgSetBlend(r.Pick(modes), r.Chance(60) ? r.Pick(parameters) : r.Below(256));
    MemImgSetTint(r.Chance(50) ? 0xFFFFFF | r.Bits() << 24 : r.Bits());
    const std::uint32_t colour = r.Bits();
    const ShapeCall s = RandomShape(r, width, height);

    DrawFast(fast.get(), s, colour);
    DrawModel(model.get(), s, colour);
    ASSERT_EQ(Bytes(fast.get()), Bytes(model.get()))
        << "case " << i << " shape " << static_cast<int>(s.shape) << " " << s.a << "," << s.b << "," << s.c
        << "," << s.d << (s.fill ? " filled" : "");

    const shape_reference::Clip clip = shape_reference::ClipFor(fast.get());
    const int bytes = BytesPerPixel(fast.get());
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom) continue;
        for (int b = 0; b < bytes; ++b) {
          ASSERT_EQ(PixelAt(fast.get(), x, y)[b], before[(y * width + x) * bytes + b])
              << "case " << i << " pixel " << x << "," << y << " outside the clip";
        }
      }
    }
  }
}

Rows Mirrored(const Rows& rows, bool acrossRows) {
  Rows out = rows;
  for (std::size_t y = 0; y < rows.size(); ++y) {
    for (std::size_t x = 0; x < rows[y].size(); ++x) {
      out[y][x] = acrossRows ? rows[rows.size() - 1 - y][x] : rows[y][rows[y].size() - 1 - x];
    }
  }
  return out;
}

Rows Transposed(const Rows& rows) {
  Rows out(rows[0].size(), std::string(rows.size(), '.'));
  for (std::size_t y = 0; y < rows.size(); ++y) {
    for (std::size_t x = 0; x < rows[y].size(); ++x) out[x][y] = rows[y][x];
  }
  return out;
}

// Circles and ovals of random radii, whole in their image: symmetric in
// every octant they have (about the centre row and column; a circle also
// about its diagonal), an oval the diagonal mirror of the oval with its
// radii swapped, and the oval of equal radii the circle.
TEST(MemImgShapesRandom, CirclesAndOvalsAreSymmetric) {
  DrawStateScope scope;
  CaseMaker r(2032);
  for (int i = 0; i < 300; ++i) {
    const int rx = r.Between(1, 30), ry = r.Between(1, 30);
    const bool fill = r.Chance(50);
    const int w = 2 * rx + 1, h = 2 * ry + 1, n = 2 * rx + 1;
    const Rows oval = Picture(w, h, [&](MEMIMG* d) { MemImgDrawOval(d, rx, ry, rx, ry, 1, fill, 0, 0); });
    const Rows swapped = Picture(h, w, [&](MEMIMG* d) { MemImgDrawOval(d, ry, rx, ry, rx, 1, fill, 0, 0); });
    const Rows circle = Picture(n, n, [&](MEMIMG* d) { MemImgDrawCircle(d, rx, rx, rx, 1, fill, 0, 0); });
    const Rows round = Picture(n, n, [&](MEMIMG* d) { MemImgDrawOval(d, rx, rx, rx, rx, 1, fill, 0, 0); });
    const std::string what =
        "radii " + std::to_string(rx) + "," + std::to_string(ry) + (fill ? " filled" : "");
    EXPECT_EQ(Mirrored(oval, true), oval) << what;
    EXPECT_EQ(Mirrored(oval, false), oval) << what;
    EXPECT_EQ(Transposed(swapped), oval) << what;
    EXPECT_EQ(Mirrored(circle, true), circle) << what;
    EXPECT_EQ(Mirrored(circle, false), circle) << what;
    EXPECT_EQ(Transposed(circle), circle) << what;
    // The oval blends every outline pixel once; the circle repeats four.
    if (fill) {
      EXPECT_EQ(round, circle) << what;
    } else {
      for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
          ASSERT_EQ(round[y][x] == '.', circle[y][x] == '.') << what << " pixel " << x << "," << y;
        }
      }
    }
    // The extreme pixels lie on the axes, the filled rows run without a gap.
    EXPECT_NE(oval[ry][0], '.') << what;
    EXPECT_NE(oval[0][rx], '.') << what;
    if (fill) {
      for (int y = 0; y < h; ++y) EXPECT_NE(oval[y][rx], '.') << what << " row " << y;
    }
  }
}

}  // namespace
}  // namespace blit_test
