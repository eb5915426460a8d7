#version 330 core
// The mask pixel shaders: the drawn image (sampler 0) times the diffuse
// colour, its alpha weighted by the mask (sampler 1): by the mask's alpha,
// or with CHANNEL 0-3 by its alpha, red, green or blue channel. REVERSE
// weights by what the mask leaves out instead.
in vec4 ff_diffuse;
in vec4 ff_tex0;
in vec4 ff_tex1;
uniform sampler2D t0;
uniform sampler2D t1;
out vec4 SV_Target0;

void main() {
  vec4 drawn = texture(t0, ff_tex0.xy) * ff_diffuse;
  vec4 mask = texture(t1, ff_tex1.xy);
#if defined(CHANNEL) && CHANNEL > 0
  float weight = mask[CHANNEL - 1];
#else
  float weight = mask.a;
#endif
#if REVERSE
  weight = 1.0 - weight;
#endif
  SV_Target0 = vec4(drawn.rgb, drawn.a * weight);
}
