#pragma once
// The model renderer's built-in shaders on Direct3D 9: the four variant
// indices decoded into slots of the package's model code table, the
// shaders made from those slots on first use and set on the device.
//
// Slot layout (each family one source that decodes its VARIANT the same
// way, base.pack). Vertex shaders: the main pass at 0 + specular + 2 (lit
// + 2 (fog + 4 (tangent frame + 2 (skin class + 3 shadow read)))), where
// lit says that the light-combination digit names some light; drawing into
// a shadow map at 192 + tangent + 2 skin; the outline at 198 + fog + 4
// (tangent + 2 skin); the main pass of the six-light family at 222 + fog +
// 4 (tangent + 2 skin). Pixel shaders from slot 256: drawing into a shadow
// map 256; else 257 + specular + 2 (normal map + 2 (specular map + 2
// (shadow read + 2 form))), the form 0-4 standard by second layer (0 none,
// else the layer-1 blend type + 1), 5 + (ramp multiplied x 2 + toon
// highlight added) toon type 1, 9 + sphere (0 none, 1 multiplied, 2 added)
// toon type 2. Shading types 3-8 take the standard form: what sets them
// apart is in their vertex index, which has no light, fog or pass.
//
// Two families light the main pass. The ordinary pair (vertex and pixel
// index) is the shader-2.0 pair: its vertex shader lights each vertex as
// the fixed-function path does, from the 3D state's vertex registers
// (light blocks c14 + 7i and switches b4 + 3i of lights 0-3), and its
// pixel shader reads no more of the lights than their colours (c9 + 3i,
// for the per-pixel normal of a normal map or a shadow read). The
// six-light pair (the per-pixel vertex and pixel indices) lights lights
// 0-5 per pixel, the combination of its pixel index, and is taken while
// more than three lights are on on a device with vertex and pixel shader
// 3.0 whose table has both its slots. Its vertex index has the digits fog
// (mod 4), tangent frame ((v / 4) mod 2), skin class ((v / 8) mod 3) and
// shadow read (v / 24, which chooses nothing: its vertex shaders hand on
// the shadow-map places always); its pixel index names the main pixel
// shader of the same material, which takes the kinds of the lights to
// light from pixel c74-c75, written when the pair is set. The
// light-combination digits choose no slot.

namespace RuZiv {

inline constexpr int kD3D9ModelPixelSlotBase = 256;

inline constexpr int kD3D9ModelPerPixelVertexSlotBase = 222;

// Pixel c74 = the kinds of lights 0-3, c75.xy lights 4-5 (0 none, else the
// D3DLIGHTTYPE): the lights the six-light pair's pixel shader lights.
inline constexpr int kD3D9PsModelLightKinds = 74;

// The code-table slot of a vertex or pixel index, -1 when it has none.
int Graphics_D3D9_ModelVertexShaderSlot(int vertexIndex);
int Graphics_D3D9_ModelPixelShaderSlot(int pixelIndex);
int Graphics_D3D9_ModelPerPixelVertexShaderSlot(int perPixelVertexIndex);
int Graphics_D3D9_ModelPerPixelPixelShaderSlot(int perPixelPixelIndex);

// 0 when programmable shaders are off, an index has no slot, or a shader
// cannot be made; else sets both shaders and returns 1. Negative indices
// are "none" (and fail). A lit main pass takes the six-light pair when the
// family is wanted and has code (above), else the ordinary pair.
int Graphics_D3D9_Model_SetupShader(int vertexIndex, int perPixelVertexIndex, int pixelIndex,
                                    int perPixelPixelIndex);
// Releases the shaders made from the table.
void Graphics_D3D9_ModelShaders_Release();

}  // namespace RuZiv
