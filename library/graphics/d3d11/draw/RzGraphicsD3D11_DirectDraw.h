#pragma once
// Draws that bypass the 2D batch: a vertex array, an indexed vertex array
// and a triangle-strip grid, each copied into the general-purpose buffers
// with discard mapping and drawn at once. The caller has flushed the batch
// and set blend, pixel shader and textures.

namespace RuZiv {

// Layout index 0-6 (the standard input layouts), topology a Direct3D 11
// primitive topology. With `setShader` the layout's standard vertex shader
// is bound (layout 5 asks the 3D shader choice). 0; -1 when the vertices
// cannot be uploaded or the 3D shader choice fails.
int Graphics_D3D11_DrawVerticesDirect(int layout, int topology, const void* vertices, int vertexCount,
                                      int setShader);
// Index format 42 (32-bit) or 57 (16-bit); any other counts 0 bytes per
// index.
int Graphics_D3D11_DrawIndexedVerticesDirect(int layout, int topology, const void* vertices, int vertexCount,
                                             const void* indices, int indexCount, int indexFormat, int setShader);
// `columns` x `rows` Vertex2D in row order as triangle strips, at most 1000
// indices per draw. 0 (also without a device); -1 when columns or rows
// are below 2.
int Graphics_D3D11_DrawGridDirect(int columns, int rows, const void* vertices);

// Bytes per index of an index format.
int Graphics_D3D11_IndexSize(int indexFormat);

}  // namespace RuZiv
