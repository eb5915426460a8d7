// The vertex constants the 2D and 3D vertex shaders read (vs_cb1): the
// viewport, projection, view and world matrices, the model scalar and the
// colour switches.
// Matrices are kept as their columns, one register each (a row vector
// times the matrix is one dot product per register).
layout(std140) uniform vs_cb1 {
  vec4 viewportMatrix[4];
  vec4 projection[4];
  vec4 view[3];
  vec4 world[3];
  vec4 modelScalar;
  // Vertex diffuse use, vertex specular use, specular switch.
  vec4 switches;
} base;
