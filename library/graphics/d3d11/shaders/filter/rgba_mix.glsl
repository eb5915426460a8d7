#version 330 core
// The channel mixes of two images: each output channel is one channel of
// the source (t0) or of the blend source (t1). The mix only moves bytes,
// so premultiplied images need no forms of their own.
// Without SOURCE_R the selectors come from c0 (R, G, B, A, each + 0.5):
// 0-3 the source's red, green, blue, alpha, 4-7 the blend's, anything
// else 0. With SOURCE_R, SOURCE_G, SOURCE_B (0-3) the colour comes from
// the source and BLEND_A (0-3) names the blend channel of alpha.
in vec2 v_drawUV;
in vec2 v_blendUV;
uniform sampler2D t0;
uniform sampler2D t1;
out vec4 SV_Target0;

layout(std140) uniform ps_cb3 {
  vec4 c[80];
} constants;

void main() {
  vec4 s = texture(t0, v_drawUV);
  vec4 b = texture(t1, v_blendUV);
#ifdef SOURCE_R
  SV_Target0 = vec4(s[SOURCE_R], s[SOURCE_G], s[SOURCE_B], b[BLEND_A]);
#else
  vec4 result = vec4(0.0);
  for (int i = 0; i < 4; ++i) {
    int select = int(floor(constants.c[0][i]));
    if (select >= 0 && select < 4) {
      result[i] = s[select];
    } else if (select >= 4 && select < 8) {
      result[i] = b[select - 4];
    }
  }
  SV_Target0 = result;
#endif
}
