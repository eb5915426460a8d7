// The filter shaders on Direct3D 11: one slot per shader file in the
// handle block shared with the other back end, each loaded from the filter
// archive on first use and emptied again when its handle is deleted.

#include <iterator>
#include <string>

#include "library/file/archive/RzArchive_Reader.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ConstBuffers.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ShaderCode.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ShaderHandles.h"
#include "library/graphics/filter/RzImageFilterShaderHandles.h"
#include "library/graphics/filter/RzImageFilterShaderSource.h"
#include "library/graphics/filter/d3d11/RzImageFilterD3D11_Internal.h"

namespace RuZiv {

namespace {

// Every fixed file in slot order; the channel mixes' slots follow.
constexpr const char* kFixedFiles[] = {
    "Mono.pso",
    "Gauss_08Pixel_PS.pso", "Gauss_16Pixel_PS.pso", "Gauss_32Pixel_PS.pso",
    "DownScaleX2.pso", "DownScaleX4.pso", "DownScaleX8.pso",
    "BrightClipLess.pso", "BrightClipLess_PMA.pso", "BrightClipFillLess.pso", "BrightClipFillLess_PMA.pso",
    "BrightClipGreater.pso", "BrightClipGreater_PMA.pso", "BrightClipFillGreater.pso",
    "BrightClipFillGreater_PMA.pso",
    "BrightnessScale.pso", "BrightnessScale_PMA.pso",
    "Hsb_HSB_BASE.pso", "Hsb_HSB_BASE_PMA.pso", "Hsb_HSB_HLOCK.pso", "Hsb_HSB_HLOCK_PMA.pso",
    "Invert.pso", "Invert_PMA.pso",
    "Level.pso", "Level_PMA.pso",
    "TwoColor.pso", "TwoColor_PMA.pso",
    "GradientMap.pso", "GradientMap_PMA.pso", "GradientMapRev.pso", "GradientMapRev_PMA.pso",
    "Replacement.pso", "Replacement_PMA.pso",
    "PremultipliedAlpha.pso", "InterpolatedAlpha.pso",
    "Y2uv2ToRgb.pso", "Y2uv1ToRgb.pso", "Y2uv2ToRgb_RRA.pso", "Y2uv1ToRgb_RRA.pso",
    "Bicubic.pso", "Lanczos3.pso",
    "SSAO.pso", "SSAO_Blur.pso", "SSAO_MIX.pso",
    "FloatColorScale.pso",
    "RGBAMix_Base.pso", "RGBAMix_Base_PMA.pso",
    "BasBF_Normal.pso", "BasBF_Multiple.pso", "BasBF_Difference.pso", "BasBF_Add.pso", "BasBF_Screen.pso",
    "BasBF_Overlay.pso", "BasBF_Dodge.pso", "BasBF_Burn.pso", "BasBF_Darken.pso", "BasBF_Lighten.pso",
    "BasBF_SoftLight.pso", "BasBF_HardLight.pso", "BasBF_Exclusion.pso", "BasBF_Normal_AlphaCh.pso",
    "BasBF_Add_AlphaCh.pso", "BasBF_Multiple_AOnly.pso",
    "BasBF_Normal_PMA.pso", "BasBF_Multiple_PMA.pso", "BasBF_Difference_PMA.pso", "BasBF_Add_PMA.pso",
    "BasBF_Screen_PMA.pso", "BasBF_Overlay_PMA.pso", "BasBF_Dodge_PMA.pso", "BasBF_Burn_PMA.pso",
    "BasBF_Darken_PMA.pso", "BasBF_Lighten_PMA.pso", "BasBF_SoftLight_PMA.pso", "BasBF_HardLight_PMA.pso",
    "BasBF_Exclusion_PMA.pso", "BasBF_Normal_AlphaCh_PMA.pso", "BasBF_Add_AlphaCh_PMA.pso",
    "BasBF_Multiple_AOnly_PMA.pso",
};
// Taken from the list itself, so a new file moves the first slot of each mix family along. A
// file's place in the list is its slot number.
constexpr int kFixedCount = static_cast<int>(std::size(kFixedFiles));
constexpr int kMixTableFirst = kFixedCount;
// One colour channel copied to all three: slots 8-31 of their family
// (alpha selector 4-7 from the other image).
constexpr int kMixChannelFirst = kMixTableFirst + kD3D11RGBAMixCodeCount;
// The family's own numbering starts at 8 here, and this is subtracted to find the place in the
// handle block.
constexpr int kMixChannelLow = 8;
constexpr int kMixChannelCount = 24;
// The colour kept in order: slots 8-15 of their family.
constexpr int kMixInOrderFirst = kMixChannelFirst + kMixChannelCount;
constexpr int kMixInOrderLow = 8;
constexpr int kMixInOrderCount = 8;
// Stops the build when the fixed files and the three mix families together outgrow the shared
// handle block.
static_assert(kMixInOrderFirst + kMixInOrderCount <= kImageFilterShaderCount);

// Fixes the kind to pixel, giving the one-argument form that kSource holds.
ObjectHandle LoadPixelShader(const char* file) { return ImageFilter_D3D11_LoadShader(file, kShaderKindPixel); }

// The code table is read only after the base code is reported expanded; otherwise the answer is
// null and *size is left untouched. The index is not checked here, so it must already lie within
// the table.
const void* MixTableCode(int tableIndex, int* size) {
  if (Graphics_D3D11_ShaderCode_BaseExpanded() == 0) return nullptr;
  const D3D11ShaderCode& code = g_D3D11RGBAMixShaderTable[tableIndex];
  *size = code.size;
  return code.code;
}

ObjectHandle MakePixelShader(const void* code, int size) {
  return ImageFilter_D3D11_MakeShader(code, size, kShaderKindPixel);
}

// The shared lookup reaches this back end through these four functions: load by file name, slot of
// a file name, code of a mix table entry, and handle from code.
constexpr ImageFilterShaderSource kSource{LoadPixelShader, ImageFilter_D3D11_FileSlot, MixTableCode,
                                          MakePixelShader};

}  // namespace

// Compares whole names, case included, from the start of the list: "Mono.pso" is slot 0 and
// "Gauss_08Pixel_PS.pso" slot 1.
int ImageFilter_D3D11_FileSlot(const std::string& file) {
  for (int i = 0; i < kFixedCount; ++i)
    if (file == kFixedFiles[i]) return i;
  return -1;
}

int ImageFilter_D3D11_MixTableSlot(int tableIndex) {
  // An index outside the table becomes -1 instead of running into the next family's slots.
  return tableIndex >= 0 && tableIndex < kD3D11RGBAMixCodeCount ? kMixTableFirst + tableIndex : -1;
}

int ImageFilter_D3D11_MixChannelFileSlot(int fileSlot) {
  const int i = fileSlot - kMixChannelLow;
  // File slot 8 maps to the family's first slot and 31 to its last, 23 further on; 7 and 32 both
  // give -1.
  return i >= 0 && i < kMixChannelCount ? kMixChannelFirst + i : -1;
}

int ImageFilter_D3D11_MixInOrderFileSlot(int fileSlot) {
  const int i = fileSlot - kMixInOrderLow;
  // Here 8 to 15 are accepted, so 16 gives -1 although the channel family has a slot for it.
  return i >= 0 && i < kMixInOrderCount ? kMixInOrderFirst + i : -1;
}

// Finds the file inside the filter archive held in memory and makes a shader straight from those
// bytes, with no copy taken here.
ObjectHandle ImageFilter_D3D11_LoadShader(const char* file, int kind) {
  // Checked before the archive is touched; without the expanded base code there is no shader to be
  // had.
  if (Graphics_D3D11_ShaderCode_BaseExpanded() == 0) return -1;
  std::uint64_t position = 0;
  std::uint64_t size = 0;
  // A non-zero result means the member was not obtained, and position and size must not be used.
  if (RzaReader_GetMemberImage(&g_D3D11FilterShaderArchive, file, &position, &size) != 0) return -1;
  return ImageFilter_D3D11_MakeShader(RzaReader_GetImage(&g_D3D11FilterShaderArchive) + position,
                                      static_cast<int>(size), kind);
}

// The handle comes first because the device call fills the handle's own entry.
ObjectHandle ImageFilter_D3D11_MakeShader(const void* code, int size, int kind) {
  const ObjectHandle handle = Handle_Create(kHandleType_Shader, 0, -1);
  if (handle < 0) return -1;
  auto* entry = reinterpret_cast<ShaderHandleEntry*>(Handle_Lookup(handle));
  if (Graphics_D3D11_CreateShader(code, size, kind, entry, 0, 0) < 0) {
    // Gives the handle back so that a failed creation does not use one up.
    Handle_Delete(handle);
    return -1;
  }
  return handle;
}

const ImageFilterShaderSource& ImageFilter_D3D11_ShaderSource() { return kSource; }

// Passes this back end's functions to the shared slot lookup, which takes care of the slot.
ObjectHandle ImageFilter_D3D11_SlotShader(int slot, const std::string& file, const char16_t* failureFormat) {
  return ImageFilter_SlotShader(kSource, slot, file, failureFormat);
}

ObjectHandle ImageFilter_D3D11_FileShader(const std::string& file) { return ImageFilter_FileShader(kSource, file); }

// Copies only the marked registers, so the others keep the values of earlier passes. The third
// occlusion pass counts on this buffer copy when it reads back parts of c1.
void ImageFilter_D3D11_WriteConstants(const D3D11FilterConstants& constants) {
  for (int r = 0; r < kD3D11FilterRegisterCount; ++r) {
    // A register is four floats, so register 2 starts at byte 32.
    if (constants.written[r]) Graphics_D3D11_ConstBuffer_WriteFloats(g_D3D11CBFilter, 16 * r, constants.c[r], 4);
  }
  // Set even when no register was marked, and ahead of the upload.
  g_D3D11CBFilter->dirty = 1;
  Graphics_D3D11_ConstBufferInfo_Upload(g_D3D11CBFilter);
}

bool ImageFilter_D3D11_HasDevice() { return g_D3D11Device != nullptr; }

}  // namespace RuZiv
