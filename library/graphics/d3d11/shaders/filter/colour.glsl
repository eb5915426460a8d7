#version 330 core
// Image filters that change each pixel's colour on its own. FILTER picks
// the filter; PMA 1 takes and gives premultiplied colour.
//   INVERT  every colour channel inverted (premultiplied: alpha - colour)
#define INVERT 1

in vec2 v_drawUV;
uniform sampler2D t0;
out vec4 SV_Target0;

void main() {
  vec4 s = texture(t0, v_drawUV);
#if FILTER == INVERT
#if PMA
  SV_Target0 = vec4(vec3(s.a) - s.rgb, s.a);
#else
  SV_Target0 = vec4(vec3(1.0) - s.rgb, s.a);
#endif
#endif
}
