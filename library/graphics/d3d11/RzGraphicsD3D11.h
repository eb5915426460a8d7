#pragma once
// The Direct3D 11 back end, as the front end's dispatch calls it.

#include "library/graphics/RzGraphicsHardwareOps_List.h"
#include "library/graphics/RzGraphicsRecords.h"

namespace RuZiv {

// ---- Life cycle ---------------------------------------------------------------

// Loads Direct3D 11 and DXGI, creates the device and the 2D vertex buffer
// and sets the hardware-in-use flag; -1 (with everything released) when a
// step fails.
int Graphics_D3D11_Start();
int Graphics_D3D11_Initialize();
// Re-sends every cached state. 0.
int Graphics_D3D11_FinishStart();
// Releases every object and frees the libraries. 0.
int Graphics_D3D11_Terminate();
// Before a reset or mode change: the mask screen, every handle's device
// objects, then everything (the full release).
int Graphics_D3D11_ReleaseDeviceObjects();
// The device objects of graphs, shadow maps, vertex and index buffers and
// shaders: released (with the state cache's record of bound objects), and
// made again on a new device. 0.
int Graphics_D3D11_ReleaseAllHandleObjects();
int Graphics_D3D11_CreateAllHandleObjects();
// A default-usage buffer of the handle's capacity x element size bytes
// with that binding. 0; -1 when the device refuses it.
int Graphics_D3D11_Buffer_CreateObject(BufferHandleEntry* buffer, unsigned int bind);
int Graphics_D3D11_ChangeScreenMode(int sizeGiven, int width, int height, int colorBits, int refreshRate);
// Presents the swap chain (at the next vertical blank unless the wait is
// off) and sends the device state again: 0 (also without a swap chain,
// or when the window is hidden), -1 without a device or when the present
// fails (a removed device).
int Graphics_D3D11_Present();

// The layer's default device state. 0.
int Graphics_D3D11_InitDefaultState();
// Sends every cached state to the device. 0, -1 without a device.
int Graphics_D3D11_ReapplyDeviceState();

// ---- The operations of the dispatch -------------------------------------------

#define RZ_DECLARE_D3D11_OP(result, name, d3d11, d3d9, params, args) result d3d11 params;
RZ_HARDWARE_OPS(RZ_DECLARE_D3D11_OP)
#undef RZ_DECLARE_D3D11_OP

int Graphics_D3D11_FlushBatch(int target, int flag);
int Graphics_D3D11_SetTextureAddressTransform(int on, const Matrix4F* matrix);
int Graphics_D3D11_ReleaseConstantBuffer(ConstantBufferEntry* buffer);

}  // namespace RuZiv
