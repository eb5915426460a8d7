#version 330 core
// The model renderer's pixel shaders, one source for every pixel family
// (FAMILY as the family's number in the numbering, VARIANT its index; the
// variant keys beyond the alpha-test variant at = VARIANT % 2 choose
// nothing here yet): the diffuse texture of slot 0 times the material's
// diffuse colour and the vertex colour, its alpha times the colour
// factor's alpha (the mesh's opacity). With at = 1 the alpha test runs in
// the shader against the reference.
uniform sampler2D t0;

layout(std140) uniform ps_cb0 {
  vec4 values[48];
} lights;

layout(std140) uniform ps_cb1 {
  vec4 factor;
  vec4 modelSwitchAndReference;  // y: alpha-test reference / 255
  vec4 alphaTestMode;
  vec4 variant2D;
  vec4 rgbConstant;
} pixel;

in vec4 v_diffuse;
in vec4 v_specular;
in vec2 v_drawUV;
in vec2 v_blendUV;
out vec4 SV_Target0;

void main() {
  // The material's diffuse colour sits at byte 672 of the common buffer.
  vec4 colour = texture(t0, v_drawUV) * lights.values[42] * v_diffuse;
  colour.a *= pixel.factor.a;
#if (VARIANT % 2) == 1
  if (colour.a < pixel.modelSwitchAndReference.y) discard;
#endif
  SV_Target0 = colour;
}
