#version 330 core
// The precompiled channel mixes of the image filters: each output channel
// is one channel (0 red, 1 green, 2 blue, 3 alpha) of the source image.
// INDEX = PMA + 2 x (64 x R + 16 x G + 4 x B + A). The mix only moves
// bytes, as the CPU mix does whatever the image's alpha form, so the PMA
// forms are the same program.
#define SELECT_R ((INDEX / 128) % 4)
#define SELECT_G ((INDEX / 32) % 4)
#define SELECT_B ((INDEX / 8) % 4)
#define SELECT_A ((INDEX / 2) % 4)

#include "filter/io.glsl"

void main() {
  vec4 s = texture(t0, v_drawUV);
  SV_Target0 = vec4(s[SELECT_R], s[SELECT_G], s[SELECT_B], s[SELECT_A]);
}
