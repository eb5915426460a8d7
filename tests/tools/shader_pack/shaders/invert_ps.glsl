#version 330 core
// Colours inverted, alpha kept.
in vec2 coordinate;
out vec4 SV_Target0;

uniform sampler2D t0;

void main() {
  vec4 texel = texture(t0, coordinate);
  SV_Target0 = vec4(vec3(1.0) - texel.rgb, texel.a);
}
