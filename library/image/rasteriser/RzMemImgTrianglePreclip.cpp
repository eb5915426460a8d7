// The pre-clip of big triangles: the triangle cut by the clip rectangle's
// four edges in double precision, the corners rounded, the source mapping
// taken from the whole triangle.

#include "library/image/rasteriser/RzMemImgTrianglePreclip.h"

#include <cmath>
#include <limits>

namespace RuZiv {

namespace {

struct Point {
  double x, y;
};

// Keeps the part of the polygon where inside(p) holds (Sutherland and
// Hodgman); `cross` finds the crossing on the edge from a to b.
template <class Inside, class Cross>
int ClipPolygon(const Point* in, int n, Point* out, Inside inside, Cross cross) {
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const Point& a = in[i];
    const Point& b = in[(i + 1) % n];
    if (inside(a)) out[m++] = a;
    if (inside(a) != inside(b)) out[m++] = cross(a, b);
  }
  return m;
}

// The polygon inside left <= x <= right, top <= y <= bottom (a triangle
// cut by four lines has at most seven corners).
int ClipToBox(const Point* triangle, const MemImgTriangleClip& c, Point* out) {
  Point a[8], b[8];
  auto atX = [](double x) {
    return [x](const Point& p, const Point& q) {
      return Point{x, p.y + (q.y - p.y) * (x - p.x) / (q.x - p.x)};
    };
  };
  auto atY = [](double y) {
    return [y](const Point& p, const Point& q) {
      return Point{p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y), y};
    };
  };
  int n = ClipPolygon(
      triangle, 3, a, [&](const Point& p) { return p.x >= c.left; }, atX(c.left));
  n = ClipPolygon(
      a, n, b, [&](const Point& p) { return p.x <= c.right; }, atX(c.right));
  n = ClipPolygon(
      b, n, a, [&](const Point& p) { return p.y >= c.top; }, atY(c.top));
  n = ClipPolygon(
      a, n, out, [&](const Point& p) { return p.y <= c.bottom; }, atY(c.bottom));
  return n;
}

bool FitsInt32(long double v) {
  return v > std::numeric_limits<std::int32_t>::min() && v < std::numeric_limits<std::int32_t>::max();
}

// The whole triangle's source mapping at pixel (column, row), in 14.18:
// the position there rounded down, the steps truncated as the set-up truncates
// them. Taken at a corner of each piece, as the set-up takes it at a
// corner of the triangle, so that the steps' rounding grows from there.
bool Mapping(const MemImgTriangleVertex* v, std::int32_t column, std::int32_t row, MemImgTriangleShape* s) {
  using Wide = long double;
  const Wide one = kMemImgTriangleOne;
  const Wide dx1 = static_cast<Wide>(v[1].X) - v[0].X, dy1 = static_cast<Wide>(v[1].Y) - v[0].Y;
  const Wide dx2 = static_cast<Wide>(v[2].X) - v[0].X, dy2 = static_cast<Wide>(v[2].Y) - v[0].Y;
  const Wide du1 = static_cast<Wide>(v[1].U) - v[0].U, dv1 = static_cast<Wide>(v[1].V) - v[0].V;
  const Wide du2 = static_cast<Wide>(v[2].U) - v[0].U, dv2 = static_cast<Wide>(v[2].V) - v[0].V;
  const Wide d = dy1 * dx2 - dy2 * dx1;
  if (d == 0) return false;
  const Wide dudx = one * (dy1 * du2 - dy2 * du1) / d, dudy = one * (dx2 * du1 - dx1 * du2) / d;
  const Wide dvdx = one * (dy1 * dv2 - dy2 * dv1) / d, dvdy = one * (dx2 * dv1 - dx1 * dv2) / d;
  const Wide x = static_cast<Wide>(column) - v[0].X, y = static_cast<Wide>(row) - v[0].Y;
  const Wide u = one * v[0].U + x * dudx + y * dudy;
  const Wide w = one * v[0].V + x * dvdx + y * dvdy;
  if (!FitsInt32(dudx) || !FitsInt32(dudy) || !FitsInt32(dvdx) || !FitsInt32(dvdy) || !FitsInt32(u) ||
      !FitsInt32(w)) {
    return false;
  }
  s->columnA = column;
  s->rowA = row;
  s->uA = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::floor(u)));
  s->vA = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::floor(w)));
  s->dudx = static_cast<std::int32_t>(std::trunc(dudx));
  s->dudy = static_cast<std::int32_t>(std::trunc(dudy));
  s->dvdx = static_cast<std::int32_t>(std::trunc(dvdx));
  s->dvdy = static_cast<std::int32_t>(std::trunc(dvdy));
  return true;
}

}  // namespace

bool MemImg_PreclipTriangle(const MemImgTriangleVertex* v, bool textured, const MemImgTriangleClip& clip,
                            MemImgTrianglePieces* pieces) {
  pieces->count = 0;
  if (clip.left >= clip.right || clip.top >= clip.bottom) return false;
  Point triangle[3];
  for (int i = 0; i < 3; ++i) triangle[i] = Point{static_cast<double>(v[i].X), static_cast<double>(v[i].Y)};
  Point corners[8];
  const int n = ClipToBox(triangle, clip, corners);
  auto vertex = [&](const Point& p) {
    return MemImgTriangleVertex{static_cast<std::int32_t>(std::lround(p.x)),
                                static_cast<std::int32_t>(std::lround(p.y)), 0, 0};
  };
  for (int i = 1; i + 1 < n; ++i) {
    const MemImgTriangleVertex piece[3] = {vertex(corners[0]), vertex(corners[i]), vertex(corners[i + 1])};
    MemImgTriangleShape& shape = pieces->shapes[pieces->count];
    if (!MemImg_TriangleShape(piece, false, &shape)) continue;
    if (textured && !Mapping(v, shape.columnA, shape.rowA, &shape)) return false;
    ++pieces->count;
  }
  return pieces->count > 0;
}

}  // namespace RuZiv
