#version 330 core
// The blends of a source (t0) and a blend source (t1) in the CPU blends'
// integer steps: each mode moves the source toward the mode's value by the
// blend pixel's alpha times the strength c0.x (0-1), in 16.16 fixed
// point; three modes change alpha instead. MODE is the blend kind (0-16);
// with PMA 1 both images are premultiplied: the blend works on their
// unpremultiplied colours and premultiplies its result.
#define NORMAL 0
#define MULTIPLE 2
#define DIFFERENCE 3
#define ADD 4
#define SCREEN 5
#define OVERLAY 6
#define DODGE 7
#define BURN 8
#define DARKEN 9
#define LIGHTEN 10
#define SOFT_LIGHT 11
#define HARD_LIGHT 12
#define EXCLUSION 13
#define NORMAL_ALPHA_CH 14
#define ADD_ALPHA_CH 15
#define MULTIPLE_A_ONLY 16
#ifndef PMA
#define PMA 0
#endif

#include "filter/io.glsl"

ivec4 Bytes(vec4 s) { return ivec4(floor(s * 255.0 + 0.5)); }
ivec4 Unpremultiplied(ivec4 v) {
  return v.a == 0 ? ivec4(0, 0, 0, 0) : ivec4(min(v.rgb * 255 / v.a, ivec3(255)), v.a);
}
ivec4 Premultiplied(ivec4 v) { return ivec4(v.rgb * v.a / 255, v.a); }

// Overlay and HardLight share one curve: a screen above the middle, a
// multiply below it; they differ in whose channel picks the half.
int LightCurve(int s, int b, int chooser) {
  int value = chooser >= 128 ? (((b * (256 - s) + 256 * s) * 2) >> 8) - 255 : (s * b * 2) >> 8;
  return min(value, 255);
}

int SoftLight(int s, int b) {
  float unit = float(b) / 255.0;
  float exponent = b >= 128 ? 0.5 / unit : 2.0 * (1.0 - unit);
  return clamp(int(pow(float(s) / 255.0, exponent) * 255.0), 0, 255);
}

int ModeValue(int s, int b) {
#if MODE == MULTIPLE
  return (s * b) >> 8;
#elif MODE == DIFFERENCE
  return max(s - b, 0);
#elif MODE == ADD
  return min(s + b, 255);
#elif MODE == SCREEN
  return 255 - (((255 - b) * (255 - s)) >> 8);
#elif MODE == OVERLAY
  return LightCurve(s, b, s);
#elif MODE == DODGE
  return b == 255 ? 255 : min(s * 256 / (255 - b), 255);
#elif MODE == BURN
  int q = (s - 255) * 256 / (b + 1);
  return q < -255 ? 0 : 255 + q;
#elif MODE == DARKEN
  return min(s, b);
#elif MODE == LIGHTEN
  return max(s, b);
#elif MODE == SOFT_LIGHT
  return SoftLight(s, b);
#elif MODE == HARD_LIGHT
  return LightCurve(s, b, b);
#elif MODE == EXCLUSION
  return min(((b * (128 - s) + 128 * s) * 2) >> 8, 255);
#else
  return b;
#endif
}

ivec4 Blend(ivec4 s, ivec4 b, int strength) {
  int weight = b.a * strength;
  int coverage = weight >> 8;
  int spread = s.a * (256 - coverage) + 256 * coverage;
#if MODE == NORMAL_ALPHA_CH
  // A result with no alpha keeps the source's colour.
  if (spread == 0) return ivec4(s.rgb, 0);
  uvec3 over = uvec3(s.a * s.rgb * (256 - coverage) + coverage * b.rgb * 256) / uint(spread);
  return ivec4(ivec3(over), spread >> 8);
#elif MODE == ADD_ALPHA_CH
  if (spread < 256) return ivec4(s.rgb, 0);
  int alpha = spread >> 8;
  return ivec4(min((s.a * s.rgb + coverage * b.rgb) / alpha, ivec3(255)), alpha);
#elif MODE == MULTIPLE_A_ONLY
  return ivec4(s.rgb, (((((s.a * b.a) >> 8) - s.a) * (strength * 255) + s.a * 65536) >> 16));
#else
  ivec4 result = s;
  for (int i = 0; i < 3; ++i) result[i] = (weight * (ModeValue(s[i], b[i]) - s[i]) + s[i] * 65536) >> 16;
  return result;
#endif
}

void main() {
  ivec4 s = Bytes(texture(t0, v_drawUV));
  ivec4 b = Bytes(texture(t1, v_blendUV));
  if (PMA != 0) {
    s = Unpremultiplied(s);
    b = Unpremultiplied(b);
  }
  ivec4 result = Blend(s, b, int(ps_c[0].x * 256.0));
  if (PMA != 0) result = Premultiplied(result);
  SV_Target0 = vec4(result) / 255.0;
}
