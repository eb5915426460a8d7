#pragma once
// Which 3D shader variants the model renderer draws with, from the lights,
// fog and shadow maps in use.

namespace RuZiv {

struct D3D9ShaderVariantSelection {
  int vertexVariant;
  int pixelVariant;
  int fogShadow;
  int sixLight;
  // 1 when a light beyond the first three is on.
  int moreThanThreeLights;
};
extern D3D9ShaderVariantSelection g_D3D9ShaderVariant;

// What decides the variants: the kinds of lights 0-5 (0 for a light that is
// off, else its D3DLIGHTTYPE), 1 when a shadow map is read, 1 while shadow
// maps are drawn, and the fog's vertex mode (0 without fog).
struct D3D9ShaderVariantInputs {
  int lightKinds[6];
  int shadow;
  int shadowDrawing;
  int fog;
};
// Reads the light-kind tables (built with the shader package).
D3D9ShaderVariantSelection Graphics_D3D9_ShaderVariantOf(const D3D9ShaderVariantInputs& inputs);

// Recomputes g_D3D9ShaderVariant from the device state (the kinds of
// lights 0-5 while lighting is on, the fog switch and kind, the shadow-map
// slots), only while programmable shaders are used.
void Graphics_D3D9_RefreshShaderVariantIndex();

// Sets the built-in model vertex and pixel shaders of the four variant
// indices (-1 = none). 1 when they are set; 0 without programmable shaders
// or when a shader cannot be made (the model renderer then draws through
// the fixed-function path).
int Graphics_D3D9_Model_SetupShader(int vertexIndex, int perPixelVertexIndex, int pixelIndex,
                                    int perPixelPixelIndex);

}  // namespace RuZiv
