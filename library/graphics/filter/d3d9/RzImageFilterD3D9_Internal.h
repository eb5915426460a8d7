#pragma once
// What the Direct3D 9 filter kinds share: handles resolved to textures and
// surfaces, the shader slots, and the frame of one kind call.

#include <string>

#include "library/graphics/RzGraphicsHandleTypes.h"
#include "library/graphics/filter/d3d11/RzImageFilterD3D11_Choice.h"
#include "library/graphics/filter/d3d9/RzImageFilterD3D9.h"

namespace d3d9 {
struct IDirect3DTexture9;
}

namespace RuZiv {

struct ImageFilterShaderSource;

// A graph (its first division) or a shadow map as the passes see it.
struct D3D9FilterSurface {
  // One of the two; the other null.
  GraphHandleData* graph;
  ShadowMapEntry* shadowMap;
  d3d9::IDirect3DTexture9* texture;
  // Level 0's surface, or the multisample surface drawing goes into.
  d3d9::IDirect3DSurface9* target;
  int floatFlag;
  int floatBits;
  // The first division's place in its texture.
  int texX;
  int texY;
  int width;
  int height;
  int textureWidth;
  int textureHeight;
};

// A live graph, else a live shadow map (pending loads waited for), with
// its device objects. False for anything else.
bool ImageFilter_D3D9_Resolve(ObjectHandle handle, D3D9FilterSurface* out);
// The texture size of a graph or shadow map; 1 x 1 and false when the
// handle does not resolve.
bool ImageFilter_D3D9_TextureSize(ObjectHandle handle, int* width, int* height);
bool ImageFilter_D3D9_HasDevice();

// The slot's shader, loading `file` when the slot is empty (the failure
// logged with `failureFormat`, the Direct3D 11 filters' line unless given).
ObjectHandle ImageFilter_D3D9_SlotShader(int slot, const std::string& file,
                                         const char16_t* failureFormat = nullptr);
// The file's own slot in the handle block shared with Direct3D 11.
ObjectHandle ImageFilter_D3D9_FileShader(const std::string& file);
// The device calls the shared shader lookup makes on this back end.
const ImageFilterShaderSource& ImageFilter_D3D9_ShaderSource();
// A pixel shader made from code, or -1.
ObjectHandle ImageFilter_D3D9_MakeShader(const void* code, int size);

// One kind call: the filter mode (nearest when `bilinear` is 0), the user
// shader selection saved (with `savedTextures` texture slots), the
// constants written into area 1 from register 0, the shader selected,
// `extraTexture` bound as texture 1 (unless -2), the pass drawn, and
// everything given back. 0 (whatever the pass did).
int ImageFilter_D3D9_KindCall(ImageFilterRun* run, ObjectHandle shader, const D3D11FilterConstants* constants,
                              int bilinear, int savedTextures = 1, ObjectHandle extraTexture = -2,
                              int divisor = 1, const float* vertices = nullptr);
// The device checked and the file's shader loaded, then KindCall.
int ImageFilter_D3D9_OnePass(ImageFilterRun* run, const std::string& file,
                             const D3D11FilterConstants* constants, int bilinear, int savedTextures = 1,
                             ObjectHandle extraTexture = -2);

// The rectangle `uv` (left, top, right, bottom texture coordinates) of a
// shadow map's texture drawn onto the pixels `to` (left, top, right,
// bottom) of the target surface, as its texels are: through the back end's
// vertex-array draw, with the filter run's plain draw state (copy blend).
void ImageFilter_D3D9_DrawShadowMapRect(ObjectHandle shadowMap, const float* uv,
                                        d3d9::IDirect3DSurface9* target, const float* to);

}  // namespace RuZiv
