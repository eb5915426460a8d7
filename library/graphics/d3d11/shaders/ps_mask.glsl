#version 330 core
// The mask pixel shaders: the drawn image (slot 0) with its alpha weighted
// by the mask (slot 1): by the mask's red channel, or with CHANNEL 0-3 by
// its red, green, blue or alpha channel. INVERT weights by what the mask
// leaves out instead.
in vec2 v_drawUV;
in vec2 v_blendUV;
uniform sampler2D t0;
uniform sampler2D t1;
out vec4 SV_Target0;

void main() {
  vec4 drawn = texture(t0, v_drawUV);
  vec4 mask = texture(t1, v_blendUV);
#if defined(CHANNEL)
  float weight = mask[CHANNEL];
#else
  float weight = mask.r;
#endif
#if INVERT
  weight = 1.0 - weight;
#endif
  SV_Target0 = vec4(drawn.rgb, drawn.a * weight);
}
