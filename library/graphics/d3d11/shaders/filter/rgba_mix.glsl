#version 330 core
// The channel mixes of two images: each output channel is one channel of
// the source (t0) or of the blend source (t1). The mix only moves bytes,
// so premultiplied images need no forms of their own.
// Without SOURCE_R the selectors come from c0 (R, G, B, A, each + 0.5):
// 0-3 the source's red, green, blue, alpha, 4-7 the blend's, anything
// else 0. With SOURCE_R, SOURCE_G, SOURCE_B (0-3) the colour comes from
// the source and BLEND_A (0-3) names the blend channel of alpha.
#include "filter/io.glsl"

#ifdef FILTER_D3D9
// Direct3D 9 keeps the blend strength in c0 and the selectors in c1.
#define kSelectors ps_c[1]
#else
#define kSelectors ps_c[0]
#endif

void main() {
  vec4 s = texture(t0, v_drawUV);
  vec4 b = texture(t1, v_blendUV);
#ifdef SOURCE_R
  SV_Target0 = vec4(s[SOURCE_R], s[SOURCE_G], s[SOURCE_B], b[BLEND_A]);
#else
  vec4 result = vec4(0.0);
  for (int i = 0; i < 4; ++i) {
    int select = int(floor(kSelectors[i]));
    if (select >= 0 && select < 4) {
      result[i] = s[select];
    } else if (select >= 4 && select < 8) {
      result[i] = b[select - 4];
    }
  }
  SV_Target0 = result;
#endif
}
