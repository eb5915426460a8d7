#version 330 core
// Image filters that change each pixel by its own colour. FILTER picks the
// filter; with PMA 1 the image is premultiplied: the filter works on the
// unpremultiplied colour and premultiplies its result again. cN is the
// N-th register of the filter constants.
//   INVERT       every colour channel inverted; alpha kept
//   MONO         the luma (weights c0) plus the fixed chroma offsets c1
//   TWO_COLOR    c1 where the luma is below c0.a, else c2; all four
//                channels replaced. Worked in the CPU filter's steps: the
//                12-bit luma of the (unpremultiplied) bytes against the
//                threshold's, the colours cut down to bytes
//   REPLACEMENT  a pixel equal to c0 in all four 8-bit channels becomes c1
//   PREMULTIPLY  colour times alpha over 256, cut down to the byte below,
//                as the CPU filter does
//   INTERPOLATE  colour divided by alpha (0 where alpha is 0)
//   FLOAT_SCALE  every channel times c0 plus c1, clamped to the target's
//                range
#define INVERT 1
#define MONO 2
#define TWO_COLOR 3
#define REPLACEMENT 4
#define PREMULTIPLY 5
#define INTERPOLATE 6
#define FLOAT_SCALE 7
#ifndef PMA
#define PMA 0
#endif

#include "filter/io.glsl"

vec3 Unpremultiplied(vec4 s) { return s.a > 0.0 ? min(s.rgb / s.a, vec3(1.0)) : vec3(0.0); }
ivec4 Bytes(vec4 s) { return ivec4(floor(s * 255.0 + 0.5)); }
ivec4 UnpremultipliedBytes(ivec4 v) {
  return v.a == 0 ? ivec4(0, 0, 0, 0) : ivec4(min(v.rgb * 255 / v.a, ivec3(255)), v.a);
}
ivec4 ColourBytes(vec4 c) { return clamp(ivec4(c * 255.0), ivec4(0), ivec4(255)); }
int Luma12(ivec3 v) { return 2404 * v.g + 1224 * v.r + 466 * v.b; }
vec4 Premultiplied(vec4 s) { return vec4(s.rgb * s.a, s.a); }

void main() {
  vec4 s = texture(t0, v_drawUV);
  vec4 straight = PMA != 0 ? vec4(Unpremultiplied(s), s.a) : s;
  vec4 result = s;
#if FILTER == INVERT
  result = vec4(vec3(1.0) - straight.rgb, s.a);
#elif FILTER == MONO
  float luma = dot(straight.rgb, ps_c[0].rgb);
  result = vec4(clamp(vec3(luma) + ps_c[1].xyz, 0.0, 1.0), s.a);
#elif FILTER == TWO_COLOR
  ivec4 bytes = PMA != 0 ? UnpremultipliedBytes(Bytes(s)) : Bytes(s);
  int limit = int(ps_c[0].a * 255.0 * 4096.0 + 0.5);
  ivec4 chosen = ColourBytes(Luma12(bytes.rgb) < limit ? ps_c[1] : ps_c[2]);
  if (PMA != 0) chosen.rgb = chosen.rgb * chosen.a / 255;
  result = vec4(chosen) / 255.0;
#elif FILTER == REPLACEMENT
  bool same = all(equal(ivec4(floor(straight * 255.0 + 0.5)), ivec4(floor(ps_c[0] * 255.0 + 0.5))));
  // Other pixels stay exactly as they were.
  result = same ? (PMA != 0 ? Premultiplied(ps_c[1]) : ps_c[1]) : s;
#elif FILTER == PREMULTIPLY
  ivec4 bytes = Bytes(s);
  result = vec4(vec3(bytes.rgb * bytes.a / 256), float(bytes.a)) / 255.0;
#elif FILTER == INTERPOLATE
  result = vec4(Unpremultiplied(s), s.a);
#elif FILTER == FLOAT_SCALE
  result = s * ps_c[0] + ps_c[1];
#endif
#if PMA && FILTER != REPLACEMENT && FILTER != TWO_COLOR
  result = Premultiplied(result);
#endif
  SV_Target0 = result;
}
