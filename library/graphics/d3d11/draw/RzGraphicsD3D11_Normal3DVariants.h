#pragma once
// Where the 3D package keeps the variants a non-model 3D draw can reach
// (the package's manifest, shaders/normal3d.pack, lays them out): code
// slots of the one table, vertex shaders first.

namespace RuZiv {

// Unlit vertex shaders: + fog mode (0 none, 1 exponential, 2 squared, 3
// linear).
inline constexpr int kD3D11Normal3DUnlitVertex = 0;
// Lit per pixel (more than three lights): + fog mode.
inline constexpr int kD3D11Normal3DSixLightVertex = 10;
// Lit per vertex with up to three lights: + (three-light combination x 2 +
// shadow maps) x 4 + fog mode.
inline constexpr int kD3D11Normal3DLitVertex = 14;
// Lit per pixel: + six-light combination x 28 + textured x 14 + kind x 2 +
// alpha-test kind.
inline constexpr int kD3D11Normal3DSixLightPixel = 174;
// Pixel shaders without texture: + kind x 2 + alpha-test kind.
inline constexpr int kD3D11Normal3DPlainPixel = 2528;
// With one texture: + kind x 8 + variant x 4 + opaque x 2 + alpha-test kind.
inline constexpr int kD3D11Normal3DTexturedPixel = 2542;

struct D3D11Normal3DChoice {
  int vertexSlot;
  int pixelSlot;
};

// The kinds of the lights the state cache has enabled, in the order the
// combinations are numbered (directional, spot, point), and their number
// in the six- or three-light map (the first three lights for the latter).
int Graphics_D3D11_Normal3D_SixLightCombination();
int Graphics_D3D11_Normal3D_ThreeLightCombination();
D3D11Normal3DChoice Graphics_D3D11_Normal3D_Choose();
// 1 when a shader pair is set, 0 when the package or a shader could not be
// made.
int Graphics_D3D11_Shader_Normal3DDraw_Setup();

}  // namespace RuZiv
