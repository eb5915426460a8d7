#pragma once
// Constant-buffer records beyond the memory copies of the standard ones:
// records made on request (user constant buffers), the device buffers of
// the seven standard records, and binding records to pixel-shader slots.
// Every record with a device buffer is on one list and counted.

#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Buffers.h"

namespace RuZiv {

inline constexpr int kD3D11StandardConstBufferCount = 7;
// The standard records in their creation order (common, base, texture
// transform, model, pixel base, shadow map, filter).
extern D3D11ConstBufferInfo* const g_D3D11StandardConstBuffers[kD3D11StandardConstBufferCount];

// The first record of the list (null when empty) and the count.
extern D3D11ConstBufferInfo* g_D3D11ConstBufferList;
extern int g_D3D11ConstBufferCount;

// A zeroed record of `size` bytes (a multiple of 16) with its device buffer
// (default usage, constant-buffer binding, no CPU access); `loadingThread`
// hands the device call to the main thread. Null, logged, on failure.
D3D11ConstBufferInfo* Graphics_D3D11_ConstBufferInfo_Create(int size, int loadingThread);
// Unbinds the buffer from every slot the state cache records it in,
// releases it, unlinks and frees the record. 0.
int Graphics_D3D11_ConstBufferInfo_Delete(D3D11ConstBufferInfo* info);
// Binds the records' buffers to pixel-shader slots first.. through the
// state cache. -1 when first + count passes 14.
int Graphics_D3D11_ConstBufferInfo_SetPS(int first, int count, D3D11ConstBufferInfo* const* infos);

// The device buffers of the seven standard records, logged. 0, or -1 with
// those made released again.
int Graphics_D3D11_ConstantBuffers_Create();

// Writes r, g, b (0-255) / 255 and 0 into the pixel base buffer's RGB
// constant. -1 without a device.
int Graphics_D3D11_SetRgbConstant(int r, int g, int b);

}  // namespace RuZiv
