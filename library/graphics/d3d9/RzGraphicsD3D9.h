#pragma once
// The Direct3D 9 back end, as the front end's dispatch calls it.

#include "library/graphics/RzGraphicsHardwareOps_List.h"
#include "library/graphics/RzGraphicsRecords.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"

namespace RuZiv {

// The device's back buffer 0.
extern d3d9::IDirect3DSurface9* g_D3D9BackBuffer;
// 1 = the Direct3D 9 device is made without the 9Ex interfaces.
extern int g_Direct3D9ExDisabled;
// 1 while the Direct3D object is a 9Ex one: it has no managed textures.
extern int g_Direct3D9ExInUse;
// 1 between BeginScene and EndScene.
extern int g_D3D9SceneBegun;

// ---- Life cycle ---------------------------------------------------------------

// Before start-up: choose Direct3D 9 (9Ex allowed when the flag is not 0).
// -1 once the layer has started.
int Graphics_D3D9_SelectVariant(int allowEx);
// Loads Direct3D 9, makes the DirectDraw object, the Direct3D object (9Ex
// unless switched off; once a 9Ex device cannot be made, plain Direct3D 9
// for the rest of the run), the device with its formats and the Z buffer,
// and sets the hardware-in-use flag; -1 (with everything released) when a
// step fails.
int Graphics_D3D9_Start();
int Graphics_D3D9_Initialize();
// Re-sends every cached state and finds where the device starts the
// spans of one-pixel circles. 0.
int Graphics_D3D9_FinishStart();
// Releases the device, the Direct3D object, the library and the DirectDraw
// object (restoring the desktop's display mode when it was changed). 0.
int Graphics_D3D9_Terminate();
// Before the device goes: the mask screen, every handle's device objects,
// then the device itself (Graphics_D3D9_ReleaseDevice). 0.
int Graphics_D3D9_ReleaseDeviceObjects();
// Every graph's textures, shadow map, buffer and shader object, and the
// transfer tables' memory textures and surfaces (the entries a transfer
// holds stay, without their object), each handle's pending jobs waited
// for first. 0.
int Graphics_D3D9_ReleaseAllHandleObjects();
// On a new device: the memory textures and surfaces still handed out, the
// graphs' textures (blank), the shadow maps' textures, the vertex and index
// buffers (where the device processes vertices the programmable way) with
// their kept elements, and the shaders from their kept code. 0.
int Graphics_D3D9_CreateAllHandleObjects();
// The device thrown away and made again, in the new size when `sizeGiven`
// is 1 (else the input devices restart), with every handle's objects, the
// cached state and the game's images restored. 0.
int Graphics_D3D9_ChangeScreenMode(int sizeGiven, int width, int height, int colorBits, int refreshRate);
// Full screen, draws the frame from the sub back buffer (made here when
// missing) onto the back buffer; then presents swap chain 0 into the
// window (nothing while it is minimised): 0, or -1 without a device, when
// the copy fails or when the present fails (a lost device).
int Graphics_D3D9_Present();
// Ends an open scene. 0.
int Graphics_D3D9_EndScene();
// With a device: ends an open scene and re-applies the display mode when
// the device reports itself lost. 0.
int Graphics_D3D9_OnActivate();
// With a device: ends an open scene, then the device's dialog-box mode. 0.
int Graphics_D3D9_SetDialogBoxMode(int flag);
int Graphics_D3D9_MemoryTexture_ReleaseUnused();
int Graphics_D3D9_MemorySurface_ReleaseUnused();

// The layer's default device state. 0.
int Graphics_D3D9_InitDefaultState();
// Sends every cached state to the device, the shader constants the device
// held included. 0, -1 without a device.
int Graphics_D3D9_ReapplyDeviceState();
// After a new device was made: the cached state again, the viewport and
// scissor rectangle from the front end's draw area. 0, -1 without a device.
int Graphics_D3D9_ApplyCachedState();

// ---- The operations of the dispatch -------------------------------------------

#define RZ_DECLARE_D3D9_OP(result, name, d3d11, d3d9, params, args) result d3d9 params;
RZ_HARDWARE_OPS(RZ_DECLARE_D3D9_OP)
#undef RZ_DECLARE_D3D9_OP

int Graphics_D3D9_FlushBatch(int flag);
// The texture the next 2D draws read; null forgets it, so that the next 2D
// draw binds its texture again.
int Graphics_D3D9_StateCache_SetDrawTexture(d3d9::IDirect3DTexture9* texture);
// Whether a graph may serve as the depth-buffer graph: 0 for none (a null
// record) or a render target with a depth surface of its own, else -1.
int Graphics_D3D9_CheckDepthGraph(int unused, GraphHandleData* graph);
// Whether a graph can be read as a draw target: 0 for none (a null record)
// or a render target whose surface exists, else -1.
int Graphics_D3D9_CheckReadable(int unused, GraphHandleData* graph);
// 0 without a device or programmable shaders; else from the adapter's
// caps: 0 when vertex and pixel shaders are both below 2.0, 300 when both
// reach 3.0, 200 otherwise.
int Graphics_D3D9_SupportedShaderModel();
int Graphics_D3D9_SetTextureAddressTransform(int on, const Matrix4F* matrix, int third);
// 1 when the new draw target is the front screen: starts the timer that
// keeps showing it. 0.
int Graphics_D3D9_OnScreenSelect(int frontScreen);
int Graphics_D3D9_UpdateMovieSurface(MovieHandleData* movie, GraphHandleData* graph);
int Graphics_D3D9_ReleaseGraphCaches();
int Graphics_D3D9_ApplyShadowMaps();
int Graphics_D3D9_ShadowMap_CreateTexture(ShadowMapEntry* map, int fromLoadingThread);
// The device buffer of a vertex or index buffer handle (`handleType`), of
// its capacity and layout, empty; one already there is kept. 0, or -1 when
// the device refuses it.
int Graphics_D3D9_Buffer_CreateObject(BufferHandleEntry* buffer, int handleType);

// The operations some dispatchers reach through an entry that passes the
// value on and answers 0 whatever the operation returned.
int Graphics_D3D9_SetFilter(int filter);
int Graphics_D3D9_SwitchFog(int on);
int Graphics_D3D9_SetFogKind(int mode);
int Graphics_D3D9_SetFogRgb(unsigned int colour);
int Graphics_D3D9_Entry_SetFilter(int filter);
int Graphics_D3D9_Entry_SetViewMatrix(const Matrix4F* matrix);
int Graphics_D3D9_Entry_SwitchFog(int on);
int Graphics_D3D9_Entry_SetFogKind(int mode);
int Graphics_D3D9_Entry_SetFogRgb(unsigned int colour);

}  // namespace RuZiv
