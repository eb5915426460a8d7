#version 330 core
// A Live2D mesh pixel: the texture times the base colour, premultiplied;
// the mask pass writes coverage into the mask's channel, a masked mesh
// multiplies by the coverage it reads back.
in vec2 coordinate;
#ifdef MASKED
in vec4 clipPosition;
uniform sampler2D t1;
#endif
uniform sampler2D t0;
out vec4 SV_Target0;

layout(std140) uniform ps_cb0 {
  vec4 baseColour;
  vec4 channel;
};

void main() {
  vec4 texel = texture(t0, coordinate);
#ifdef MASK
  SV_Target0 = channel * texel.a;
#else
  vec4 colour = texel * baseColour;
  colour.rgb *= colour.a;
#ifdef MASKED
  vec2 maskCoordinate = clipPosition.xy / clipPosition.w;
  colour *= dot(texture(t1, maskCoordinate), channel);
#endif
  SV_Target0 = colour;
#endif
}
