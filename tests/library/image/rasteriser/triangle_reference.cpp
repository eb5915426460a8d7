// The triangle model: see triangle_reference.h.

#include "triangle_reference.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "library/core/numeric/RzMath.h"

namespace triangle_reference {

using RuZiv::g_MemImgDrawState;
using RuZiv::kMemImgKind16;
using RuZiv::kMemImgKind32;
using RuZiv::MEMIMG;
using RuZiv::MemImgTriangleVertex;

namespace {

using i64 = std::int64_t;
// Fixed-point one with 18 fraction bits. Coordinates below 8192 are 13 bits long, so a scaled
// coordinate stays under 2 to the 31st: 8191 x 262144 plus the half is 2147352576.
constexpr i64 kOne = 262144;

// Signed division truncated toward zero, as C++ divides.
i64 Pixel(i64 fixed) { return fixed / kOne; }
// Rounds toward minus infinity for a positive b, as an arithmetic right shift would. FloorDiv(-1,
// 256) is -1 where plain division gives 0, so darkening steps round differently from Pixel's.
i64 FloorDiv(i64 a, i64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
// Scales by a factor where 255 means one, dropping the fraction: Product(128, 200) is 25600 / 255,
// so 100, and Product(255, x) gives x back.
i64 Product(i64 a, i64 b) { return a * b / 255; }

// The pairwise differences are limited as well as the values. Coordinates -5000 and 5000 pass
// singly but lie 10000 apart, so the triangle is refused.
bool InRange(i64 a, i64 b, i64 c) {
  const i64 values[] = {a, b, c, a - b, b - c, a - c};
  return std::all_of(std::begin(values), std::end(values), [](i64 v) { return std::llabs(v) < 8192; });
}

// Sorts indices by key, and the way ties fall is part of the result. Keys 2, 2, 1 give the order
// 2, 1, 0, where a stable sort would give 2, 0, 1. The order chooses the vertex from which texture
// positions are measured, so another sort could change the rounding.
void ExchangeOrder(const i64 key[3], int order[3]) {
  order[0] = 0;
  order[1] = 1;
  order[2] = 2;
  for (int i = 0; i <= 1; ++i) {
    for (int j = i + 1; j <= 2; ++j) {
      if (key[order[i]] > key[order[j]]) std::swap(order[i], order[j]);
    }
  }
}

// One straight piece of a triangle side: x and its change per row are in fixed point, and rows
// counts down as Build walks it.
struct Segment {
  i64 x, step, rows;
  i64 restartRow;  // -1 << 40: none
};
constexpr i64 kNoRestart = i64{-1} << 40;

// Rows must not be zero. Build ensures this by rejecting zero area first and by handling equal
// heights separately. The step is truncated, so an edge may stop short of its end: one pixel over
// 3 rows steps 87381 and reaches 262143.
Segment Seg(i64 from, i64 to, i64 rows, i64 restart = kNoRestart) {
  return Segment{from, (to - from) / rows, rows, restart};
}

struct Geometry {
  std::vector<Span> spans;
  i64 xA = 0, yA = 0, uA = 0, vA = 0;
  std::int32_t dudx = 0, dudy = 0, dvdx = 0, dvdy = 0;
};

// Fills the spans and, for textured triangles, the gradients. False means that nothing is to be
// drawn: a coordinate is out of range or the vertices lie on one line.
bool Build(const MemImgTriangleVertex* v, bool textured, Geometry* g) {
  if (!InRange(v[0].X, v[1].X, v[2].X) || !InRange(v[0].Y, v[1].Y, v[2].Y)) return false;
  if (textured && (!InRange(v[0].U, v[1].U, v[2].U) || !InRange(v[0].V, v[1].V, v[2].V))) return false;
  i64 fx[3], fy[3];
  for (int i = 0; i < 3; ++i) {
    // Vertices sit at pixel centres. Pixel truncates toward zero, so coordinate 4 comes back as 4,
    // but -1 becomes -131072 and comes back as 0.
    fx[i] = v[i].X * kOne + kOne / 2;
    fy[i] = v[i].Y * kOne + kOne / 2;
  }
  int ox[3], oy[3];
  ExchangeOrder(fx, ox);
  ExchangeOrder(fy, oy);
  const int A = ox[0], B = ox[1], C = ox[2];
  const i64 dx1 = (fx[B] - fx[A]) / kOne, dy1 = (fy[B] - fy[A]) / kOne;
  const i64 dx2 = (fx[C] - fx[A]) / kOne, dy2 = (fy[C] - fy[A]) / kOne;
  // D is twice the signed area. Leaving at zero protects the gradient divisions, and it also rules
  // out three equal heights, which would give the flat-top case zero rows.
  const i64 D = dy1 * dx2 - dy2 * dx1;
  if (D == 0) return false;
  g->xA = Pixel(fx[A]);
  g->yA = Pixel(fy[A]);
  if (textured) {
    const i64 du1 = v[B].U - v[A].U, dv1 = v[B].V - v[A].V, du2 = v[C].U - v[A].U, dv2 = v[C].V - v[A].V;
    // Solves the plane through the three texture values for its change per pixel. For (0,0),
    // (0,10), (10,0) as A, B, C with U equal to X, D is 100 and the numerator for dudx is 10 x 10,
    // giving 262144: one texel per column.
    auto grad = [&](i64 numerator) { return RuZiv::TruncDoubleToInt(262144.0 * numerator / D); };
    g->dudx = grad(dy1 * du2 - dy2 * du1);
    g->dudy = grad(dx2 * du1 - dx1 * du2);
    g->dvdx = grad(dy1 * dv2 - dy2 * dv1);
    g->dvdy = grad(dx2 * dv1 - dx1 * dv2);
    g->uA = i64{v[A].U} * kOne;
    g->vA = i64{v[A].V} * kOne;
  }

  const int P = oy[0], Q = oy[1], R = oy[2];
  std::vector<Segment> left, right;
  i64 row;
  // P, Q and R run from top to bottom. A flat top starts both sides on the same row, at the left
  // and right of the two upper vertices.
  if (fy[P] == fy[Q]) {
    const int l = fx[P] > fx[Q] ? Q : P, r = fx[P] > fx[Q] ? P : Q;
    left.push_back(Seg(fx[l], fx[R], (fy[R] - fy[l]) / kOne));
    right.push_back(Seg(fx[r], fx[R], (fy[R] - fy[r]) / kOne));
    row = Pixel(fy[l]);
  } else if (fy[Q] == fy[R]) {
    const int ll = fx[Q] > fx[R] ? R : Q, lr = fx[Q] > fx[R] ? Q : R;
    const i64 H = (fy[Q] - fy[P]) / kOne;
    left.push_back(Seg(fx[P], fx[ll], H));
    right.push_back(Seg(fx[P], fx[lr], H));
    row = Pixel(fy[P]);
  } else {
    const double slopeQ = double(fx[Q] - fx[P]) / (double(fy[Q] - fy[P]) / 262144.0);
    const double slopeR = double(fx[R] - fx[P]) / (double(fy[R] - fy[P]) / 262144.0);
    const i64 H0 = (fy[Q] - fy[P]) / kOne, H1 = (fy[R] - fy[Q]) / kOne, H = (fy[R] - fy[P]) / kOne;
    // The slopes are changes in x per row, so a smaller one for P to Q puts the bend on the left.
    // The long edge from P to R is then the right side, otherwise the left.
    if (slopeQ < slopeR) {
      left.push_back(Seg(fx[P], fx[Q], H0));
      // A left bend also resets the row. For rows from 0 down this matches plain counting. With P
      // at y -2 and Q at y 3, counting starts at Pixel's -1, covers five rows up to 3, and the
      // second piece starts at 3 again.
      left.push_back(Seg(fx[Q], fx[R], H1, Pixel(fy[Q])));
      right.push_back(Seg(fx[P], fx[R], H));
    } else {
      right.push_back(Seg(fx[P], fx[Q], H0));
      // A right bend restarts x one fixed-point unit, 1/262144 of a pixel, beyond the vertex and
      // leaves the row count alone.
      right.push_back(Seg(fx[Q] + 1, fx[R], H1));
      left.push_back(Seg(fx[P], fx[R], H));
    }
    row = Pixel(fy[P]);
  }
  std::size_t li = 0, ri = 0;
  Segment l = left[0], r = right[0];
  // A span is recorded before stepping, so the top row is included and the bottom vertex's row is
  // not: heights 0 to 10 with a flat top give rows 0 to 9. Both sides total the same number of
  // rows, so the walk ends when one runs out of pieces.
  for (;;) {
    g->spans.push_back(Span{static_cast<int>(row), static_cast<int>(Pixel(l.x)), static_cast<int>(Pixel(r.x))});
    l.x += l.step;
    r.x += r.step;
    ++row;
    --l.rows;
    --r.rows;
    if (l.rows == 0) {
      if (++li == left.size()) break;
      l = left[li];
      // Row numbers are taken from the left side alone. Reaching this line means the left side had
      // a second piece, and that piece was built with a real restart row, so kNoRestart never
      // becomes a row.
      row = l.restartRow;
    }
    if (r.rows == 0) {
      if (++ri == right.size()) break;
      r = right[ri];
    }
  }
  return true;
}

// ---- Pixels -----------------------------------------------------------------

int Bits(int kind, int c) { return kind == kMemImgKind32 ? 8 : (c == 1 ? 6 : 5); }
int Shift(int kind, int c) { return kind == kMemImgKind32 ? 8 * c : (c == 0 ? 0 : (c == 1 ? 5 : 11)); }
// Channel 0 is blue in the lowest bits, then green, then red. A 16-bit pixel holds them as 5, 6
// and 5 bits, so 0x07E0 has green 63 and the others 0.
i64 Comp(int kind, std::uint32_t v, int c) { return v >> Shift(kind, c) & ((1u << Bits(kind, c)) - 1); }

// Assembles the value byte by byte, lowest first, so neither alignment nor the host's byte order
// affects the model.
std::uint32_t Load(const std::uint8_t* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= std::uint32_t{p[i]} << (8 * i);
  return v;
}
void Store(std::uint8_t* p, int bytes, std::uint32_t v) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// What one pixel is drawn with.
struct Texel {
  std::uint32_t colour;  // palette entry, pixel or colour word, or the tinted flat colour
  i64 alpha = 255;
  bool alphaUsed = false;  // the alpha factor applies
  bool weighted = false;   // blend graph given
  i64 weight = 0;
  bool tinted = false;     // tint rows apply per pixel (textured only)
  bool palette = false;
};

// p is the blend parameter already clamped to 0..255, and tint holds one factor per channel in
// blue, green, red order.
struct Mode {
  int kind;
  int mode;
  i64 p;
  i64 tint[3];
};

i64 TintOf(const Mode& m, int c, i64 x) { return Product(m.tint[c], x); }

// d + floor((t - d) x F / 2^n), or the 16-bit table step d + trunc(p (t - d) / 255).
i64 Interpolate(const Mode& m, const Texel& t, i64 d, i64 target) {
  // The shift grows by 8 bits per extra factor, so a full factor counts as 255/256. At 32 bits, d
  // 100, target 200 and p 255 give 199, not 200. The 16-bit form without extra factors divides by
  // 255 and does reach the target.
  i64 F = m.p;
  int n = 8;
  if (t.weighted) F *= t.weight, n += 8;
  if (t.alphaUsed) F *= t.alpha, n += 8;
  if (m.kind == kMemImgKind16 && n == 8) return d + m.p * (target - d) / 255;
  return d + FloorDiv((target - d) * F, i64{1} << n);
}

// Green and red are added without their lowest bit, which is then the OR of both low bits and the
// carry from the channel below. Green 3 plus 5 gives 2 + 4 = 6, then 7. At 32 bits an overflow of
// red lands in bit 24, and the destination's fourth byte is not carried over.
std::uint32_t Add(int kind, std::uint32_t s, std::uint32_t d) {
  const i64 sB = Comp(kind, s, 0), sG = Comp(kind, s, 1), sR = Comp(kind, s, 2);
  const i64 dB = Comp(kind, d, 0), dG = Comp(kind, d, 1), dR = Comp(kind, d, 2);
  if (kind == kMemImgKind32) {
    const i64 blue = std::min<i64>(dB + sB, 255);
    const i64 g = (dG & 0xFE) + (sG & 0xFE), r = (dR & 0xFE) + (sR & 0xFE);
    const i64 green = g > 255 ? 255 : (g | (dG & 1) | (sG & 1) | (dB + sB > 255 ? 1 : 0));
    const i64 red = r > 255 ? 255 : (r | (dR & 1) | (sR & 1) | (g > 255 ? 1 : 0));
    return static_cast<std::uint32_t>(blue | green << 8 | red << 16 | (r > 255 ? i64{1} << 24 : 0));
  }
  const i64 blue = std::min<i64>(dB + sB, 31);
  const i64 g = (dG & 0x3E) + (sG & 0x3E), r = (dR & 0x1E) + (sR & 0x1E);
  // An overflowing green becomes 62 with its low bit still decided by the operands and blue's
  // carry, whereas red goes straight to 31.
  const i64 green = (g > 63 ? 62 : g) | (dG & 1) | (sG & 1) | (dB + sB > 31 ? 1 : 0);
  const i64 red = r > 31 ? 31 : (r | (dR & 1) | (sR & 1) | (g > 63 ? 1 : 0));
  return static_cast<std::uint32_t>(blue | green << 5 | red << 11);
}

// Green and red are subtracted in halves, with zero on underflow. The lowest bit tells whether the
// channel below managed without underflow: at 32 bits, green 10 minus 4 is 7 when blue did and 6
// when it did not. At 16 bits green's low bit stays 0.
std::uint32_t Subtract(int kind, std::uint32_t s, std::uint32_t d) {
  const i64 s0 = Comp(kind, s, 0), s1 = Comp(kind, s, 1), s2 = Comp(kind, s, 2);
  const i64 d0 = Comp(kind, d, 0), d1 = Comp(kind, d, 1), d2 = Comp(kind, d, 2);
  const bool lowOk = d0 >= s0, midOk = (d1 >> 1) >= (s1 >> 1), highOk = (d2 >> 1) >= (s2 >> 1);
  const i64 blue = lowOk ? d0 - s0 : 0;
  if (kind == kMemImgKind32) {
    const i64 green = midOk ? ((d1 >> 1) - (s1 >> 1)) * 2 + (lowOk ? 1 : 0) : 0;
    const i64 red = highOk ? ((d2 >> 1) - (s2 >> 1)) * 2 + (midOk ? 1 : 0) : 0;
    return static_cast<std::uint32_t>(blue | green << 8 | red << 16);
  }
  const i64 green = midOk ? ((d1 >> 1) - (s1 >> 1)) * 2 : 0;
  const i64 red = highOk ? ((d2 >> 1) - (s2 >> 1)) * 2 + (midOk ? 1 : 0) : 0;
  return static_cast<std::uint32_t>(blue | green << 5 | red << 11);
}

// Additive addend and subtractive subtrahend of one channel.
i64 Scaled(const Mode& m, const Texel& t, int c, i64 x, i64 tv) {
  // With weight or alpha, the 32-bit form shifts the whole product once: 255 x 255 x 255 >> 16 is
  // 253. The 16-bit form truncates the weighted value first and applies the parameter afterwards,
  // so the two cannot share one formula.
  const bool W = t.weighted, A = t.alphaUsed;
  if (m.kind == kMemImgKind32) {
    if (!W && !A) return Product(m.p, tv);
    if (W && !A) return tv * t.weight * m.p >> 16;
    if (!W && A) return tv * t.alpha * m.p >> 16;
    return tv * t.weight * t.alpha * m.p >> 24;
  }
  if (!W && !A) return Product(m.p, tv);
  if (W && !A) return Product(m.p, tv * t.weight >> 8);
  // Alpha is applied before the tint here, and truncation makes the order visible: x 31, alpha 255
  // and tint 128 give 30 and then 15, while tinting first would give 15 and then 14.
  if (!W && A) return Product(m.p, t.tinted ? TintOf(m, c, x * t.alpha >> 8) : x * t.alpha >> 8);
  return Product(m.p, tv * t.weight * t.alpha >> 16);
}

std::uint32_t Draw(const Mode& m, const Texel& t, std::uint32_t d) {
  const int kind = m.kind;
  const std::uint32_t keepFourth = kind == kMemImgKind32 ? (d & 0xFF000000) : 0;
  // A plain copy takes the whole word, fourth byte included. Flat colours come this way too, since
  // their tint is already worked in and their tinted flag stays false.
  if (m.mode == 0 && !t.weighted && !t.alphaUsed && !t.tinted) return kind == kMemImgKind32 ? t.colour : t.colour & 0xFFFF;
  std::uint32_t out = 0, scaled = 0;
  for (int c = 0; c < 3; ++c) {
    const int n = Bits(kind, c);
    const i64 top = (i64{1} << n) - 1;
    const i64 x = Comp(kind, t.colour, c);
    const i64 dv = Comp(kind, d, c);
    // Mode 10 inverts the channel before tinting it, so the tint acts on the inverted value.
    const i64 source = m.mode == 10 ? top - x : x;
    const i64 tv = t.tinted ? TintOf(m, c, source) : source;
    i64 r = 0;
    switch (m.mode) {
      case 0: {
        i64 F = 1, k = 0;
        if (t.weighted) F *= t.weight, ++k;
        if (t.alphaUsed) F *= t.alpha, ++k;
        // Without factors the tinted value replaces the destination. With one, 255 is still short
        // of full: tv 255 over 0 at weight 255 gives 65025 / 256, so 254.
        r = k == 0 ? tv : FloorDiv(dv * (i64{1} << (8 * k)) + (tv - dv) * F, i64{1} << (8 * k));
        break;
      }
      case 1:
      case 10:
        r = Interpolate(m, t, dv, tv);
        break;
      case 2:
      case 3:
        scaled |= static_cast<std::uint32_t>(Scaled(m, t, c, x, tv)) << Shift(kind, c);
        break;
      case 4: {
        // Multiplies source and destination and shifts by the channel's width, so white on white
        // gives 255 x 255 >> 8 = 254. Weight and alpha scale the product itself rather than mixing
        // it with the destination.
        i64 product = dv * tv;
        int shift = n;
        if (t.weighted) product *= t.weight, shift += 8;
        if (t.alphaUsed) product *= t.alpha, shift += 8;
        r = product >> shift;
        break;
      }
      case 11:
        // Green keeps five fraction bits of the product in this combination. For tv 63 and dv 32,
        // q is 1008, meaning 31.5, where the general branch would cut the target to 31 before
        // mixing.
        if (kind == kMemImgKind16 && c == 1 && t.alphaUsed && !t.weighted && !t.tinted) {
          const i64 q = tv * dv >> 1;  // the product in 1/32 green steps
          r = FloorDiv((q - 32 * dv) * t.alpha * m.p + (dv << 21), i64{1} << 21);
        } else {
          r = Interpolate(m, t, dv, tv * dv >> n);
        }
        break;
    }
    out |= static_cast<std::uint32_t>(r) << Shift(kind, c);
  }
  // Modes 2 and 3 need all three channels at once because carries and borrows cross between them,
  // so the loop just collects the scaled source.
  if (m.mode == 2) return Add(kind, scaled, d);
  if (m.mode == 3) return Subtract(kind, scaled, d);
  return out | keepFourth;
}

struct Clip {
  int left, top, right, bottom;
};

// Cuts the clip rectangle to the destination, which keeps later pixel addresses and mask indexes
// inside the image. The result may be empty or inverted, and the span test then rejects it.
Clip ClipOf(const MEMIMG* destination) {
  const win32::RECT& r = g_MemImgDrawState.clipRect;
  return Clip{std::max<int>(r.left, 0), std::max<int>(r.top, 0), std::min<int>(r.right, destination->width),
              std::min<int>(r.bottom, destination->height)};
}

bool ModeKnown(int mode) { return (mode >= 0 && mode <= 4) || mode == 10 || mode == 11; }

}  // namespace

// Gives the rows before clipping and ignores U and V, so their range is not checked. A refused
// triangle yields an empty list.
std::vector<Span> Spans(const MemImgTriangleVertex* vertices) {
  Geometry g;
  if (!Build(vertices, false, &g)) return {};
  return g.spans;
}

namespace {

// Masks of the destination's pixels, when given: `skip` marks pixels to
// leave alone; `reached` gets every pixel this triangle reaches (inside
// the clip and, when textured, with its texel inside the source), whether
// or not its texel is transparent.
void DrawMasked(MEMIMG* destination, const MEMIMG* source, const MemImgTriangleVertex* vertices,
                int transparencyFlag, const MEMIMG* weight, std::uint32_t colour, const std::vector<bool>* skip,
                std::vector<bool>* reached) {
  const auto& state = g_MemImgDrawState;
  if (RuZiv::MemImgIsValid(destination) == 0) return;
  const RuZiv::MemImgShared& ds = *destination->shared;
  const int kind = ds.kind;
  if (source != nullptr) {
    if (RuZiv::MemImgIsValid(source) == 0 || source->shared->kind != kind) return;
  }
  if (ds.paletteFlag != 0 || ds.alphaFlag != 0) return;
  if (kind != kMemImgKind16 && kind != kMemImgKind32) return;
  const bool palette = source != nullptr && source->shared->paletteFlag != 0;
  const bool alphaSource = source != nullptr && !palette && source->shared->alphaFlag != 0;
  if (source != nullptr) {
    // Source sizes below 8192 keep the scaled width and height under 2 to the 31st, as the
    // unsigned bounds test on u and v requires.
    if (source->width >= 8192 || source->height >= 8192) return;
    if (weight != nullptr && (weight->width < source->width || weight->height < source->height)) return;
  }

  Mode m{kind, state.blendMode, std::clamp<i64>(state.blendParameter, 0, 255), {}};
  for (int c = 0; c < 3; ++c) m.tint[c] = state.tint >> (8 * c) & 0xFF;
  if (!ModeKnown(m.mode)) return;
  if ((m.mode == 1 || m.mode == 2) && m.p == 0) return;
  // Subtracting zero still rewrites low bits: at 32 bits a green of 10 becomes 11. Palette sources
  // go through that at parameter 0, while other sources and flat colours leave here untouched.
  if (m.mode == 3 && m.p == 0 && !palette) return;
  // Interpolate can stop one short of the target at 255, so full strength is drawn by the
  // replacing rule of mode 0, which has no parameter factor.
  if (m.mode == 1 && m.p == 255) m.mode = 0;

  Geometry g;
  if (!Build(vertices, source != nullptr, &g)) return;
  const Clip clip = ClipOf(destination);
  const int destBytes = kind == kMemImgKind32 ? 4 : 2;
  const bool tint = (state.tint & 0xFFFFFF) != 0xFFFFFF;

  std::uint32_t flat = 0;
  if (source == nullptr) {
    if (kind == kMemImgKind32) {
      flat = colour & 0xFF000000;
      for (int c = 0; c < 3; ++c) flat |= static_cast<std::uint32_t>(TintOf(m, c, colour >> (8 * c) & 0xFF)) << (8 * c);
    } else {
      const std::uint32_t word = colour & 0xFFFF;
      for (int c = 0; c < 3; ++c) {
        flat |= static_cast<std::uint32_t>(TintOf(m, c, Comp(kind, word, c))) << Shift(kind, c);
      }
    }
  }
  const bool keyed = source != nullptr && transparencyFlag != 0 && source->shared->colorKeyFlag != 0;

  for (const Span& span : g.spans) {
    int x0 = span.x0;
    // The span's right end is inclusive, and the missing 1 is added after the left cut. Columns 3
    // to 6 with the clip at 5 go from 3 to 1, then 2: columns 5 and 6.
    i64 count = i64{span.x1} - span.x0;
    if (x0 < clip.left) {
      count -= clip.left - x0;
      x0 = clip.left;
    }
    // Source position of the first pixel, in 32-bit arithmetic.
    std::uint32_t u = static_cast<std::uint32_t>(g.uA + (x0 - g.xA) * i64{g.dudx} + (span.row - g.yA) * i64{g.dudy});
    // Positions are computed afresh from vertex A for each span, so no rounding error builds up
    // from row to row, and the cut at the left needs no separate correction.
    std::uint32_t v = static_cast<std::uint32_t>(g.vA + (x0 - g.xA) * i64{g.dvdx} + (span.row - g.yA) * i64{g.dvdy});
    count += 1;
    if (!(span.row >= clip.top && span.row < clip.bottom && x0 < clip.right && count > 0)) continue;
    for (int x = x0; count > 0 && x < clip.right; ++x, --count, u += g.dudx, v += g.dvdx) {
      std::uint8_t* dst = destination->pixels + i64{span.row} * ds.pitch + i64{x} * destBytes;
      Texel t;
      if (source == nullptr) {
        t.colour = flat;
      } else {
        // A negative position wraps to a huge unsigned number, so one comparison per axis rejects
        // both sides of the source. The loop header still advances u and v after continue, so
        // later pixels keep their places.
        if (u >= std::uint32_t(source->width) * 262144u || v >= std::uint32_t(source->height) * 262144u) continue;
      }
      const std::size_t index = static_cast<std::size_t>(span.row) * destination->width + x;
      if (skip != nullptr && (*skip)[index]) continue;
      if (reached != nullptr) (*reached)[index] = true;
      if (source != nullptr) {
        const i64 column = u / 262144, line = v / 262144;
        // A 16-bit source with alpha takes four bytes per pixel: the colour word in the first two
        // and alpha in the third.
        const int sourceBytes = palette ? 1 : (kind == kMemImgKind32 || alphaSource ? 4 : 2);
        const std::uint8_t* sp = source->pixels + line * source->shared->pitch + column * sourceBytes;
        t.tinted = tint;
        t.palette = palette;
        if (weight != nullptr) {
          t.weighted = true;
          // The weight image is read at the texel's position, not the destination's, which is why
          // it must be at least as large as the source. Its byte is an index into the ramp, not
          // the factor itself.
          t.weight = state.blendRamp[weight->pixels[line * weight->shared->pitch + column]];
        }
        if (palette) {
          if (keyed && std::uint32_t{sp[0]} == source->shared->transparentValue) continue;
          t.colour = Load(source->shared->palette + sp[0] * destBytes, destBytes);
        } else if (alphaSource) {
          t.colour = Load(sp, kind == kMemImgKind32 ? 4 : 2);
          t.alpha = sp[kind == kMemImgKind32 ? 3 : 2];
          t.alphaUsed = true;
          if (keyed) {
            // Alpha 0 is skipped just in these modes. Mode 4 carries on, and its product with 0
            // turns the pixel's colour black. Alpha 255 drops the factor, so an opaque texel is
            // not weakened by 255/256.
            const bool skipsAtZero = m.mode <= 3 || (m.mode == 10 && kind == kMemImgKind16);
            if (t.alpha == 0 && skipsAtZero) continue;
            if (t.alpha == 255) t.alphaUsed = false;
          }
        } else {
          t.colour = Load(sp, destBytes);
          if (keyed && t.colour == source->shared->transparentValue) continue;
        }
      }
      Store(dst, destBytes, Draw(m, t, Load(dst, destBytes)));
    }
  }
}

}  // namespace

void DrawTriangle(MEMIMG* destination, const MEMIMG* source, const MemImgTriangleVertex* vertices,
                  int transparencyFlag, const MEMIMG* weight, std::uint32_t colour) {
  DrawMasked(destination, source, vertices, transparencyFlag, weight, colour, nullptr, nullptr);
}

// Draws two triangles so that a pixel the first one reached is left alone by the second. Spans
// include both ends, so neighbours can share edge pixels, which would otherwise be blended twice.
// The validity check comes first because the mask's size is read from the destination.
void DrawTrianglePair(MEMIMG* destination, const MEMIMG* source, const MemImgTriangleVertex* first,
                      const MemImgTriangleVertex* second, int transparencyFlag, const MEMIMG* weight,
                      std::uint32_t colour) {
  if (RuZiv::MemImgIsValid(destination) == 0) return;
  std::vector<bool> reached(static_cast<std::size_t>(destination->width) * destination->height, false);
  DrawMasked(destination, source, first, transparencyFlag, weight, colour, nullptr, &reached);
  DrawMasked(destination, source, second, transparencyFlag, weight, colour, &reached, nullptr);
}

}  // namespace triangle_reference
