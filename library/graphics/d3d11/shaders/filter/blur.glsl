#version 330 core
// The blur and the shrink, read through bilinear sampling so that one tap
// averages two (or four) neighbouring texels. Results are cut down to the
// 8-bit step below, as the CPU filters' integer sums are.
//   GAUSS      TAPS weights in c0-c3 (weight i in register i / 4, lane i % 4)
//              and TAPS offsets in c4-c11, two per register (x, y, x, y);
//              tap 0 is the centre, every other tap is read on both sides;
//              c12 the first and the last texel centre of the rectangle
//              the pass reads (left, top, right, bottom): a tap beyond it
//              reads its edge texel, as the CPU repeats the edge pixel
//   DOWNSCALE  TAPS offsets from c0, two per register; the average of the
//              taps
#define GAUSS 1
#define DOWNSCALE 2

#include "filter/io.glsl"

#ifdef FILTER_D3D9
// Direct3D 9 keeps one offset per register: the Gauss's weights move up
// by one register (c0 holds the texture size), its offsets start at c5
// and its bounds follow them in c21.
vec2 Offset(int first, int tap) { return ps_c[first + tap].xy; }
float Weight(int i) { return ps_c[1 + i / 4][i % 4]; }
const int kGaussOffsets = 5;
const int kGaussBounds = 21;
#else
vec2 Offset(int first, int tap) {
  vec4 pair = ps_c[first + tap / 2];
  return (tap % 2) == 0 ? pair.xy : pair.zw;
}
float Weight(int i) { return ps_c[i / 4][i % 4]; }
const int kGaussOffsets = 4;
const int kGaussBounds = 12;
#endif

// A tap's place kept inside the rectangle. Each tap after the centre lies
// where two texels meet: clamped, the one of them beyond the edge reads
// the edge texel too, as the CPU pairs an edge pixel with its repeat.
vec2 Inside(vec2 uv) { return clamp(uv, ps_c[kGaussBounds].xy, ps_c[kGaussBounds].zw); }

// The sum's 8-bit step at or below it (a hair of slack for the sampling's
// rounding).
vec4 Truncated(vec4 sum) { return floor(sum * 255.0 + 0.002) / 255.0; }

void main() {
#if FILTER == GAUSS
  vec4 sum = texture(t0, v_drawUV) * Weight(0);
  for (int i = 1; i < TAPS; ++i) {
    vec2 offset = Offset(kGaussOffsets, i);
    sum += (texture(t0, Inside(v_drawUV + offset)) + texture(t0, Inside(v_drawUV - offset))) * Weight(i);
  }
  SV_Target0 = Truncated(sum);
#elif FILTER == DOWNSCALE
  vec4 sum = vec4(0.0);
  for (int i = 0; i < TAPS; ++i) sum += texture(t0, v_drawUV + Offset(0, i));
  SV_Target0 = Truncated(sum / float(TAPS));
#endif
}
