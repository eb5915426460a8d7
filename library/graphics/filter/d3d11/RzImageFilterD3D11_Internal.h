#pragma once
// What the Direct3D 11 filter kinds share: handles resolved to textures,
// the shader slots and their lazy loading, and the constant upload.

#include <string>

#include "library/graphics/RzGraphicsHandleTypes.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/graphics/dxcalls/RzGraphicsApi_Globals.h"
#include "library/graphics/filter/d3d11/RzImageFilterD3D11.h"

namespace RuZiv {

struct ImageFilterShaderSource;

// A graph (its first division) or a shadow map as the draw pass sees it.
struct D3D11FilterSurface {
  GraphHandleData* graph;
  ShadowMapEntry* shadowMap;
  d3d11::ID3D11Texture2D* texture;
  d3d11::ID3D11ShaderResourceView* view;
  // Mip level 0's render-target view; null when the image is not drawable.
  d3d11::ID3D11RenderTargetView* target;
  d3d11::ID3D11Texture2D* depthTexture;
  d3d11::ID3D11ShaderResourceView* depthView;
  int floatFlag;
  // The first division's position and size inside its texture.
  int texX;
  int texY;
  int width;
  int height;
};

// A live graph, else a live shadow map (pending loads waited for). False
// for anything else.
bool ImageFilter_D3D11_Resolve(ObjectHandle handle, D3D11FilterSurface* out);
// The texture size of the graph or shadow map; false when it resolves to
// neither.
bool ImageFilter_D3D11_TextureSize(ObjectHandle handle, int* width, int* height);

// The slot of a fixed file name in g_ImageFilterShaderHandles; -1 for a
// name that has none.
int ImageFilter_D3D11_FileSlot(const std::string& file);
// Slots of the channel mixes: the precompiled table by index, and the two
// file families by their own slot number.
int ImageFilter_D3D11_MixTableSlot(int tableIndex);
int ImageFilter_D3D11_MixChannelFileSlot(int fileSlot);
int ImageFilter_D3D11_MixInOrderFileSlot(int fileSlot);

// The slot's shader, loading `file` when the slot is empty. On failure
// logs `failureFormat` with the file name and answers -1; the slot keeps
// the failure, so the next call tries again.
ObjectHandle ImageFilter_D3D11_SlotShader(int slot, const std::string& file,
                                          const char16_t* failureFormat = nullptr);
// The device calls the shared shader lookup makes on this back end.
const ImageFilterShaderSource& ImageFilter_D3D11_ShaderSource();
// A shader handle of `kind` made from the code, or -1.
ObjectHandle ImageFilter_D3D11_MakeShader(const void* code, int size, int kind);
// The file's own slot, loaded as above.
ObjectHandle ImageFilter_D3D11_FileShader(const std::string& file);

// Writes the marked registers into the filter buffer, uploads it and binds
// it as pixel-shader constant buffer 3.
void ImageFilter_D3D11_WriteConstants(const D3D11FilterConstants& constants);

// 1 with a device.
bool ImageFilter_D3D11_HasDevice();

}  // namespace RuZiv

namespace RuZiv {

// A one-pass kind: the device checked, the file's shader loaded, the
// constants (when given) written, one draw. 0, or -1 without a device or
// shader.
int ImageFilter_D3D11_OnePass(ImageFilterRun* run, const std::string& file, const D3D11FilterConstants* constants,
                              int bilinear = 0, ObjectHandle extraGraph = -1);

}  // namespace RuZiv
