#pragma once
// The Direct3D 9 back end's 3D state: transforms, lights, material, fog,
// the 3D colour scale and the shadow-map constants. Each setter sends the
// fixed-function state and writes the shader constants the 3D shaders
// read, so one call serves both ways of drawing. The values live in the
// state cache (g_D3D9StateCache).
//
// Shader registers (area 0 of the shader-constant cache):
//   vertex c1 ambient term, c2-c5 projection, c6-c9 view, c10 fog, c11-c13
//   material, c14 + 7i light block i (i < 4), c43 vertex-colour sources,
//   c44 + 4s shadow matrix of slot s, c94-c97 world (matrices transposed);
//   vertex b0-b2 fog kind linear/exp/exp2, b3 fog on, b4 + 3i light on,
//   b5 + 3i point or spot, b6 + 3i spot;
//   pixel c1 ambient term, c2-c4 material, c8 fog colour, c9 + 3i light
//   colours (i < 4), c18-c21 shadow-map parameters, c22 colour scale,
//   c32 + 7i light block i (i < 6).
// A light block: view-space position, view-space direction, diffuse,
// specular, ambient, (range², falloff, attenuation 0, attenuation 1),
// (attenuation 2, cos(phi / 2), 1 / (cos(theta / 2) - cos(phi / 2)), 0).

#include "library/graphics/RzGraphicsRecords.h"
#include "platform/directx/d3d9/d3d9.h"

namespace RuZiv {

// ---- Registers ---------------------------------------------------------------

inline constexpr int kD3D9VsAmbient = 1;
inline constexpr int kD3D9VsProjection = 2;
inline constexpr int kD3D9VsView = 6;
inline constexpr int kD3D9VsFog = 10;
inline constexpr int kD3D9VsMaterial = 11;
inline constexpr int kD3D9VsLightBlock = 14;
inline constexpr int kD3D9VsVertexColourSources = 43;
inline constexpr int kD3D9VsShadowMatrix = 44;
inline constexpr int kD3D9VsWorld = 94;
inline constexpr int kD3D9VsBoolFogLinear = 0;
inline constexpr int kD3D9VsBoolFogOn = 3;
inline constexpr int kD3D9VsBoolLight = 4;
inline constexpr int kD3D9PsAmbient = 1;
inline constexpr int kD3D9PsMaterial = 2;
inline constexpr int kD3D9PsFogColour = 8;
inline constexpr int kD3D9PsLightColours = 9;
inline constexpr int kD3D9PsShadowParameters = 18;
inline constexpr int kD3D9PsColourScale = 22;
inline constexpr int kD3D9PsLightBlock = 32;
inline constexpr int kD3D9LightBlockRegisters = 7;
// Lights with a block for the vertex shaders and for the pixel shaders.
inline constexpr int kD3D9VertexShaderLights = 4;
inline constexpr int kD3D9PixelShaderLights = 6;

// ---- Transforms ----------------------------------------------------------------

// Composes the projection from the front end's matrices (2D: the draw
// area's matrix alone; 3D: projection x viewport x draw area) and sends it
// when there is a device. Nothing when both flags are 0.
void Graphics_D3D9_RefreshProjectionMatrix(int a, int b);

// ---- Lights -------------------------------------------------------------------

// For every enabled light up to the highest: its ambient times the
// material's; then the ambient term (global ambient x material ambient +
// emissive).
void Graphics_D3D9_RefreshLightColors();

// ---- Material, ambient, colour sources, fog --------------------------------------
// 0 without a device; -1 when the device refuses.

int Graphics_D3D9_StateCache_SetMaterial(const d3d9::D3DMATERIAL9* material);
// colour = 0xAARRGGBB.
int Graphics_D3D9_StateCache_SetAmbient(unsigned int colour);
int Graphics_D3D9_StateCache_SetUseVertexDiffuseColor(int flag);
int Graphics_D3D9_StateCache_SetUseVertexSpecularColor(int flag);
int Graphics_D3D9_StateCache_SetFogRange(float start, float end);
int Graphics_D3D9_StateCache_SetFogDensity(float density);

// ---- Shared by the room's files ---------------------------------------------------

// Writes registers of area 0 (claimed) of a constant file.
void D3D9Scene3D_WriteVertexFloats(int start, const float* values, int registers);
void D3D9Scene3D_WritePixelFloats(int start, const float* values, int registers);
void D3D9Scene3D_WriteVertexBool(int index, bool value);
// Four registers holding the matrix's columns.
void D3D9Scene3D_WriteVertexMatrix(int start, const float m[16]);
// Rewrites registers 1 and 2 (view-space position and direction) of the
// blocks of lights 0-5 from the front end's view matrix.
void D3D9Scene3D_RewriteLightPlacements();

}  // namespace RuZiv
