#pragma once
// The vertex and index buffers of a recording device: plain memory that a
// Lock hands out whole, with the creation and every lock kept in the
// device's record.

#include "platform/directx/d3d9/d3d9.h"

namespace d3d9::recording {

// Makes a buffer of `length` bytes (format: the vertex format code or the
// index format) and notes it in `record`; refused as a device refuses
// (length 0, null out) or while the test switch fails creations.
HRESULT MakeVertexBuffer(UINT length, DWORD usage, DWORD fvf, int pool, DeviceRecord* record,
                         IDirect3DVertexBuffer9** buffer);
HRESULT MakeIndexBuffer(UINT length, DWORD usage, int format, int pool, DeviceRecord* record,
                        IDirect3DIndexBuffer9** buffer);

}  // namespace d3d9::recording
