// The triangle's fixed-point set-up: everything decided before its first
// row, in the order the drawing relies on (vertex orders by exchange
// passes, gradients from the vertex of smallest x, edges split at the
// middle vertex).

#include "library/image/rasteriser/RzMemImgTriangleSetup.h"

#include <cstdlib>
#include <utility>

#include "library/core/numeric/RzMath.h"

namespace RuZiv {

namespace {

constexpr std::int32_t kHalf = kMemImgTriangleOne / 2;

std::int32_t PixelOf(std::int32_t fixed) { return fixed / kMemImgTriangleOne; }

// The exchange pass: equal keys keep the record order except where an
// exchange with a third vertex moves one of them.
void Order(const std::int32_t key[3], int order[3]) {
  order[0] = 0;
  order[1] = 1;
  order[2] = 2;
  for (int i = 0; i < 2; ++i) {
    for (int j = i + 1; j < 3; ++j) {
      if (key[order[i]] > key[order[j]]) std::swap(order[i], order[j]);
    }
  }
}

// Every value and every difference of two of them below the limit.
bool Fits(std::int32_t a, std::int32_t b, std::int32_t c) {
  auto small = [](std::int64_t v) { return std::llabs(v) < kMemImgTriangleLimit; };
  return small(a) && small(b) && small(c) && small(std::int64_t{a} - b) && small(std::int64_t{b} - c) &&
         small(std::int64_t{a} - c);
}

std::int32_t Gradient(std::int32_t numerator, std::int32_t determinant) {
  return TruncDoubleToInt(static_cast<double>(kMemImgTriangleOne) * numerator / determinant);
}

MemImgTriangleEdge Edge(std::int32_t x, std::int32_t toX, std::int32_t rows) {
  return MemImgTriangleEdge{x, (toX - x) / rows, rows};
}

}  // namespace

bool MemImg_TriangleShape(const MemImgTriangleVertex* v, bool textured, MemImgTriangleShape* shape) {
  if (!Fits(v[0].X, v[1].X, v[2].X) || !Fits(v[0].Y, v[1].Y, v[2].Y)) return false;
  if (textured && (!Fits(v[0].U, v[1].U, v[2].U) || !Fits(v[0].V, v[1].V, v[2].V))) return false;

  std::int32_t fx[3], fy[3];
  for (int i = 0; i < 3; ++i) {
    fx[i] = v[i].X * kMemImgTriangleOne + kHalf;
    fy[i] = v[i].Y * kMemImgTriangleOne + kHalf;
  }
  int byX[3], byY[3];
  Order(fx, byX);
  Order(fy, byY);

  // Gradients of the source position, from A, the vertex of smallest x.
  const MemImgTriangleVertex& a = v[byX[0]];
  const MemImgTriangleVertex& b = v[byX[1]];
  const MemImgTriangleVertex& c = v[byX[2]];
  const std::int32_t dx1 = b.X - a.X, dy1 = b.Y - a.Y, dx2 = c.X - a.X, dy2 = c.Y - a.Y;
  const std::int32_t determinant = dy1 * dx2 - dy2 * dx1;
  if (determinant == 0) return false;
  if (textured) {
    const std::int32_t du1 = b.U - a.U, dv1 = b.V - a.V, du2 = c.U - a.U, dv2 = c.V - a.V;
    shape->dudx = Gradient(dy1 * du2 - dy2 * du1, determinant);
    shape->dudy = Gradient(dx2 * du1 - dx1 * du2, determinant);
    shape->dvdx = Gradient(dy1 * dv2 - dy2 * dv1, determinant);
    shape->dvdy = Gradient(dx2 * dv1 - dx1 * dv2, determinant);
    shape->uA = static_cast<std::uint32_t>(a.U) * kMemImgTriangleOne;
    shape->vA = static_cast<std::uint32_t>(a.V) * kMemImgTriangleOne;
  } else {
    shape->dudx = shape->dudy = shape->dvdx = shape->dvdy = 0;
    shape->uA = shape->vA = 0;
  }
  shape->columnA = PixelOf(fx[byX[0]]);
  shape->rowA = PixelOf(fy[byX[0]]);

  // Edges, split at Q, the middle vertex by y.
  const int p = byY[0], q = byY[1], r = byY[2];
  auto rows = [&](int from, int to) { return (fy[to] - fy[from]) / kMemImgTriangleOne; };
  MemImgTriangleSide& left = shape->left;
  MemImgTriangleSide& right = shape->right;
  left.hasSecond = right.hasSecond = false;
  if (fy[p] == fy[q]) {
    int l = p, rt = q;
    if (fx[p] > fx[q]) std::swap(l, rt);
    left.edge = Edge(fx[l], fx[r], rows(l, r));
    right.edge = Edge(fx[rt], fx[r], rows(rt, r));
    shape->firstRow = PixelOf(fy[l]);
  } else if (fy[q] == fy[r]) {
    int lowerLeft = q, lowerRight = r;
    if (fx[q] > fx[r]) std::swap(lowerLeft, lowerRight);
    const std::int32_t h = rows(p, q);
    left.edge = Edge(fx[p], fx[lowerLeft], h);
    right.edge = Edge(fx[p], fx[lowerRight], h);
    shape->firstRow = PixelOf(fy[p]);
  } else {
    const std::int32_t h0 = rows(p, q), h1 = rows(q, r), h = rows(p, r);
    const double one = kMemImgTriangleOne;
    const double slopeQ = (fx[q] - static_cast<double>(fx[p])) / ((fy[q] - static_cast<double>(fy[p])) / one);
    const double slopeR = (fx[r] - static_cast<double>(fx[p])) / ((fy[r] - static_cast<double>(fy[p])) / one);
    if (h0 <= 0 || h1 <= 0) return false;
    if (slopeQ < slopeR) {
      left.edge = Edge(fx[p], fx[q], h0);
      left.hasSecond = true;
      left.second = Edge(fx[q], fx[r], h1);
      shape->leftSecondRow = PixelOf(fy[q]);
      right.edge = Edge(fx[p], fx[r], h);
    } else {
      // The lower right segment starts one unit right of Q.
      right.edge = Edge(fx[p], fx[q], h0);
      right.hasSecond = true;
      right.second = Edge(fx[q] + 1, fx[r], h1);
      left.edge = Edge(fx[p], fx[r], h);
    }
    shape->firstRow = PixelOf(fy[p]);
  }
  return left.edge.rows > 0 && right.edge.rows > 0;
}

bool MemImg_TrianglePositionsFit(const MemImgTriangleVertex* v) {
  return Fits(v[0].X, v[1].X, v[2].X) && Fits(v[0].Y, v[1].Y, v[2].Y);
}

// A row walked twice keeps both spans' extent.
void MemImgTriangleRows::Add(const MemImgTriangleShape& shape, const MemImgTriangleClip& clip) {
  top = clip.top;
  MemImg_WalkTriangle(shape, clip, nullptr, [&](std::int32_t row, std::int32_t x, std::int32_t n) {
    const std::size_t i = static_cast<std::size_t>(row - clip.top);
    if (i >= left.size()) {
      left.resize(i + 1, 0);
      right.resize(i + 1, 0);
    }
    if (left[i] < right[i]) {
      left[i] = std::min(left[i], x);
      right[i] = std::max(right[i], x + n);
    } else {
      left[i] = x;
      right[i] = x + n;
    }
  });
}

}  // namespace RuZiv
