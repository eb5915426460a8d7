#pragma once
// The model renderer's built-in shaders on Direct3D 9: the four variant
// indices decoded into slots of the package's model code table, the
// shaders made from those slots on first use and set on the device.
//
// Slot layout. Vertex shaders, slots 0-71: ((skin class x 2 + tangent
// frame) x 3 + pass) x 4 + lit x 2 + specular, where lit says that the
// light-combination digit names some light (the shader reads which from
// the light switches) and the shadow-map pass (1) has no code. Pixel
// shaders from slot 128: standard 128 + specular; toon type 1 130 +
// (ramp multiplied x 2 + toon highlight added) x 2 + specular; toon type 2
// 138 + sphere x 2 + specular (sphere 0 none, 1 multiplied, 2 added).
// Fog, shadow maps, second texture layers, normal and specular maps,
// shading types 3-8 and the per-pixel-lighting pairs have no code: their
// lookup fails and the renderer draws those lists with the fixed-function
// pipeline.

namespace RuZiv {

inline constexpr int kD3D9ModelPixelSlotBase = 128;

// The code-table slot of a vertex or pixel index, -1 when it has none.
int Graphics_D3D9_ModelVertexShaderSlot(int vertexIndex);
int Graphics_D3D9_ModelPixelShaderSlot(int pixelIndex);

// 0 when programmable shaders are off, an index has no slot, or a shader
// cannot be made; else sets both shaders and returns 1. Negative indices
// are "none" (and fail). The per-pixel indices are not used.
int Graphics_D3D9_Model_SetupShader(int vertexIndex, int perPixelVertexIndex, int pixelIndex,
                                    int perPixelPixelIndex);
// Releases the shaders made from the table.
void Graphics_D3D9_ModelShaders_Release();

}  // namespace RuZiv
