// The common constant buffer of lit 3D drawing: the lights (seven rows
// each, read through LightRow in lighting.glsl), the material, the ambient
// term and the fog. The stage names the block first: COMMON_BLOCK is
// vs_cb0 or ps_cb0.
layout(std140) uniform COMMON_BLOCK {
  vec4 lightRows[42];
  vec4 materialDiffuse;
  vec4 materialSpecular;
  vec4 ambientTerm;
  vec4 materialPower;
  // end / (end - start), -1 / (end - start), density, e.
  vec4 fogParam;
  // The fog colour, r, g, b and 1.
  vec4 fogColour;
} shared;
