#pragma once
// The model renderer's built-in shaders on Direct3D 9: the four variant
// indices decoded into slots of the package's model code table, the
// shaders made from those slots on first use and set on the device.
//
// Slot layout (each family one source that decodes its VARIANT the same
// way, base.pack). Vertex shaders: the main pass at 0 + specular + 2 (lit
// + 2 (fog + 4 (tangent frame + 2 (skin class + 3 shadow read)))), where
// lit says that the light-combination digit names some light (the shader
// reads which from the light switches); drawing into a shadow map at 192 +
// tangent + 2 skin; the outline at 198 + fog + 4 (tangent + 2 skin); the
// main pass lit per pixel at 222 + fog + 4 (tangent + 2 skin). Pixel
// shaders from slot 256: drawing into a shadow map 256; else 257 +
// specular + 2 (normal map + 2 (specular map + 2 (shadow read + 2 form))),
// the form 0-4 standard by second layer (0 none, else the layer-1 blend
// type + 1), 5 + (ramp multiplied x 2 + toon highlight added) toon type
// 1, 9 + sphere (0 none, 1 multiplied, 2 added) toon type 2. Shading types
// 3-8 take the standard form: what sets them apart is in their vertex
// index, which has no light, fog or pass. The light-combination digits of
// the pixel indices choose nothing (the lights' data reaches the pixel
// shader from the vertex shader).
//
// The per-pixel pair (the per-pixel vertex and pixel indices) is drawn
// with while the back end's per-pixel lighting switch is on, for a lit
// main pass: its vertex index has the digits fog (mod 4), tangent frame
// ((v / 4) mod 2), skin class ((v / 8) mod 3) and shadow read (v / 24, which
// chooses nothing: the per-pixel vertex shaders hand on the shadow-map
// places always); its pixel index names the main pixel shader of the same
// material, whose lighting the vertex shader turns to per pixel.

namespace RuZiv {

inline constexpr int kD3D9ModelPixelSlotBase = 256;

inline constexpr int kD3D9ModelPerPixelVertexSlotBase = 222;

// The back end's per-pixel lighting switch: 0 (at start) lights the main
// pass per vertex as fixed-function lighting does (per pixel only where a
// normal map or a shadow map is read); 1 lights every lit main pass per
// pixel, through the per-pixel pair.
extern int g_D3D9ModelPerPixelLighting;

// The code-table slot of a vertex or pixel index, -1 when it has none.
int Graphics_D3D9_ModelVertexShaderSlot(int vertexIndex);
int Graphics_D3D9_ModelPixelShaderSlot(int pixelIndex);
int Graphics_D3D9_ModelPerPixelVertexShaderSlot(int perPixelVertexIndex);
int Graphics_D3D9_ModelPerPixelPixelShaderSlot(int perPixelPixelIndex);

// 0 when programmable shaders are off, an index has no slot, or a shader
// cannot be made; else sets both shaders and returns 1. Negative indices
// are "none" (and fail). The per-pixel pair replaces the other two while
// the per-pixel lighting switch is on and the vertex index is of a lit
// main pass.
int Graphics_D3D9_Model_SetupShader(int vertexIndex, int perPixelVertexIndex, int pixelIndex,
                                    int perPixelPixelIndex);
// Releases the shaders made from the table.
void Graphics_D3D9_ModelShaders_Release();

}  // namespace RuZiv
