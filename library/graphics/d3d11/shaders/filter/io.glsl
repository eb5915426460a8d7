// What every image filter pixel shader reads on Direct3D 11: the drawn
// texture's and the second texture's coordinates from the transfer pass,
// up to three textures, and the filter constants (constant buffer 3).
in vec2 v_drawUV;
in vec2 v_blendUV;
uniform sampler2D t0;
uniform sampler2D t1;
uniform sampler2D t2;
out vec4 SV_Target0;

layout(std140) uniform ps_cb3 {
  vec4 ps_c[80];
};
