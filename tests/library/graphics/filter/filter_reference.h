/*
 * Works out the pixel a colour filter should give from one input pixel and the caller's integer
 * arguments, with no state kept between calls. Functions that take pma read the pixel as
 * premultiplied, judge or change its straight colour, and premultiply any new colour they return.
 * Arguments are scaled as floats and truncated before the pixel is worked on in integers, so
 * reordering a division or shift can change a result by one.
 */
#pragma once
// Plain per-pixel forms of the colour filters, written from their
// definitions one channel at a time, for comparison with the filters.
// Premultiplying and unpremultiplying are worked out by division here, not
// through the alpha tables.

#include <algorithm>
#include <cmath>

#include "tests/library/graphics/filter/filter_fixture.h"

namespace graphics_test::reference {

// The result is brightness times 4096. The weights add up to 4094, so white gives 1043970, which
// is 254 after a shift by 12 and still below a threshold of 255 * 4096.
inline int Luma12(const Bgra& c) { return 2404 * c.g + 1224 * c.r + 466 * c.b; }
// Both directions truncate, so a round trip can lose colour: 1 at alpha 2 unpremultiplies to 127,
// and premultiplying that gives 254 / 255 = 0. The cap covers a channel larger than its alpha.
inline int Unpremul(int c, int a) { return a == 0 ? 0 : std::min(255 * c / a, 255); }
inline int Premul(int c, int a) { return c * a / 255; }
inline Bgra Unpremul(const Bgra& c) { return Bgra{Unpremul(c.b, c.a), Unpremul(c.g, c.a), Unpremul(c.r, c.a), c.a}; }
inline Bgra Premul(const Bgra& c) { return Bgra{Premul(c.b, c.a), Premul(c.g, c.a), Premul(c.r, c.a), c.a}; }
inline int Clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }
inline int Byte(float v) { return Clamp255(static_cast<int>(v * 255)); }

// The caller's screen-colour r, g, b and alpha as the filter's 0-1 floats
// turned back into a pixel.
inline Bgra ColourPixel(int r, int g, int b, int a) {
  return Bgra{Byte(static_cast<float>(b / 255.0)), Byte(static_cast<float>(g / 255.0)),
              Byte(static_cast<float>(r / 255.0)), Byte(static_cast<float>(a / 255.0))};
}

// callerCb and callerCr span -255 to 255, which the scalings bring to -0.5 to 0.5. The offsets do
// not depend on the pixel and share Luma12's scale, so callerCb 255 adds about 226 to blue before
// the clamp.
inline Bgra Mono(const Bgra& p, int callerCb, int callerCr) {
  const float cb = static_cast<float>(callerCb * 100.0 / 255.0);
  const float cr = static_cast<float>(callerCr * 100.0 / 255.0);
  float c = cb / 200;
  float d = cr / 200;
  c = c < -0.5f ? -0.5f : c > 0.5f ? 0.5f : c;
  d = d < -0.5f ? -0.5f : d > 0.5f ? 0.5f : d;
  const int ob = static_cast<int>(static_cast<float>(c * 1.772 * 255 * 4096));
  const int og = static_cast<int>(static_cast<float>((-c * 0.34414 - d * 0.71414) * 255 * 4096));
  const int orr = static_cast<int>(static_cast<float>(d * 1.402 * 255 * 4096));
  const int y = Luma12(p);
  return Bgra{Clamp255((y + ob) >> 12), Clamp255((y + og) >> 12), Clamp255((y + orr) >> 12), p.a};
}

// dest: the destination's pixel before the filter.
inline Bgra BrightClip(const Bgra& p, const Bgra& dest, int cmpType, int clipBright, int useFill, Bgra fill, bool pma) {
  float b = static_cast<float>(clipBright) / 255;
  b = b < 0 ? 0 : b > 1 ? 1 : b;
  const int t = static_cast<int>(b * 255 * 4096);
  const int y = Luma12(pma ? Unpremul(p) : p);
  // A brightness equal to the threshold is kept under either comparison. Only this test uses
  // straight colour: a kept pixel and dest are returned as they came.
  const bool clipped = cmpType == 2 ? y < t : y > t;
  if (!clipped) return p;
  if (useFill == 0) return dest;
  return pma ? Premul(fill) : fill;
}

inline Bgra BrightnessScale(const Bgra& in, int minB, int maxB, bool pma) {
  minB = std::clamp(minB, 0, 254);
  maxB = std::clamp(maxB, 1, 255);
  // Equal bounds are widened so the next line cannot divide by zero. Reversed bounds give a
  // negative scale, which turns brightness round: with 200 and 100, l = 200 maps to 0 and l = 100
  // to 254.
  if (minB == maxB) maxB = minB + 1;
  const int s = 1044480 / (maxB - minB);
  const Bgra c = pma ? Unpremul(in) : in;
  const int mx = std::max(std::max(c.r, c.g), c.b);
  const int mn = std::min(std::min(c.r, c.g), c.b);
  const int sum = mx + mn;
  const int l = sum >> 1;
  // For a grey pixel sat stays 0, which pulls all three channels to 128 below, so the red start
  // value never shows.
  int hr = 255, hg = 0, hb = 0, sat = 0;
  if (mx != mn) {
    sat = (mx - mn) * 256 / (l > 128 ? 512 - sum : sum);
    const int kb = (mx - c.b) * 256 / (mx - mn);
    const int kg = (mx - c.g) * 256 / (mx - mn);
    const int kr = (mx - c.r) * 256 / (mx - mn);
    if (c.r == mx) {
      hr = 255;
      if (kb > kg) { hg = kb - kg; hb = 0; } else { hb = kg - kb; hg = 0; }
    } else if (c.g == mx) {
      hg = 255;
      if (kr > kb) { hb = kr - kb; hr = 0; } else { hr = kb - kr; hb = 0; }
    } else {
      hb = 255;
      if (kg > kr) { hr = kg - kr; hg = 0; } else { hg = kr - kg; hr = 0; }
    }
  }
  int h[3] = {hb, hg, hr};
  int out[3];
  int n = ((l - minB) * s) >> 12;
  for (int i = 0; i < 3; ++i) {
    h[i] = h[i] + ((128 - h[i]) * (256 - sat) >> 8);
    if (n < 0) {
      out[i] = 0;
    } else {
      const int nn = n > 255 ? 255 : n;
      // Up to 128 the hue colour is scaled from black, above that it moves towards white. Grey at
      // nn = 100 gives 2 * 100 * 128 >> 8 = 100, at nn = 255 it gives 254.
      out[i] = (nn <= 128 ? 2 * nn * h[i] >> 8 : ((255 - h[i]) * (nn - 128) * 2 >> 8) + h[i]) & 0xFF;
    }
  }
  const Bgra r{out[0], out[1], out[2], c.a};
  return pma ? Premul(r) : r;
}

inline Bgra Hsb(const Bgra& in, int hueType, int callerHue, int callerSat, int callerBright, bool pma) {
  const float hue = static_cast<float>(callerHue);
  const float saturation = static_cast<float>(callerSat * 100.0 / 255.0);
  const float bright = static_cast<float>(callerBright * 100.0 / 255.0);
  float f = hue / 360;
  // A nonzero hueType takes hue as 0 to 360 degrees, zero as a shift of -180 to 180. H has 256
  // steps to each sixth of the circle, so 90 degrees is 384.
  if (hueType != 0) f = f < 0 ? 0 : f > 1 ? 1 : f;
  else f = f < -0.5f ? -0.5f : f > 0.5f ? 0.5f : f;
  float s = saturation / 100;
  s = s < -1 ? -1 : s > 1 ? 1 : s;
  const float b = bright / 100;
  const int H = static_cast<int>(f * 6 * 256);
  const int B8 = static_cast<int>(b * 256);
  // 256 leaves saturation as it is. Increases act five times as strongly: callerSat 255 gives
  // 1536, callerSat -255 gives 0.
  const int smul = static_cast<int>((s > 0 ? s * 5 : s) * 256) + 256;
  Bgra c = pma ? Unpremul(in) : in;
  int ch[3] = {c.b, c.g, c.r};
  for (int& x : ch) x = B8 <= 0 ? x * (B8 + 256) >> 8 : x + ((255 - x) * B8 >> 8);
  const int B = ch[0], G = ch[1], R = ch[2];
  const int mx = std::max(std::max(R, G), B);
  const int mn = std::min(std::min(R, G), B);
  const int sum = mx + mn;
  const int sat = mx == mn ? 0 : (mx - mn) * 256 / (sum < 258 ? sum : 512 - mn - mx);
  int hueValue;
  if (hueType == 1) {
    hueValue = H >= 1536 ? H - 1536 : H;
  } else {
    hueValue = 0;
    if (mx != mn) {
      const int kb = (mx - B) * 256 / (mx - mn);
      const int kg = (mx - G) * 256 / (mx - mn);
      const int kr = (mx - R) * 256 / (mx - mn);
      if (R == mx) hueValue = kb - kg;
      else if (G == mx) hueValue = kr - kb + 512;
      else hueValue = kg - kr + 1024;
      if (hueValue < 0) hueValue += 1536;
    }
    // hueValue is 0 to 1535 here and H lies within -768 to 1536, so a single correction by 1536 is
    // enough.
    hueValue += H;
    if (hueValue < 0) hueValue += 1536;
    else if (hueValue >= 1536) hueValue -= 1536;
  }
  // Capped at 256, full saturation: sat 200 with smul 512 would be 400. Grey has sat 0 and stays
  // grey whatever smul is.
  const int ns = smul * sat < 65792 ? (smul * sat) >> 8 : 256;
  const int t = hueValue & 255;
  int pr, pg, pb;
  if (hueValue < 256) { pr = 255; pg = t; pb = 0; }
  else if (hueValue < 512) { pr = 255 - t; pg = 255; pb = 0; }
  else if (hueValue < 768) { pr = 0; pg = 255; pb = t; }
  else if (hueValue < 1024) { pr = 0; pg = 255 - t; pb = 255; }
  else if (hueValue < 1280) { pr = t; pg = 0; pb = 255; }
  else { pr = 255; pg = 0; pb = 255 - t; }
  int outCh[3] = {pb, pg, pr};
  for (int& x : outCh) {
    x = x + ((128 - x) * (256 - ns) >> 8);
    x = (sum > 257 ? ((255 - x) * ((sum >> 1) - 128) * 2 >> 8) + x : x * (sum >> 1) >> 7) & 0xFF;
  }
  const Bgra r{outCh[0], outCh[1], outCh[2], c.a};
  return pma ? Premul(r) : r;
}

inline Bgra Invert(const Bgra& in, bool pma) {
  const Bgra c = pma ? Unpremul(in) : in;
  const Bgra r{255 - c.b, 255 - c.g, 255 - c.r, c.a};
  return pma ? Premul(r) : r;
}

inline Bgra Level(const Bgra& in, int minV, int maxV, int gammaHundredths, int afterMin, int afterMax, bool pma) {
  const auto unit = [](int v) {
    float f = static_cast<float>(v) / 255;
    return f < 0 ? 0.0f : f > 1 ? 1.0f : f;
  };
  float mn = unit(minV), mx = unit(maxV), amn = unit(afterMin), amx = unit(afterMax);
  float gamma = static_cast<float>(gammaHundredths / 100.0);
  if (gamma < 0.001f) gamma = 0.001f;
  // Crossed limits collapse to the upper one, which makes hi equal lo and turns the curve into a
  // step.
  if (mx < mn) mn = mx;
  if (amx < amn) amn = amx;
  int table[256];
  for (int i = 0; i < 256; ++i) {
    const double v = std::pow(i / 255.0, 1.0 / gamma) * 255;
    table[i] = v > 255 ? 255 : static_cast<int>(v);
  }
  const int lo = static_cast<int>(mn * 255), hi = static_cast<int>(mx * 255);
  const int olo = static_cast<int>(amn * 255), ohi = static_cast<int>(amx * 255);
  const Bgra c = pma ? Unpremul(in) : in;
  int ch[3] = {c.b, c.g, c.r};
  for (int& v : ch) {
    int t;
    if (hi == lo) {
      t = v > lo ? table[255] : table[0];
    } else {
      // With lo 50 and hi 150, v = 100 gives k = 128. v = hi gives 256, one past the table, hence
      // the cap.
      const int k = ((v - lo) * 256) / (hi - lo);
      t = k < 0 ? table[0] : k > 255 ? table[255] : table[k];
    }
    // t runs to 255 but is divided by 256, so the full output range 0 to 255 tops out at 254.
    v = ((olo * 256 + t * (ohi - olo)) >> 8) & 0xFF;
  }
  const Bgra r{ch[0], ch[1], ch[2], c.a};
  return pma ? Premul(r) : r;
}

inline Bgra TwoColor(const Bgra& in, int threshold, Bgra low, Bgra high, bool pma) {
  if (pma) {
    low = Premul(low);
    high = Premul(high);
  }
  // The chosen colour brings its own alpha. Grey 128 at threshold 128 counts as low, since 128 *
  // 4094 is below 128 * 4096.
  const int t = static_cast<int>(static_cast<float>(threshold) * 4096);
  return Luma12(pma ? Unpremul(in) : in) < t ? low : high;
}

inline Bgra Replacement(const Bgra& in, Bgra target, Bgra replacement, bool pma) {
  if (!pma) return in == target ? replacement : in;
  // A pixel that does not match is returned as stored, because a trip through Unpremul and Premul
  // could alter it.
  return Unpremul(in) == target ? Premul(replacement) : in;
}

// Divides by 256 where Premul divides by 255, so 255 at alpha 255 becomes 254.
inline Bgra PremultipliedAlpha(const Bgra& c) { return Bgra{c.b * c.a / 256, c.g * c.a / 256, c.r * c.a / 256, c.a}; }

inline Bgra InterpolatedAlpha(const Bgra& c) {
  if (c.a == 0) return Bgra{0, 0, 0, 0};
  return Bgra{std::min(c.b * 255 / c.a, 255), std::min(c.g * 255 / c.a, 255), std::min(c.r * 255 / c.a, 255), c.a};
}

}  // namespace graphics_test::reference
