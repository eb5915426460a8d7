#version 330 core
// The texture times the vertex colour; with TINT, times the factor colour
// as well.
in vec4 colour;
in vec2 coordinate;
out vec4 SV_Target0;

uniform sampler2D t0;

layout(std140) uniform ps_cb1 {
  vec4 factor;
};

void main() {
  vec4 texel = texture(t0, coordinate) * colour;
#ifdef TINT
  texel *= factor;
#endif
  SV_Target0 = texel;
}
