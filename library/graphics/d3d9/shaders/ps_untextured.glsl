#version 330 core
// The standard 2D pixel shaders of untextured draws: the diffuse colour
// through the stage kind's colour function (KIND 0-6), as the untextured
// stage programs give it (the times-four kinds against a white texture).
in vec4 ff_diffuse;
uniform vec4 ps_c[224];
out vec4 SV_Target0;

void main() {
  vec4 d = ff_diffuse;
  vec4 f = clamp(ps_c[5].zyxw, 0.0, 1.0);
  vec3 c = d.rgb;
#if KIND == 1
  c = d.rgb * d.a + f.rgb * (1.0 - d.a);
#elif KIND == 2 || KIND == 5
  c = vec3(1.0) - d.rgb;
#elif KIND == 3 || KIND == 6
  c = clamp(4.0 * d.rgb, 0.0, 1.0);
#endif
#if KIND >= 4
  c *= d.a;
#endif
  SV_Target0 = vec4(c, d.a);
}
