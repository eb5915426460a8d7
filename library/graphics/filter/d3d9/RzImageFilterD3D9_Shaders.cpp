// The filter shaders on Direct3D 9: the slots of the handle block shared
// with Direct3D 11 (the same file names in the same slots; the two-pass
// hue's files, which only this API has, in the block's last slots), each
// loaded from the Direct3D 9 filter archive on first use.

#include <string>
#include <vector>

#include "library/file/archive/RzArchive_Reader.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ShaderCode.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ShaderHandles.h"
#include "library/graphics/filter/RzImageFilterShaderHandles.h"
#include "library/graphics/filter/RzImageFilterShaderSource.h"
#include "library/graphics/filter/d3d11/RzImageFilterD3D11_Internal.h"
#include "library/graphics/filter/d3d9/RzImageFilterD3D9_Internal.h"

namespace RuZiv {

namespace {

constexpr const char* kOwnFiles[] = {"Hsb_RGB_TO_HSB.pso", "Hsb_RGB_TO_HSB_PMA.pso", "Hsb_HSB_TO_RGB.pso",
                                     "Hsb_HSB_TO_RGB_PMA.pso"};
constexpr int kOwnCount = static_cast<int>(sizeof kOwnFiles / sizeof kOwnFiles[0]);
constexpr int kOwnFirst = kImageFilterShaderCount - kOwnCount;

int FileSlot(const std::string& file) {
  for (int i = 0; i < kOwnCount; ++i)
    if (file == kOwnFiles[i]) return kOwnFirst + i;
  const int slot = ImageFilter_D3D11_FileSlot(file);
  return slot < kOwnFirst ? slot : -1;
}

ObjectHandle LoadPixelShader(const char* file) { return ImageFilter_D3D9_LoadShader(file, kShaderKindPixel); }

const void* MixTableCode(int tableIndex, int* size) {
  if (Graphics_D3D9_ShaderCode_BaseExpanded() == 0) return nullptr;
  const D3D9ShaderCodeSlot& code = g_D3D9RGBAMixShaderTable[tableIndex];
  *size = code.size;
  return code.code;
}

constexpr ImageFilterShaderSource kSource{LoadPixelShader, FileSlot, MixTableCode, ImageFilter_D3D9_MakeShader};

}  // namespace

bool ImageFilter_D3D9_HasDevice() { return g_D3D9Device != nullptr; }

ObjectHandle ImageFilter_D3D9_MakeShader(const void* code, int size) {
  if (code == nullptr || size <= 0) return -1;
  const ObjectHandle handle = Handle_Create(kHandleType_Shader, 0, -1);
  if (handle < 0) return -1;
  // The device takes GLSL text ended by a zero byte; the handle keeps it
  // so for the shader's re-creation on a new device.
  std::vector<char> text(static_cast<const char*>(code), static_cast<const char*>(code) + size);
  text.push_back('\0');
  ShaderCreation creation{kShaderKindPixel,
                          reinterpret_cast<ShaderHandleEntry*>(Handle_Lookup(handle)),
                          text.data(),
                          static_cast<int>(text.size()),
                          0,
                          0};
  if (Graphics_D3D9_CreateShader(&creation) < 0) {
    Handle_Delete(handle);
    return -1;
  }
  return handle;
}

ObjectHandle ImageFilter_D3D9_LoadShader(const char* file, int kind) {
  if (kind != kShaderKindPixel || Graphics_D3D9_ShaderCode_BaseExpanded() == 0) return -1;
  std::uint64_t position = 0;
  std::uint64_t size = 0;
  if (RzaReader_GetMemberImage(&g_D3D9FilterShaderArchive, file, &position, &size) != 0) return -1;
  return ImageFilter_D3D9_MakeShader(RzaReader_GetImage(&g_D3D9FilterShaderArchive) + position,
                                     static_cast<int>(size));
}

const ImageFilterShaderSource& ImageFilter_D3D9_ShaderSource() { return kSource; }

ObjectHandle ImageFilter_D3D9_SlotShader(int slot, const std::string& file, const char16_t* failureFormat) {
  return ImageFilter_SlotShader(kSource, slot, file, failureFormat);
}

ObjectHandle ImageFilter_D3D9_FileShader(const std::string& file) { return ImageFilter_FileShader(kSource, file); }

}  // namespace RuZiv
