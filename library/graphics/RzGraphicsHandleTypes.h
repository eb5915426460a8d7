#pragma once
// The handle types the graphics system owns while it runs: graphs,
// shaders, shader constant buffers, vertex and index buffers and shadow
// maps. Registered at its start, emptied and unregistered at its end.
//
// A shader keeps its code, a buffer its elements, for the device reset.
// Nothing in the system creates buffers or shadow maps, but their records
// carry what the hardware back end keeps for them.

#include "library/core/handles/RzHandle.h"

namespace d3d11 {
class ID3D11Buffer;
class ID3D11DepthStencilView;
class ID3D11RenderTargetView;
class ID3D11ShaderResourceView;
class ID3D11Texture2D;
}  // namespace d3d11

namespace d3d9 {
class IDirect3DIndexBuffer9;
class IDirect3DSurface9;
class IDirect3DTexture9;
class IDirect3DVertexBuffer9;
}  // namespace d3d9

namespace RuZiv {

struct D3D11ConstBufferInfo;

inline constexpr int kShaderKindVertex = 0;
inline constexpr int kShaderKindPixel = 1;
inline constexpr int kShaderKindGeometry = 2;

// A shader made from the caller's compiled code. The code is kept, so the
// back end can make the device object again after a device reset.
struct ShaderHandleEntry {
  HandleEntryHeader header;
  int kind;
  // The back end's shader object of that kind (null while there is none).
  void* deviceShader;
  // The kept code (Memory_Alloc), freed with the entry.
  unsigned char* code;
  int codeSize;
  // What the back end answered when it made the device shader.
  int createResult;
};
// What the front end hands the back end to make a shader's device object.
struct ShaderCreation {
  int kind;
  ShaderHandleEntry* shader;
  const void* code;
  int size;
  // 1 when called from a loading thread: the device calls go to the main
  // thread.
  int loadingThread;
  // 1: the back end frees `code` (Memory_Alloc) whatever happens.
  int freeCode;
};
struct ConstantBufferEntry {
  HandleEntryHeader header;
  // The Direct3D 11 back end's record, deleted with the entry.
  D3D11ConstBufferInfo* d3d11Buffer;
};
// A vertex or index buffer: `capacity` elements of `elementSize` bytes,
// kept in system memory too, so the device buffer can be filled again
// after a device reset.
struct BufferHandleEntry {
  HandleEntryHeader header;
  int elementSize;
  int capacity;
  // capacity x elementSize bytes (Memory_Alloc), freed with the entry.
  unsigned char* contents;
  d3d11::ID3D11Buffer* buffer;
  // The element layout: vertex buffers 0 = position, normal, two colours
  // and two texture coordinates as a fixed vertex format, 1 = laid out by
  // a declaration; index buffers 0 = 16-bit, 1 = 32-bit indices.
  int layout;
  // Direct3D 9's buffer, the one of the entry's type (null while there is
  // none).
  d3d9::IDirect3DVertexBuffer9* d3d9VertexBuffer;
  d3d9::IDirect3DIndexBuffer9* d3d9IndexBuffer;
};
inline constexpr int kBufferLayoutFixed = 0;
inline constexpr int kBufferLayoutDeclared = 1;
inline constexpr int kBufferLayoutIndex16 = 0;
inline constexpr int kBufferLayoutIndex32 = 1;
// What a shadow map replaced while it is the draw target, put back when
// its drawing ends.
struct ShadowMapSavedDraw {
  ObjectHandle drawTargets[8];
  int surfaceIndex[8];
  int mipLevel[8];
  int maskEnabled;
  int fogOn;
  double cameraEye[3];
  double cameraTarget[3];
  double cameraUp[3];
  double cameraAngles[3];
  double view[16];
  double viewCentre[2];
  int projectionKind;
  double nearZ;
  double farZ;
  double aspectFactor;
  double fieldOfView;
  double orthographicSize;
  double userProjection[16];
};
struct ShadowMapEntry {
  HandleEntryHeader header;
  // The depth values are kept as 16-bit floats, else as 16-bit integers.
  int floatFlag;
  // The GraphPixelFormat the back end chose for the depth values.
  int pixelFormat;
  // 0, 1, 2: 16-, 24- or 32-bit depth buffer.
  int depthFormatIndex;
  int width;
  int height;
  // 1 while the map is the draw target being drawn into.
  int drawSetupActive;
  // Unit vector the light shines along.
  float lightDirection[3];
  // Row-vector matrices: view = the light's rotation (right, up, direction
  // as columns) with the translation of the last view set-up; the rotation
  // alone is kept beside it.
  float view[4][4];
  float lightRotation[4][4];
  float projection[4][4];
  float viewProjection[4][4];
  // The eight corners of the area the map covers, one set while a user
  // area is given, one otherwise.
  int userAreaSet;
  float userArea[8][3];
  float defaultArea[8][3];
  // Depth bias factors: 0.002 and 0.0007 as made.
  float firstFactor;
  float secondFactor;
  float scale[2];
  int unsetFields[2];
  // 0: no blur after drawing; else the blur filter's strength.
  int blur;
  ShadowMapSavedDraw saved;
  // Set to 1 when the map is deleted.
  int* deletedNotify;
  d3d11::ID3D11Texture2D* texture;
  d3d11::ID3D11ShaderResourceView* resourceView;
  d3d11::ID3D11RenderTargetView* targetView;
  d3d11::ID3D11Texture2D* depthTexture;
  d3d11::ID3D11DepthStencilView* depthView;
  // Direct3D 9: the map's texture, its level-0 surface drawn into and the
  // depth surface drawn with.
  d3d9::IDirect3DTexture9* d3d9Texture;
  d3d9::IDirect3DSurface9* d3d9Surface;
  d3d9::IDirect3DSurface9* d3d9DepthSurface;
};

// The entry of a live shadow-map handle, or null (waits for its pending job).
ShadowMapEntry* Graphics_ShadowMap_Lookup(ObjectHandle handle);

// The handle types' callbacks, each beside the operations of its type
// (library/graphics/hardware3d).

// Registers the six types in their fixed order. 0, or -1 when one could
// not be registered (those registered stay).
int Graphics_HandleTypes_Register();
// Deletes every graph and shadow map (with the graph caches between them),
// then the buffers, constant buffers and shaders.
void Graphics_HandleTypes_DeleteAll();
void Graphics_HandleTypes_Unregister();

int Graphics_Shader_OnCreate(HandleEntryHeader* entry);
int Graphics_Shader_OnDelete(HandleEntryHeader* entry);
int Graphics_ConstantBuffer_OnCreate(HandleEntryHeader* entry);
int Graphics_ConstantBuffer_OnDelete(HandleEntryHeader* entry);
int Graphics_Buffer_OnCreate(HandleEntryHeader* entry);
int Graphics_Buffer_OnDelete(HandleEntryHeader* entry);
int Graphics_ShadowMap_OnCreate(HandleEntryHeader* entry);
int Graphics_ShadowMap_OnDelete(HandleEntryHeader* entry);

}  // namespace RuZiv
