// The plain model of the blits' pixel rules, clipping and sampling.

#include "tests/library/image/rasteriser/blit_reference.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "library/core/numeric/RzMath.h"
#include "tests/library/image/rasteriser/triangle_reference.h"

namespace blit_reference {

namespace {

using namespace RuZiv;
using i64 = std::int64_t;

// Exact integer power for the 256-per-factor scales: exponents here run from 0 to 3, so the
// largest is 16777216 and products with 8-bit components stay well within 64 bits.
i64 Power(i64 base, int exponent) {
  i64 r = 1;
  for (int i = 0; i < exponent; ++i) r *= base;
  return r;
}

// Non-negative dividends only, as the rules promise.
i64 FloorDiv(i64 a, i64 b) {
  // C++ division truncates toward zero, which equals the floor only for dividends that are not
  // negative. The throw stops the test instead of letting the model round a negative value the
  // wrong way.
  if (a < 0) throw "negative dividend";
  return a / b;
}

// 255 counts as one here, so a = 255 returns b unchanged, while 128 with 31 gives 3968 / 255 = 15.
// The factors in Pixel that divide by 256 do not have this property.
i64 Product(i64 a, i64 b) { return a * b / 255; }

// Component c (0 blue, 1 green, 2 red) and its width.
int Width(int kind, int c) { return kind == kMemImgKind32 ? 8 : (c == 1 ? 6 : 5); }
// 16-bit pixels hold blue in bits 0 to 4, green in 5 to 10 and red in 11 to 15.
int Shift(int kind, int c) { return kind == kMemImgKind32 ? 8 * c : (c == 0 ? 0 : (c == 1 ? 5 : 11)); }
i64 Comp(int kind, std::uint32_t v, int c) { return v >> Shift(kind, c) & ((1u << Width(kind, c)) - 1); }

// Bytes are assembled lowest first, so neither the host's byte order nor the alignment of p
// matters.
std::uint32_t Read(const std::uint8_t* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= std::uint32_t{p[i]} << (8 * i);
  return v;
}
// Bits above the given width are dropped, so a 16-bit write never touches the neighbouring pixel.
void Write(std::uint8_t* p, int bytes, std::uint32_t v) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The 32-bit add and subtract told channel by channel.
std::uint32_t Add32(std::uint32_t s, std::uint32_t d) {
  // Blue is a plain saturating sum. Its overflow passes into green, and green's into red, which is
  // why the components cannot be summed on their own.
  const i64 sb = s & 0xFF, db = d & 0xFF;
  std::uint32_t out = static_cast<std::uint32_t>(std::min<i64>(sb + db, 255));
  int carry = sb + db > 255 ? 1 : 0;
  for (int c = 1; c < 3; ++c) {
    const i64 sc = s >> (8 * c) & 0xFF, dc = d >> (8 * c) & 0xFF;
    const i64 upper = (sc >> 1) + (dc >> 1);
    // The low bit is an OR, not a sum: 3 + 5 gives halves 1 + 2 = 3 and low bit 1, so the result
    // is 7 and not 8. A carry from the component below also just sets this bit.
    const i64 low = carry | ((sc | dc) & 1);
    i64 value;
    if (upper > 127) {
      value = 255;
      carry = 1;
    } else {
      value = upper << 1 | low;
      carry = 0;
    }
    out |= static_cast<std::uint32_t>(value) << (8 * c);
  }
  // Red's carry lands in bit 24, so the top byte of the result is 0 or 1 and the destination's own
  // top byte is not kept.
  return out | static_cast<std::uint32_t>(carry) << 24;
}

// Blue subtracts exactly. Green and red force the destination's low bit on and the source's off,
// then take the borrow from below: 10 - 4 becomes 11 - 4 = 7, or 6 with a borrow. Negative results
// clamp to 0 and borrow from the next component.
std::uint32_t Subtract32(std::uint32_t s, std::uint32_t d) {
  i64 v = static_cast<i64>(d & 0xFF) - (s & 0xFF);
  int borrow = v < 0 ? 1 : 0;
  std::uint32_t out = static_cast<std::uint32_t>(std::max<i64>(v, 0));
  for (int c = 1; c < 3; ++c) {
    const i64 sc = s >> (8 * c) & 0xFF, dc = d >> (8 * c) & 0xFF;
    v = (dc | 1) - (sc & 0xFE) - borrow;
    borrow = v < 0 ? 1 : 0;
    out |= static_cast<std::uint32_t>(std::max<i64>(v, 0)) << (8 * c);
  }
  return out;
}

// The 16-bit forms are defined by their packed steps.
std::uint32_t Add16(std::uint32_t s, std::uint32_t d) {
  // The mask clears the lowest green and red bits, leaving bits 5 and 11 free to catch carries.
  // Blue 20 + 15 = 35 sets bit 5; c - (c >> 5) turns that into 0x1F, so blue saturates at 31 and
  // the carry stays as green's lowest bit. The final OR puts back the low bits that were masked
  // off.
  const std::uint32_t sum = (s & 0xF7DF) + (d & 0xF7DF);
  const std::uint32_t c = sum & 0x08210820;
  return (sum | (c - (c >> 5)) | ((s | d) & 0x0820)) & 0xFFFF;
}
std::uint32_t Subtract16(std::uint32_t s, std::uint32_t d) {
  // Guard bits set above each field are used up by a borrow, and only fields whose guard survives
  // are kept. Blue 20 - 10 is 32 + 10 = 42, guard present, giving 10; blue 10 - 20 is 22, guard
  // gone, giving 0. Bit 5 is never in the final mask, so green's lowest bit comes out 0.
  const std::uint32_t e = (d | 0x08210820) - (s & 0xF7DF);
  const std::uint32_t c = e & 0x08210820;
  return ((c - (c >> 5)) & e) & 0xFFFF;
}

// The settings of one draw, filled by Choose and constant for all its pixels. The tint is stored
// blue, green, red to match the component index, and ramp points into the global draw state, so it
// is borrowed and not owned.
struct Call {
  int kind;
  bool palette, alpha;
  int mode;  // after the parameter tests
  i64 p;
  bool tint;
  i64 t[3];
  bool weight;
  const std::uint8_t* ramp;
};

// The mode-1 formula of a component of width n.
i64 AlphaFormula(const Call& k, int kind, int n, i64 d, i64 s, int count, i64 w) {
  // Without weight or alpha the 16-bit rule divides the signed difference by 255, truncating
  // toward zero: d = 31, s = 0, p = 160 gives 31 - 19 = 12, where a floor would give 11.
  if (kind == kMemImgKind16 && count == 0) return d + k.p * (s - d) / 255;
  (void)n;
  // Each factor in w adds one 256 to the scale and the parameter adds another, with a single
  // division at the end. With d = 200, s = 100, w = 128, p = 160: (200 * 65536 - 2048000) / 65536
  // = 168.
  const i64 scale = Power(256, count + 1);
  return FloorDiv(d * scale + (s - d) * w * k.p, scale);
}

// One pixel: `s` the source colour (palette entry looked up), `a` the
// alpha, `alphaInUse` whether the alpha factor applies, `b` the weight
// byte, `d` the destination pixel. Returns the new destination pixel.
std::uint32_t Pixel(const Call& k, std::uint32_t s, i64 a, bool alphaInUse, i64 b, std::uint32_t d) {
  const int kind = k.kind;
  // W is the product of the factors in use and count tells how many there are, so W is always read
  // against 256 to the power count. With neither in use W stays 1.
  int count = 0;
  i64 W = 1;
  if (k.weight) {
    ++count;
    W *= k.ramp[b];
  }
  if (alphaInUse) {
    ++count;
    W *= a;
  }
  // An unmodified copy takes the whole source pixel, including its top byte in 32 bits. The other
  // mode-0 paths end at the last return and keep the destination's top byte.
  if (k.mode == 0 && count == 0 && !k.tint) return kind == kMemImgKind32 ? s : (s & 0xFFFF);

  std::uint32_t out = 0;
  std::uint32_t scaled = 0;
  for (int c = 0; c < 3; ++c) {
    const int n = Width(kind, c);
    const i64 M = (i64{1} << n) - 1;
    const i64 raw = Comp(kind, s, c);
    i64 sv = raw;
    // Inversion comes before the tint, and the order matters: raw 200 inverts to 55 and a tint of
    // 128 makes it 27, while tinting first would give 100 and then 155.
    if (k.mode == 10) sv = M - sv;
    if (k.tint) sv = Product(k.t[c], sv);
    const i64 dv = Comp(kind, d, c);
    i64 r = 0;
    switch (k.mode) {
      case 0:
        r = count == 0 ? sv : FloorDiv(dv * Power(256, count) + (sv - dv) * W, Power(256, count));
        break;
      case 1:
      case 10:
        r = AlphaFormula(k, kind, n, dv, sv, count, W);
        break;
      case 11:
        // This one case keeps the fraction of the product that the general path drops. With sv =
        // 9, dv = 7, a = 120, p = 255 it gives 4, whereas truncating 63 / 64 to 0 first would give
        // 3.
        if (kind == kMemImgKind16 && k.alpha && alphaInUse && !k.tint && !k.weight && c == 1) {
          const i64 h = sv * dv / 2;
          r = FloorDiv(dv * (i64{1} << 21) + (h - 32 * dv) * a * k.p, i64{1} << 21);
        } else {
          // The product is divided by 256 or by 2 to the width, not by the component's maximum, so
          // white times white darkens slightly: 255 * 255 / 256 = 254.
          const i64 m = kind == kMemImgKind32 ? dv * sv / 256 : dv * sv / (i64{1} << n);
          r = AlphaFormula(k, kind, n, dv, m, count, W);
        }
        break;
      case 4:
        // Multiplying ignores the blend parameter, and Choose accordingly accepts parameter 0 for
        // this mode.
        r = kind == kMemImgKind32 ? dv * sv * W / Power(256, count + 1)
                                  : dv * sv * W / ((i64{1} << n) * Power(256, count));
        break;
      case 2:
      case 3: {
        i64 pre;
        if (kind == kMemImgKind32) {
          pre = count == 0 ? Product(k.p, sv) : sv * W * k.p / Power(256, count + 1);
        } else if (k.alpha && alphaInUse && k.tint && !k.weight) {
          // With tint and alpha together, alpha scales the raw component first and each step
          // truncates. Raw 31, a = 200, tint 192, p = 200 goes 24, 18, 14; tinting first would go
          // 23, 17, 13.
          pre = Product(k.p, Product(k.t[c], raw * a / 256));
        } else {
          pre = count == 0 ? Product(k.p, sv) : Product(k.p, sv * W / Power(256, count));
        }
        // Modes 2 and 3 only gather the scaled source here. The sum or difference waits until all
        // three components are packed, because carries and borrows cross between them.
        scaled |= static_cast<std::uint32_t>(pre) << Shift(kind, c);
        break;
      }
    }
    out |= static_cast<std::uint32_t>(r) << Shift(kind, c);
  }
  if (k.mode == 2) return kind == kMemImgKind32 ? Add32(scaled, d) : Add16(scaled, d);
  if (k.mode == 3) return kind == kMemImgKind32 ? Subtract32(scaled, d) : Subtract16(scaled, d);
  return kind == kMemImgKind32 ? (out | (d & 0xFF000000)) : out;
}

// The rule choice; false when nothing is drawn. textureRules: the rotated
// blit's (the triangle's) choice, where subtracting a palette source at
// parameter 0 still draws.
bool Choose(const MEMIMG* destination, const MEMIMG* source, const MEMIMG* weight, Call* k,
            bool textureRules = false) {
  // Validity is tested before the shared data is read. Every refusal comes before the first write,
  // so a refused draw leaves the destination untouched.
  if (MemImgIsValid(destination) == 0 || MemImgIsValid(source) == 0) return false;
  const MemImgShared& s = *source->shared;
  const MemImgShared& d = *destination->shared;
  if (s.kind != 0 && s.kind != 1) return false;
  if (d.kind != s.kind || d.paletteFlag != 0 || d.alphaFlag != 0) return false;
  // DrawOne reads the weight at source coordinates without a bounds test, so the weight image must
  // cover the source in both directions.
  if (weight != nullptr && (weight->width < source->width || weight->height < source->height)) return false;
  const MemImgDrawState& st = g_MemImgDrawState;
  k->kind = s.kind;
  k->palette = s.paletteFlag != 0;
  k->alpha = !k->palette && s.alphaFlag != 0;
  k->mode = st.blendMode;
  k->p = st.blendParameter;
  const int m = k->mode;
  if (!((m >= 0 && m <= 4) || m == 10 || m == 11)) return false;
  if (m == 1 && k->p == 0) return false;
  if (m == 2 && k->p == 0) return false;
  if (m == 3 && k->p == 0 && !(textureRules && k->palette)) return false;
  // Full strength must become a plain copy: the 32-bit blend divides by 256, so s = 255 over d = 0
  // would otherwise give 254.
  if (m == 1 && k->p == 255) k->mode = 0;
  // The tint's top byte plays no part; white in the lower three bytes means no tint.
  k->tint = (st.tint & 0xFFFFFF) != 0xFFFFFF;
  k->t[0] = st.tint & 0xFF;
  k->t[1] = st.tint >> 8 & 0xFF;
  k->t[2] = st.tint >> 16 & 0xFF;
  k->weight = weight != nullptr;
  k->ramp = st.blendRamp;
  return true;
}

// A 16-bit source with alpha takes four bytes per pixel: colour in the first two, alpha in the
// third.
int SourceBytes(const Call& k) { return k.palette ? 1 : (k.kind == kMemImgKind32 || k.alpha ? 4 : 2); }

// Draws source pixel (sx, sy) onto destination pixel (dx, dy).
// textureRules: the rotated blit's (the triangle's) transparency test,
// where multiplying by an alpha-channel source skips no texel.
void DrawOne(const Call& k, bool keyed, MEMIMG* destination, const MEMIMG* source, const MEMIMG* weight, i64 sx,
             i64 sy, i64 dx, i64 dy, bool textureRules = false) {
  // Coordinates are not checked here; the callers keep both positions inside their images.
  const MemImgShared& s = *source->shared;
  const std::uint8_t* sp = source->pixels + sy * s.pitch + sx * SourceBytes(k);
  std::uint32_t colour;
  i64 a = 255;
  if (k.palette) {
    colour = Read(s.palette + (k.kind == kMemImgKind32 ? 4 : 2) * sp[0], k.kind == kMemImgKind32 ? 4 : 2);
  } else {
    colour = Read(sp, k.kind == kMemImgKind32 ? 4 : 2);
    if (k.alpha) a = sp[k.kind == kMemImgKind32 ? 3 : 2];
  }
  // Without keying the alpha factor applies even at 255, where it still loses a little to the
  // division by 256. Keying drops it for opaque pixels, so they draw at full strength.
  bool alphaInUse = k.alpha;
  if (keyed) {
    if (k.palette && sp[0] == s.transparentValue) return;
    if (k.alpha) {
      // Under the rotated blit's rules a multiply by alpha 0 is carried out and turns the pixel's
      // colour to 0.
      if (a == 0 && !(textureRules && k.mode == 4)) return;
      alphaInUse = a != 255;
    }
    // The whole 32-bit key, also against a 16-bit pixel.
    if (!k.palette && !k.alpha && colour == s.transparentValue) return;
  }
  const i64 b = weight != nullptr ? weight->pixels[sy * weight->shared->pitch + sx] : 0;
  const int bytes = k.kind == kMemImgKind32 ? 4 : 2;
  std::uint8_t* dp = destination->pixels + dy * destination->shared->pitch + dx * bytes;
  Write(dp, bytes, Pixel(k, colour, a, alphaInUse, b, Read(dp, bytes)));
}

// Right and bottom are exclusive. An area with left >= right or top >= bottom is empty and the
// loops simply do not run.
struct Area {
  i64 left, top, right, bottom;
};

// The clip rectangle, kept inside the destination.
Area ClipOf(const MEMIMG* destination) {
  const auto& c = g_MemImgDrawState.clipRect;
  return {std::max<i64>(c.left, 0), std::max<i64>(c.top, 0), std::min<i64>(c.right, destination->width),
          std::min<i64>(c.bottom, destination->height)};
}

// float -> integer toward zero, as the rotated blit's set-up converts;
// false outside 32 bits or not finite.
bool Trunc(float f, i64* out) {
  // Written as a negated conjunction so that NaN, which fails both comparisons, is rejected too.
  if (!(f > -2147483649.0f && f < 2147483648.0f)) return false;
  *out = static_cast<i64>(f);
  return true;
}

bool Fits32(i64 v) { return v >= INT32_MIN && v <= INT32_MAX; }

}  // namespace

void Blit(MEMIMG* destination, const MEMIMG* source, int x, int y, int transparencyFlag, const MEMIMG* weight) {
  Call k{};
  if (!Choose(destination, source, weight, &k)) return;
  const bool keyed = transparencyFlag != 0 && source->shared->colorKeyFlag != 0;
  const Area clip = ClipOf(destination);
  for (i64 dy = clip.top; dy < clip.bottom; ++dy) {
    for (i64 dx = clip.left; dx < clip.right; ++dx) {
      // The walk covers the clip rectangle and looks back into the source, in 64 bits so that
      // extreme positions cannot wrap. With x = -3, destination column 0 reads source column 3.
      const i64 sx = dx - x, sy = dy - y;
      if (sx < 0 || sy < 0 || sx >= source->width || sy >= source->height) continue;
      DrawOne(k, keyed, destination, source, weight, sx, sy, dx, dy);
    }
  }
}

void StretchBlit(MEMIMG* destination, const MEMIMG* source, int x1, int y1, int x2, int y2, int transparencyFlag,
                 const MEMIMG* weight) {
  const i64 left = std::min(x1, x2), right = std::max(x1, x2);
  const i64 top = std::min(y1, y2), bottom = std::max(y1, y2);
  const bool mirrorX = x1 > x2, mirrorY = y1 > y2;
  // The source must be known valid before its size is read below; Choose tests it again only
  // later.
  if (left == right || top == bottom || MemImgIsValid(source) == 0) return;
  if (right - left == source->width && bottom - top == source->height && !mirrorX && !mirrorY) {
    Blit(destination, source, static_cast<int>(left), static_cast<int>(top), transparencyFlag, weight);
    return;
  }
  // With sides of at most 65536 both steps are at least 1, so the divisions below have no zero
  // divisor, and the last sampled index stays below the source's side. The unscaled case above
  // needs no such limit.
  if (source->width > 65536 || source->height > 65536) return;
  Call k{};
  if (!Choose(destination, source, weight, &k)) return;
  const bool keyed = transparencyFlag != 0 && source->shared->colorKeyFlag != 0;
  // The step is destination pixels per source pixel times 65536. Stretching 3 columns to 7 gives
  // 152917, so destination column 6 reads 393216 / 152917 = column 2.
  const i64 stepX = (right - left) * 65536 / source->width;
  const i64 stepY = (bottom - top) * 65536 / source->height;
  const Area clip = ClipOf(destination);
  for (i64 dy = std::max(top, clip.top); dy < std::min(bottom, clip.bottom); ++dy) {
    // Measured from the rectangle's own edge and not from the clip's, so clipping does not shift
    // the sampling.
    i64 sy = (dy - top) * 65536 / stepY;
    if (mirrorY) sy = source->height - 1 - sy;
    for (i64 dx = std::max(left, clip.left); dx < std::min(right, clip.right); ++dx) {
      i64 sx = (dx - left) * 65536 / stepX;
      if (mirrorX) sx = source->width - 1 - sx;
      DrawOne(k, keyed, destination, source, weight, sx, sy, dx, dy);
    }
  }
}

void RotateBlit(MEMIMG* destination, const MEMIMG* source, int x, int y, float angle, float scaleX, float scaleY,
                int transparencyFlag, int flipX, int flipY, const MEMIMG* weight) {
  Call k{};
  if (!Choose(destination, source, weight, &k, true)) return;
  // Source positions carry 18 fraction bits: a side of 8192 becomes 2 to the 31, which the
  // unsigned 32-bit test at the end can still tell from a wrapped negative.
  if (source->width > 8192 || source->height > 8192) return;
  if (!std::isfinite(angle) || !std::isfinite(scaleX) || !std::isfinite(scaleY) || scaleX == 0 || scaleY == 0) {
    return;
  }
  const bool keyed = transparencyFlag != 0 && source->shared->colorKeyFlag != 0;
  // Rotation terms: sine and cosine times 262144 in single precision,
  // truncated.
  float sf, cf, snf, cnf;
  Math_SinCosF(angle, &sf, &cf);
  // The forward terms place the corners; the negated ones lead from a destination pixel back to
  // the source.
  Math_SinCosF(-angle, &snf, &cnf);
  i64 c, s, cn, sn;
  if (!Trunc(cf * 262144.0f, &c) || !Trunc(sf * 262144.0f, &s) || !Trunc(cnf * 262144.0f, &cn) ||
      !Trunc(snf * 262144.0f, &sn)) {
    return;
  }
  // Corners: the half extents (+-hw, +-hh) rotated, each offset truncated.
  const float hw = static_cast<float>(static_cast<unsigned>(source->width)) * scaleX * 0.5f;
  const float hh = static_cast<float>(static_cast<unsigned>(source->height)) * scaleY * 0.5f;
  const float signs[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
  i64 minX = INT64_MAX, maxX = INT64_MIN, minY = INT64_MAX, maxY = INT64_MIN;
  std::int32_t corners[4][2];  // K0..K3 in whole pixels
  for (int n = 0; n < 4; ++n) {
    const auto& sign = signs[n];
    const float hx = sign[0] * hw, hy = sign[1] * hh;
    // hx c - hy s and hx s + hy c, each product rounded to float.
    const float ox = static_cast<float>(hx * static_cast<float>(c)) - static_cast<float>(hy * static_cast<float>(s));
    const float oy = static_cast<float>(hx * static_cast<float>(s)) + static_cast<float>(hy * static_cast<float>(c));
    i64 tx, ty;
    if (!Trunc(ox, &tx) || !Trunc(oy, &ty)) return;
    const i64 cx = i64{x} * 262144 + tx, cy = i64{y} * 262144 + ty;
    // A corner at 8192 whole pixels is 2147483648 and no longer fits, so such a drawing is refused
    // as a whole.
    if (!Fits32(cx) || !Fits32(cy)) return;
    corners[n][0] = static_cast<std::int32_t>(cx / 262144);
    corners[n][1] = static_cast<std::int32_t>(cy / 262144);
    minX = std::min(minX, cx / 262144);
    maxX = std::max(maxX, cx / 262144);
    minY = std::min(minY, cy / 262144);
    maxY = std::max(maxY, cy / 262144);
  }
  i64 dudx, dvdx;
  // Source distance per destination column: at angle 0 and scale 2 this is 131072, half a source
  // pixel.
  if (!Trunc(static_cast<float>(c) / scaleX, &dudx) || !Trunc(static_cast<float>(sn) / scaleY, &dvdx)) return;
  if (flipX != 0 || flipY != 0) {
    // The corners that take source (0, 0), (W, 0), (0, H) and (W, H).
    const int both[4] = {2, 1, 3, 0}, leftRight[4] = {3, 0, 2, 1}, topBottom[4] = {1, 2, 0, 3};
    const int* order = flipX != 0 ? (flipY != 0 ? both : leftRight) : topBottom;
    const std::int32_t w = source->width, h = source->height;
    const std::int32_t uv[4][2] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    MemImgTriangleVertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {corners[order[i]][0], corners[order[i]][1], uv[i][0], uv[i][1]};
    // The quadrilateral draws when its corners' box, widened by 2 before
    // and 4 after, meets the clip rectangle.
    const auto& r = g_MemImgDrawState.clipRect;
    if (!(maxX + 4 > r.left && minX - 2 < r.right && maxY + 4 > r.top && minY - 2 < r.bottom)) return;
    const MemImgTriangleVertex first[3] = {v[0], v[1], v[2]}, second[3] = {v[1], v[2], v[3]};
    // The triangle model gets flag 0 unless the source is keyed as well.
    const int flag = keyed ? transparencyFlag : 0;
    triangle_reference::DrawTrianglePair(destination, source, first, second, flag, weight, 0);
    return;
  }
  const Area clip = ClipOf(destination);
  // Corners were cut to whole pixels toward zero, so the box is widened before clipping. Pixels in
  // the margin that fall outside the source are dropped by the test in the loop.
  const i64 left = std::max(minX - 2, clip.left), top = std::max(minY - 2, clip.top);
  const i64 right = std::min(maxX + 4, clip.right), bottom = std::min(maxY + 4, clip.bottom);
  if (left >= right || top >= bottom) return;
  // Source position of a destination pixel, from the negated angle: the
  // integer bracket divided by the scale, then rounded to float once.
  auto at = [&](i64 px, i64 py, i64* u, i64* v) {
    const double bu = static_cast<double>((px - x) * cn - (py - y) * sn);
    const double bv = static_cast<double>((py - y) * cn + (px - x) * sn);
    i64 qu, qv;
    if (!Trunc(static_cast<float>(bu / scaleX), &qu) || !Trunc(static_cast<float>(bv / scaleY), &qv))
      return false;
    *u = qu + i64{source->width / 2} * 262144;
    *v = qv + i64{source->height / 2} * 262144;
    return Fits32(*u) && Fits32(*v);
  };
  i64 u0, v0, u1, v1;
  if (!at(left, top, &u0, &v0) || !at(left, bottom, &u1, &v1)) return;
  const i64 rows = bottom - top;
  // Only the two ends of the left edge are computed in full; rows between them follow a truncated
  // step, so its rounding adds up down the edge. The empty-area return above guarantees rows > 0.
  const i64 duRow = (u1 - u0) / rows, dvRow = (v1 - v0) / rows;
  for (i64 py = top; py < bottom; ++py) {
    for (i64 px = left; px < right; ++px) {
      // Positions wrap as 32-bit numbers and are tested unsigned.
      const auto u = static_cast<std::uint32_t>(u0 + (py - top) * duRow + (px - left) * dudx);
      const auto v = static_cast<std::uint32_t>(v0 + (py - top) * dvRow + (px - left) * dvdx);
      // A negative position wraps to at least 2 to the 31, which no allowed side exceeds, so one
      // comparison per axis rejects both ends.
      if (u >= std::uint64_t(source->width) * 262144 || v >= std::uint64_t(source->height) * 262144) continue;
      DrawOne(k, keyed, destination, source, weight, u / 262144, v / 262144, px, py, true);
    }
  }
}

}  // namespace blit_reference
