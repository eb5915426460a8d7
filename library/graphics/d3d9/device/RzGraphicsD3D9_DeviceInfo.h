#pragma once
// What the Direct3D 9 back end knows about its device: the caps it read,
// the flags derived from them, the formats it chose for the back buffer,
// the Z buffers and every pixel format of the layer, and the Z buffer it
// draws with.

#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "library/image/formats/RzColorFormat.h"

namespace RuZiv {

// Entries 0-48 by pixel format, 49 and 50 for the mask's colour and alpha.
inline constexpr int kD3D9TextureFormatCount = 51;

struct D3D9DeviceInfo {
  d3d9::D3DCAPS9 caps;
  // 1 when the device was made with mixed vertex processing.
  int mixedVertexProcessing;
  unsigned textureBlendStages;
  int temporaryRegisterSupported;
  // 0: the front end emulates subtraction.
  int blendOperationSupported;
  // Added to the x of the left and the right end of every span the
  // one-pixel circle and oval drawers build.
  float circleSpanStartOffset;
  float circleSpanEndOffset;
  // 1: read the back buffer by locking it rather than through a render target.
  int backBufferReadByLock;
  int backBufferFormat;
  // 16-, 24- and 32-bit Z buffer formats.
  int depthFormat16;
  int depthFormat24;
  int depthFormat32;
  d3d9::IDirect3DSurface9* depthSurface;
  int depthWidth;
  int depthHeight;
  int depthBits;
  // The vertex shader version the adapter reported when the device was made.
  win32::DWORD vertexShaderVersionAtCreation;
  int vertexShader20;
  int pixelShader20;
  int vertexShader30;
  int pixelShader30;
  // The sub back buffer: full screen, the frame is drawn here and copied
  // onto the back buffer at present time. The texture is null when the
  // buffer is a plain render-target surface; the surface is non-null
  // while the buffer exists.
  int subWidth;
  int subHeight;
  d3d9::IDirect3DTexture9* subTexture;
  d3d9::IDirect3DSurface9* subSurface;
  int subFormat;
  // Every colour (128 steps a channel) turned to its hue at full
  // brightness, for the toon shaders; null until made.
  d3d9::IDirect3DVolumeTexture9* maxBrightnessVolume;
};

extern D3D9DeviceInfo g_D3D9DeviceInfo;
extern int g_D3D9TextureFormatTable[kD3D9TextureFormatCount];

// After the device exists: reads the caps and the adapter, chooses and
// logs every format. 0, or -1 when a required texture format is missing.
int Graphics_D3D9_SetupFormats();
// Times reading a square of the back buffer by lock and through a render
// target, and keeps the faster way in backBufferReadByLock (0 when either
// fails), with its log lines.
void Graphics_D3D9_ChooseBackBufferRead();
// Makes the device (with its fallbacks of colour depth and screen size),
// then Graphics_D3D9_SetupFormats. -2 when the 9Ex device could not be
// made: the caller starts again with a plain Direct3D 9 object.
int Graphics_D3D9_CreateDeviceAndFormats();
// 0 when the adapter takes the depth format as a depth buffer beside a
// render target of the given format, else -1.
int Graphics_D3D9_CheckDepthFormat(int adapter, int deviceType, int depthFormat, int adapterFormat,
                                   int renderTargetFormat);
// The Z buffer of the screen size rounded up to powers of two, 16 bits,
// made and set on the device. 0 or -1.
int Graphics_D3D9_DepthBuffer_Create();
// The maximum-brightness volume texture: 0, or -1 (logged, nothing kept)
// without a device or when a creation or the lock fails.
int Graphics_D3D9_RGBToMaxBrightnessVolumeTexture_Create();
void Graphics_D3D9_RGBToMaxBrightnessVolumeTexture_Release();
// Writes the lookup's 128 x 128 x 128 X8R8G8B8 texels into a locked box.
void Graphics_D3D9_FillMaxBrightnessTexels(const d3d9::D3DLOCKED_BOX& box);
// Releases everything of the device, the Direct3D object, the library and
// the DirectDraw object; the models' device objects go first. 0.
int Graphics_D3D9_ReleaseDevice();

// The colour layout of a format the back end reads or writes pixels in;
// null for the others (A8, the block and the depth formats).
const ColorFormat* Graphics_D3D9_GetColorDataFromD3DFormat(int format);
// The D3DFMT_ name of a format, null for one without a name here.
const char16_t* Graphics_D3D9_FormatName(int format);

}  // namespace RuZiv
