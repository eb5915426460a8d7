#version 330 core
// Resampling the whole source texture over the drawn quad with nearest
// reads at tap coordinates the vertices carry (c0 = texture width, height,
// column step). Each output is the weighted sum of the taps, weights from
// the fraction of the texel position p = u * size - 0.5, normalised, and
// clamped to 0-1.
//   BICUBIC   4 x 4 taps: coordinate pairs 0-3 are the rows at column
//             -1.5, pairs 4-7 at column -0.5; columns +0.5 and +1.5 are
//             those plus the step (two texels). Keys' cubic, a = -0.5.
//   LANCZOS3  6 x 6 taps: coordinate pairs 0-5 are the rows at column
//             -0.5; columns -2.5 to +2.5 step one texel from it. The
//             kernel sinc(x) sinc(x / 3) within three texels.
#define BICUBIC 1
#define LANCZOS3 2

// The transfer pass hands the eight coordinate pairs on as uv0-uv7.
#ifndef FILTER_D3D9
in vec2 uv0;
in vec2 uv1;
in vec2 uv2;
in vec2 uv3;
in vec2 uv4;
in vec2 uv5;
in vec2 uv6;
in vec2 uv7;
#endif
#include "filter/io.glsl"

const float PI = 3.14159265358979;

float Cubic(float x) {
  x = abs(x);
  if (x <= 1.0) return (1.5 * x - 2.5) * x * x + 1.0;
  if (x < 2.0) return ((-0.5 * x + 2.5) * x - 4.0) * x + 2.0;
  return 0.0;
}

float Lanczos(float x) {
  if (abs(x) < 1e-5) return 1.0;
  if (abs(x) >= 3.0) return 0.0;
  float a = PI * x;
  return 3.0 * sin(a) * sin(a / 3.0) / (a * a);
}

void main() {
  vec2 v_coords[8] = vec2[8](uv0, uv1, uv2, uv3, uv4, uv5, uv6, uv7);
  vec2 size = ps_c[0].xy;
#ifdef FILTER_D3D9
  float step = ps_c[1].x;
#else
  float step = ps_c[0].z;
#endif
#if FILTER == BICUBIC
  // The quad's own coordinate: pair 4 is it moved half a texel left and
  // one and a half up.
  vec2 centre = v_coords[4] + vec2(0.5, 1.5) / size;
  vec2 f = fract(centre * size - 0.5);
  vec4 sum = vec4(0.0);
  float total = 0.0;
  for (int row = 0; row < 4; ++row) {
    float wy = Cubic(float(row - 1) - f.y);
    vec2 columns[4] = vec2[4](v_coords[row], v_coords[row + 4], v_coords[row] + vec2(step, 0.0),
                              v_coords[row + 4] + vec2(step, 0.0));
    for (int column = 0; column < 4; ++column) {
      float w = wy * Cubic(float(column - 1) - f.x);
      sum += texture(t0, columns[column]) * w;
      total += w;
    }
  }
#else
  vec2 centre = v_coords[2] + vec2(0.5, 0.5) / size;
  vec2 f = fract(centre * size - 0.5);
  vec4 sum = vec4(0.0);
  float total = 0.0;
  for (int row = 0; row < 6; ++row) {
    float wy = Lanczos(float(row - 2) - f.y);
    for (int column = 0; column < 6; ++column) {
      float w = wy * Lanczos(float(column - 2) - f.x);
      sum += texture(t0, v_coords[row] + vec2(float(column - 2) * step, 0.0)) * w;
      total += w;
    }
  }
#endif
  SV_Target0 = clamp(sum / total, 0.0, 1.0);
}
