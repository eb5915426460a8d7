#pragma once
// The pieces of the per-pixel references the model pictures are compared
// with, the same on every back end: 96 x 80 pictures of 0xRRGGBB pixels on
// one background, which pixel centres a transformed triangle covers, the
// turned and scaled bones the skinned meshes are drawn with, and a
// picture's pixels counted equal / within 2 per channel / beyond.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "library/model/RzModelRecords.h"

namespace model_test {

inline constexpr int kWidth = 96;
inline constexpr int kHeight = 80;
inline constexpr std::uint32_t kBackground = 0x203040;

struct Point {
  double x, y;
};

// Twice the signed area of (a, b, p).
inline double Edge(const Point& a, const Point& b, const Point& p) {
  return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

inline bool Inside(const Point& a, const Point& b, const Point& c, const Point& p) {
  const double e0 = Edge(a, b, p), e1 = Edge(b, c, p), e2 = Edge(c, a, p);
  return (e0 > 0 && e1 > 0 && e2 > 0) || (e0 < 0 && e1 < 0 && e2 < 0);
}

// For each pixel centre (x + centre, y + centre) inside one of the
// triangles (index triples into `at`; the first that holds it counts),
// paints shade(k, w): k the triangle's three indices, w the centre's
// weights of its corners. The number of pixels painted.
template <typename Shade>
int PaintEach(std::vector<std::uint32_t>* picture, const std::vector<Point>& at, const std::uint16_t* indices,
              int triangles, double centre, Shade shade) {
  int covered = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const Point c{x + centre, y + centre};
      for (int t = 0; t < triangles; ++t) {
        const std::uint16_t* k = indices + 3 * t;
        if (!Inside(at[k[0]], at[k[1]], at[k[2]], c)) continue;
        const double area = Edge(at[k[0]], at[k[1]], at[k[2]]);
        const double w[3] = {Edge(at[k[1]], at[k[2]], c) / area, Edge(at[k[2]], at[k[0]], c) / area,
                             Edge(at[k[0]], at[k[1]], c) / area};
        (*picture)[static_cast<std::size_t>(y) * kWidth + x] = shade(k, w);
        ++covered;
        break;
      }
    }
  }
  return covered;
}

// The shade of PaintEach that paints one colour everywhere.
inline auto Solid(std::uint32_t rgb) {
  return [rgb](const std::uint16_t*, const double*) { return rgb; };
}

// The largest difference of one channel between two pixels.
inline int Worst(std::uint32_t a, std::uint32_t b) {
  int worst = 0;
  for (int shift = 0; shift < 24; shift += 8)
    worst = std::max(worst, std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
  return worst;
}

struct Tally {
  int equal = 0, near = 0, beyond = 0;
};

inline Tally Compare(const std::vector<std::uint32_t>& drawn, const std::vector<std::uint32_t>& expected) {
  Tally t;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const int worst = Worst(drawn[i], expected[i]);
    (worst == 0 ? t.equal : worst <= 2 ? t.near : t.beyond) += 1;
  }
  return t;
}

// The model's first frame placed by the world rows.
inline void PlaceWorld(RuZiv::ModelHandleData* model, const float (&world)[3][4]) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) model->frames[0].world.m[r][c] = world[r][c];
}

// A bone turned by `angle` in the picture's plane, scaled by `scale` and
// moved to (x, y).
inline RuZiv::Matrix3x4 TurnedBone(double angle, double scale, float x, float y) {
  RuZiv::Matrix3x4 m{};
  m.m[0][0] = static_cast<float>(scale * std::cos(angle));
  m.m[0][1] = static_cast<float>(-scale * std::sin(angle));
  m.m[1][0] = static_cast<float>(scale * std::sin(angle));
  m.m[1][1] = static_cast<float>(scale * std::cos(angle));
  m.m[2][2] = 1.0f;
  m.m[0][3] = x;
  m.m[1][3] = y;
  return m;
}

// Where four-bone skin records land in the picture: each the weighted sum
// of its bones' matrices applied to it (column vectors, translation in
// column 3), no world matrix after; a record's bones index `boneTable`,
// whose entries index `bones`.
inline std::vector<Point> SkinnedOnScreen(const RuZiv::ModelPositionSkin4 (&records)[3],
                                          const std::int32_t* boneTable, const RuZiv::Matrix3x4* bones) {
  std::vector<Point> at;
  for (const RuZiv::ModelPositionSkin4& r : records) {
    double x = 0, y = 0;
    for (int k = 0; k < 4; ++k) {
      const RuZiv::Matrix3x4& m = bones[boneTable[r.bones[k]]];
      x += r.weights[k] *
           (m.m[0][0] * r.position[0] + m.m[0][1] * r.position[1] + m.m[0][2] * r.position[2] + m.m[0][3]);
      y += r.weights[k] *
           (m.m[1][0] * r.position[0] + m.m[1][1] * r.position[1] + m.m[1][2] * r.position[2] + m.m[1][3]);
    }
    at.push_back({x, y});
  }
  return at;
}

}  // namespace model_test
