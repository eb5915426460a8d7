#version 330 core
// The transfer pass's pixel shader: the source texel as it is.
in vec2 v_drawUV;
uniform sampler2D t0;
out vec4 SV_Target0;

void main() { SV_Target0 = texture(t0, v_drawUV); }
