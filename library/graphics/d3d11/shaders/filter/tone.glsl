#version 330 core
// Image filters that work on each pixel's 8-bit channels in the same
// integer steps as the CPU filters, so both paths give the same bytes.
// FILTER picks the filter; with PMA 1 the image is premultiplied: the
// filter works on the unpremultiplied colour and premultiplies its result.
// cN is the N-th register of the filter constants.
//   BRIGHT_CLIP        c0.x the clip brightness (0-1); c2 the fill colour.
//                      GREATER 1 clips pixels brighter than it, else darker
//                      ones; FILL 1 paints clipped pixels with c2, else
//                      leaves the target's pixel there
//   BRIGHTNESS_SCALE   c0 = (min / 255, 255 / (max - min))
//   HSB                c0 = (hue in sixths of the circle, saturation factor,
//                      brightness); HUE_LOCK 1 sets every hue to c0.x.
//                      HSB_PASS 1 writes the hue, saturation, channel sum
//                      and alpha as whole numbers (into a float texture),
//                      HSB_PASS 2 turns those back into the colour
//   LEVEL              c0 = (min, 1 / (max - min), output min, output max),
//                      c1.x = max, all 0-1; t1 the gamma curve, texel k of
//                      its first row holding the curve's value at k
//   GRADIENT_MAP       t1 the gradient, its first row read by brightness;
//                      REVERSE 1 reads it from the right
#define BRIGHT_CLIP 1
#define BRIGHTNESS_SCALE 2
#define HSB 3
#define LEVEL 4
#define GRADIENT_MAP 5
#ifndef PMA
#define PMA 0
#endif
#ifndef GREATER
#define GREATER 0
#endif
#ifndef FILL
#define FILL 0
#endif
#ifndef HSB_PASS
#define HSB_PASS 0
#endif
#ifndef HUE_LOCK
#define HUE_LOCK 0
#endif
#ifndef REVERSE
#define REVERSE 0
#endif

#include "filter/io.glsl"

ivec4 Bytes(vec4 s) { return ivec4(floor(s * 255.0 + 0.5)); }
vec4 Unorm(ivec4 v) { return vec4(v) / 255.0; }
ivec4 Unpremultiplied(ivec4 v) {
  return v.a == 0 ? ivec4(0, 0, 0, 0) : ivec4(min(v.rgb * 255 / v.a, ivec3(255)), v.a);
}
ivec4 Premultiplied(ivec4 v) { return ivec4(v.rgb * v.a / 255, v.a); }
// Brightness in 12-bit fixed point; the weights sum to 4094.
int Luma12(ivec3 v) { return 2404 * v.g + 1224 * v.r + 466 * v.b; }
int ByteOf(float v) { return clamp(int(v * 255.0), 0, 255); }
// Moves a channel toward grey by 256 - saturation.
int TowardGrey(int x, int saturation) { return x + (((128 - x) * (256 - saturation)) >> 8); }

#if FILTER == BRIGHTNESS_SCALE
ivec3 BrightnessScale(ivec3 v) {
  int minBright = int(floor(ps_c[0].x * 255.0 + 0.5));
  int range = int(floor(255.0 / ps_c[0].y + 0.5));
  int step = 1044480 / range;
  int mx = max(v.r, max(v.g, v.b));
  int mn = min(v.r, min(v.g, v.b));
  int sum = mx + mn;
  int lightness = sum >> 1;
  ivec3 hue = ivec3(255, 0, 0);
  int saturation = 0;
  if (mx != mn) {
    int spread = mx - mn;
    saturation = spread * 256 / (lightness > 128 ? 512 - sum : sum);
    ivec3 k = (ivec3(mx) - v) * 256 / spread;
    if (v.r == mx) {
      hue = k.b > k.g ? ivec3(255, k.b - k.g, 0) : ivec3(255, 0, k.g - k.b);
    } else if (v.g == mx) {
      hue = k.r > k.b ? ivec3(0, 255, k.r - k.b) : ivec3(k.b - k.r, 255, 0);
    } else {
      hue = k.g > k.r ? ivec3(k.g - k.r, 0, 255) : ivec3(0, k.r - k.g, 255);
    }
  }
  int n = ((lightness - minBright) * step) >> 12;
  if (n < 0) return ivec3(0);
  n = min(n, 255);
  ivec3 result;
  for (int i = 0; i < 3; ++i) {
    int h = TowardGrey(hue[i], saturation);
    result[i] = (n <= 128 ? (2 * n * h) >> 8 : (((255 - h) * (n - 128) * 2) >> 8) + h) & 0xFF;
  }
  return result;
}
#endif

#if FILTER == HSB
// The first half: the brightened colour's hue (0-1535, shifted), its
// saturation after the factor (0-256) and the sum of its largest and
// smallest channel (0-510).
ivec3 HsbOfColour(ivec3 v) {
  const int kHueSteps = 1536;
  int hueShift = int(ps_c[0].x * 256.0);
  int satMul = int(ps_c[0].y * 256.0) + 256;
  int bright8 = int(ps_c[0].z * 256.0);
  for (int i = 0; i < 3; ++i) {
    v[i] = bright8 <= 0 ? (v[i] * (bright8 + 256)) >> 8 : v[i] + (((255 - v[i]) * bright8) >> 8);
  }
  int mx = max(v.r, max(v.g, v.b));
  int mn = min(v.r, min(v.g, v.b));
  int sum = mx + mn;
  int sat256 = mx == mn ? 0 : (mx - mn) * 256 / (sum < 258 ? sum : 512 - mn - mx);
  int h = 0;
#if HUE_LOCK
  h = hueShift >= kHueSteps ? hueShift - kHueSteps : hueShift;
#else
  if (mx != mn) {
    ivec3 k = (ivec3(mx) - v) * 256 / (mx - mn);
    h = v.r == mx ? k.b - k.g : v.g == mx ? k.r - k.b + 512 : k.g - k.r + 1024;
    if (h < 0) h += kHueSteps;
  }
  h += hueShift;
  if (h < 0) h += kHueSteps;
  if (h >= kHueSteps) h -= kHueSteps;
#endif
  int product = satMul * sat256;
  int ns = product < 65792 ? product >> 8 : 256;
  return ivec3(h, ns, sum);
}

// The second half: the colour of a hue, saturation and channel sum.
ivec3 ColourOfHsb(ivec3 hsb) {
  int h = hsb.x;
  int ns = hsb.y;
  int sum = hsb.z;
  int t = h & 255;
  int sextant = h >> 8;
  ivec3 pure = sextant == 0 ? ivec3(255, t, 0)
             : sextant == 1 ? ivec3(255 - t, 255, 0)
             : sextant == 2 ? ivec3(0, 255, t)
             : sextant == 3 ? ivec3(0, 255 - t, 255)
             : sextant == 4 ? ivec3(t, 0, 255)
             : ivec3(255, 0, 255 - t);
  ivec3 result;
  for (int i = 0; i < 3; ++i) {
    int x = TowardGrey(pure[i], ns);
    result[i] = (sum > 257 ? (((255 - x) * ((sum >> 1) - 128) * 2) >> 8) + x : (x * (sum >> 1)) >> 7) & 0xFF;
  }
  return result;
}

ivec3 Hsb(ivec3 v) { return ColourOfHsb(HsbOfColour(v)); }
#endif

#if FILTER == LEVEL
ivec3 Level(ivec3 v) {
  int lo = int(ps_c[0].x * 255.0);
  int hi = int(ps_c[1].x * 255.0);
  int outLo = int(ps_c[0].z * 255.0);
  int outRange = int(ps_c[0].w * 255.0) - outLo;
  int inRange = hi - lo;
  ivec3 result;
  for (int i = 0; i < 3; ++i) {
    // With no input range the ramp is a step at lo.
    int k = inRange != 0 ? (v[i] - lo) * 256 / inRange : (v[i] > lo ? 256 : 0);
    int curve = Bytes(texelFetch(t1, ivec2(clamp(k, 0, 255), 0), 0)).r;
    result[i] = ((outLo * 256 + curve * outRange) >> 8) & 0xFF;
  }
  return result;
}
#endif

void main() {
#if FILTER == HSB && HSB_PASS == 2
  // The halves' values as whole numbers in a float texture.
  ivec4 hsb = ivec4(floor(texture(t0, v_drawUV) + 0.5));
  ivec4 back = ivec4(ColourOfHsb(hsb.xyz), hsb.w);
  SV_Target0 = Unorm(PMA != 0 ? Premultiplied(back) : back);
  return;
#endif
  ivec4 p = Bytes(texture(t0, v_drawUV));
  ivec4 straight = PMA != 0 ? Unpremultiplied(p) : p;
  ivec4 result = p;
#if FILTER == BRIGHT_CLIP
  int threshold = int(ps_c[0].x * 255.0 * 4096.0);
  int luma = Luma12(straight.rgb);
  bool clipped = GREATER != 0 ? luma > threshold : luma < threshold;
  if (clipped) {
#if FILL
    ivec4 fill = ivec4(ByteOf(ps_c[2].r), ByteOf(ps_c[2].g), ByteOf(ps_c[2].b),
                       ByteOf(ps_c[2].a));
    result = PMA != 0 ? Premultiplied(fill) : fill;
#else
    discard;
#endif
  }
#elif FILTER == GRADIENT_MAP
  int index = Luma12(straight.rgb) >> 12;
  if (REVERSE != 0) index = 255 - index;
  ivec4 entry = Bytes(texelFetch(t1, ivec2((index * textureSize(t1, 0).x) >> 8, 0), 0));
  result = PMA != 0 ? Premultiplied(entry) : entry;
#else
#if FILTER == BRIGHTNESS_SCALE
  result = ivec4(BrightnessScale(straight.rgb), straight.a);
#elif FILTER == HSB && HSB_PASS == 1
  SV_Target0 = vec4(HsbOfColour(straight.rgb), straight.a);
  return;
#elif FILTER == HSB
  result = ivec4(Hsb(straight.rgb), straight.a);
#elif FILTER == LEVEL
  result = ivec4(Level(straight.rgb), straight.a);
#endif
  if (PMA != 0) result = Premultiplied(result);
#endif
  SV_Target0 = Unorm(result);
}
