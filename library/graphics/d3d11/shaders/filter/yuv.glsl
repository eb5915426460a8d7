#version 330 core
// Movie frames from luminance and chroma to RGB, in the same 15-bit fixed
// point as the CPU conversion (factors 1.772, 0.344, 0.714 and 1.402 in
// units of 1/32768; sums cut down to whole steps and clamped to 0-255).
// Y is each luminance texel's first byte (blue).
//   CHROMA 1  U and V are the first two bytes (blue, green) of texture 1
//             at this texel's coordinate times c0.xy (the chroma image's
//             share of its texture over the luminance image's)
//   CHROMA 2  U and V are this texel's own second and third bytes (green,
//             red): one image carries all three planes
//   ALPHA 1   alpha is the red value computed from the luminance c0.z to
//             the right (half the source texture's image share) with the
//             same chroma; else 255
// A graph of 8-bit channels (a movie's plane graph) keeps its values in
// its first channels, red then green, not in its first bytes: c1.x is 1
// for such a luminance graph, c1.y for such a chroma graph.
#include "filter/io.glsl"

ivec4 Bytes(vec4 texel) { return ivec4(floor(texel * 255.0 + 0.5)); }

float Step(int sum) { return float(clamp(sum >> 15, 0, 255)) / 255.0; }

// The first value of a texel: its first channel or its first byte.
int First(ivec4 texel, float keepsChannels) { return keepsChannels > 0.5 ? texel.r : texel.b; }

void main() {
  ivec4 luma = Bytes(texture(t0, v_drawUV));
#if CHROMA == 1
  ivec4 chroma = Bytes(texture(t1, v_drawUV * ps_c[0].xy));
  int u = First(chroma, ps_c[1].y) - 128;
  int v = chroma.g - 128;
  int y = First(luma, ps_c[1].x) * 32768;
#else
  int u = luma.g - 128;
  int v = luma.r - 128;
  int y = luma.b * 32768;
#endif
  // A negative sum is clamped to 0 before the shift, as on the CPU.
  float blue = Step(max(y + u * 58064, 0));
  float green = Step(max(y - u * 11272 - v * 23396, 0));
  float red = Step(max(y + v * 45940, 0));
#if ALPHA
#if CHROMA == 1
  int alphaLuma = First(Bytes(texture(t0, v_drawUV + vec2(ps_c[0].z, 0.0))), ps_c[1].x);
#else
  int alphaLuma = Bytes(texture(t0, v_drawUV + vec2(ps_c[0].z, 0.0))).b;
#endif
  float alpha = Step(max(alphaLuma * 32768 + v * 45940, 0));
#else
  float alpha = 1.0;
#endif
  SV_Target0 = vec4(red, green, blue, alpha);
}
