// The rotated blit: the geometry is set up once per call in single
// precision and 14.18 fixed point, then every pixel of the clipped box is
// inverse-mapped into the source with two additions.
//
// The positions step in unsigned 32-bit arithmetic, so that a position left
// of or above the source wraps to a large value and one comparison per axis
// tells whether the texel is inside. The set-up itself is done in 64 bits
// and refused when a value leaves the 32-bit fixed point, so that absurd
// scales or centres draw nothing instead of overflowing.

#include "library/image/rasteriser/RzMemImgRotateBlit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "library/core/numeric/RzMath.h"
#include "library/image/rasteriser/RzMemImgRuleDispatch.h"
#include "library/image/rasteriser/RzMemImgQuad.h"
#include "library/image/rasteriser/RzMemImgRotateWalk.h"

namespace RuZiv {

namespace {

using memimg_rotate::kFixedShift;
using memimg_rotate::RotateArgs;
using memimg_rotate::RotateWalk;

constexpr std::int64_t kFixedOne = 262144;  // 14.18
// Positions of larger sources do not fit the unsigned inside test.
constexpr int kLargestSource = 8192;

bool FitsInt32(std::int64_t v) {
  return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

// A single-precision value truncated toward zero; false when it is not
// finite or leaves the 32-bit range.
bool Truncated(float v, std::int64_t* out) {
  if (!std::isfinite(v) || !(v > -2147483649.0f && v < 2147483648.0f)) return false;
  *out = TruncFloatToInt(v);
  return true;
}

// The row start pointers of one image, kept per thread and grown to the
// tallest image drawn: concurrent blits on loader threads never share them.
class RowTable {
 public:
  const std::uint8_t* const* Fill(const MEMIMG* image) {
    const std::size_t rows = static_cast<std::size_t>(image->height);
    if (rows_.size() < rows) rows_.resize(rows);
    const std::int64_t pitch = image->shared->pitch;
    for (std::size_t r = 0; r < rows; ++r) rows_[r] = image->pixels + static_cast<std::int64_t>(r) * pitch;
    return rows_.data();
  }

 private:
  std::vector<const std::uint8_t*> rows_;
};

thread_local RowTable t_sourceRows;
thread_local RowTable t_weightRows;

struct Geometry {
  std::int64_t corners[4][2];  // K0..K3, 14.18
  std::int32_t dudx, dvdx;
  // Which destination pixel maps back to which source position.
  std::int64_t cn, sn;
  std::int64_t x, y;  // the centre pixel
  float scaleX, scaleY;
  std::int64_t halfWidth, halfHeight;  // source width / 2, height / 2, 14.18
};

bool SetUpGeometry(const MEMIMG* source, int x, int y, float angle, float scaleX, float scaleY, Geometry* g) {
  if (!std::isfinite(angle) || !std::isfinite(scaleX) || !std::isfinite(scaleY) || scaleX == 0.0f ||
      scaleY == 0.0f) {
    return false;
  }
  float sineNeg, cosineNeg, sine, cosine;
  Math_SinCosF(-angle, &sineNeg, &cosineNeg);
  Math_SinCosF(angle, &sine, &cosine);
  const float one = static_cast<float>(kFixedOne);
  std::int64_t c, s;
  if (!Truncated(cosine * one, &c) || !Truncated(sine * one, &s) || !Truncated(cosineNeg * one, &g->cn) ||
      !Truncated(sineNeg * one, &g->sn)) {
    return false;
  }
  const float hw = static_cast<float>(static_cast<std::uint32_t>(source->width)) * scaleX * 0.5f;
  const float hh = static_cast<float>(static_cast<std::uint32_t>(source->height)) * scaleY * 0.5f;
  const float a = hw * static_cast<float>(c);
  const float b = hw * static_cast<float>(s);
  const float cy = hh * static_cast<float>(c);
  const float dy = hh * static_cast<float>(s);
  const float offsets[4][2] = {{dy - a, -cy - b}, {-a - dy, cy - b}, {a - dy, cy + b}, {a + dy, b - cy}};
  g->x = x;
  g->y = y;
  for (int k = 0; k < 4; ++k) {
    std::int64_t ox, oy;
    if (!Truncated(offsets[k][0], &ox) || !Truncated(offsets[k][1], &oy)) return false;
    g->corners[k][0] = std::int64_t{x} * kFixedOne + ox;
    g->corners[k][1] = std::int64_t{y} * kFixedOne + oy;
    if (!FitsInt32(g->corners[k][0]) || !FitsInt32(g->corners[k][1])) return false;
  }
  std::int64_t dudx, dvdx;
  if (!Truncated(static_cast<float>(c) / scaleX, &dudx) || !Truncated(static_cast<float>(g->sn) / scaleY, &dvdx)) {
    return false;
  }
  g->dudx = static_cast<std::int32_t>(dudx);
  g->dvdx = static_cast<std::int32_t>(dvdx);
  g->scaleX = scaleX;
  g->scaleY = scaleY;
  g->halfWidth = std::int64_t{source->width / 2} * kFixedOne;
  g->halfHeight = std::int64_t{source->height / 2} * kFixedOne;
  return true;
}

// The bracket divided by the scale and rounded to single precision once.
// The bracket holds more bits than a float: rounding it before the division
// as well moves the start positions of large drawings by a unit, and the
// row steps taken from them shift whole columns of texels.
float Scaled(std::int64_t bracket, float scale) {
  return static_cast<float>(static_cast<double>(bracket) / static_cast<double>(scale));
}

// The source position of destination pixel (px, py); false when it leaves
// the 32-bit fixed point.
bool SourcePosition(const Geometry& g, std::int64_t px, std::int64_t py, std::int64_t* u, std::int64_t* v) {
  const std::int64_t dx = px - g.x;
  const std::int64_t dy = py - g.y;
  std::int64_t du, dv;
  if (!Truncated(Scaled(dx * g.cn - dy * g.sn, g.scaleX), &du) ||
      !Truncated(Scaled(dy * g.cn + dx * g.sn, g.scaleY), &dv)) {
    return false;
  }
  *u = du + g.halfWidth;
  *v = dv + g.halfHeight;
  return FitsInt32(*u) && FitsInt32(*v);
}

void DrawMirrored(MEMIMG* destination, const MEMIMG* source, const Geometry& g, int transparencyFlag, int flipX,
                  int flipY, const MEMIMG* weight) {
  // Corners K0..K3 in the order that gives source (0,0), (W,0), (0,H), (W,H).
  static constexpr int kOrder[3][4] = {{2, 1, 3, 0}, {3, 0, 2, 1}, {1, 2, 0, 3}};
  const int* order = kOrder[flipX != 0 ? (flipY != 0 ? 0 : 1) : 2];
  std::int32_t points[8];
  for (int i = 0; i < 4; ++i) {
    points[2 * i] = static_cast<std::int32_t>(g.corners[order[i]][0] / kFixedOne);
    points[2 * i + 1] = static_cast<std::int32_t>(g.corners[order[i]][1] / kFixedOne);
  }
  MemImgDrawQuad(destination, source, points, transparencyFlag, weight);
}

}  // namespace

void MemImgRotateBlit(MEMIMG* destination, const MEMIMG* source, int x, int y, float angle, float scaleX,
                      float scaleY, int transparencyFlag, int flipX, int flipY, const MEMIMG* weight) {
  MemImgDrawSetup setup;
  // Drawn by the triangle's rules: subtractive drawing of a palette source
  // still rewrites its pixels at parameter 0.
  if (!MemImg_PrepareDraw(destination, source, weight, transparencyFlag, &setup, true)) return;
  if (source->width < 1 || source->height < 1 || source->width > kLargestSource ||
      source->height > kLargestSource) {
    return;
  }
  Geometry g;
  if (!SetUpGeometry(source, x, y, angle, scaleX, scaleY, &g)) return;
  if (flipX != 0 || flipY != 0) {
    DrawMirrored(destination, source, g, setup.keyed ? transparencyFlag : 0, flipX, flipY, weight);
    return;
  }

  std::int64_t minX = g.corners[0][0], maxX = minX, minY = g.corners[0][1], maxY = minY;
  for (const auto& corner : g.corners) {
    minX = std::min(minX, corner[0]);
    maxX = std::max(maxX, corner[0]);
    minY = std::min(minY, corner[1]);
    maxY = std::max(maxY, corner[1]);
  }
  const std::int64_t left = std::max<std::int64_t>(minX / kFixedOne - 2, setup.clipLeft);
  const std::int64_t top = std::max<std::int64_t>(minY / kFixedOne - 2, setup.clipTop);
  const std::int64_t right = std::min<std::int64_t>(maxX / kFixedOne + 4, setup.clipRight);
  const std::int64_t bottom = std::min<std::int64_t>(maxY / kFixedOne + 4, setup.clipBottom);
  if (left >= right || top >= bottom) return;

  std::int64_t uTop, vTop, uBottom, vBottom;
  if (!SourcePosition(g, left, top, &uTop, &vTop) || !SourcePosition(g, left, bottom, &uBottom, &vBottom)) return;
  const std::int64_t rows = bottom - top;

  RotateArgs args{};
  args.context = &setup.context;
  args.destinationPitch = destination->shared->pitch;
  args.destination =
      destination->pixels + top * args.destinationPitch + left * destination->shared->format->bytesPerPixel;
  args.width = static_cast<int>(right - left);
  args.rows = static_cast<int>(rows);
  args.u = static_cast<std::uint32_t>(uTop);
  args.v = static_cast<std::uint32_t>(vTop);
  args.dudx = static_cast<std::uint32_t>(g.dudx);
  args.dvdx = static_cast<std::uint32_t>(g.dvdx);
  args.duRow = static_cast<std::uint32_t>((uBottom - uTop) / rows);
  args.dvRow = static_cast<std::uint32_t>((vBottom - vTop) / rows);
  args.uLimit = static_cast<std::uint32_t>(source->width) << kFixedShift;
  args.vLimit = static_cast<std::uint32_t>(source->height) << kFixedShift;
  args.sourceRows = t_sourceRows.Fill(source);
  args.weightRows = weight != nullptr ? t_weightRows.Fill(weight) : nullptr;
  args.keyed = setup.keyed;
  MemImg_DispatchRule<RotateWalk>(setup.rule, args);
}

}  // namespace RuZiv
