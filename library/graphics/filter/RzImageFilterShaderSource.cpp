/*
 * Turns a filter's choice of pixel shader into a handle by way of the shared block. A held slot is
 * answered at once; an empty one is filled through the back end's callbacks and then registered,
 * so that deleting the shader empties it. The channel mix takes one of three routes, and both of
 * its file routes end in the same slot loader that the plain file filters use.
 */
#include "library/graphics/filter/RzImageFilterShaderSource.h"

#include "library/core/log/RzLog.h"
#include "library/graphics/filter/RzImageFilterShaderHandles.h"
#include "library/graphics/filter/d3d11/RzImageFilterD3D11_Internal.h"

namespace RuZiv {

namespace {

constexpr const char16_t* kMixFileFailure = u"RGBAMixS フィルター用シェーダーの作成に失敗しました %s";

// The name widened for the log; the names are plain ASCII.
std::u16string Widened(const std::string& file) {
  std::u16string wide;
  // The cast to unsigned char keeps a byte above 127 from being sign-extended into an unrelated
  // UTF-16 unit.
  for (std::size_t i = 0; i < file.size() && i < 64; ++i) wide.push_back(static_cast<unsigned char>(file[i]));
  return wide;
}

bool MixTableShader(const ImageFilterShaderSource& source, int tableIndex, ObjectHandle* shader) {
  const int slot = ImageFilter_D3D11_MixTableSlot(tableIndex);
  if (slot < 0) return true;
  ObjectHandle& held = g_ImageFilterShaderHandles[static_cast<std::size_t>(slot)];
  *shader = held;
  if (held >= 0) return true;
  int size = 0;
  const void* code = source.mixTableCode(tableIndex, &size);
  // Missing code counts as success with the shader at -1; only a failed make returns false.
  if (code == nullptr || size <= 0) return true;
  held = source.make(code, size);
  *shader = held;
  if (held < 0) {
    Log_Add(u"RGBAMixS フィルター用シェーダーの作成に失敗しました");
    return false;
  }
  // The address registered is that of the global array's element, which outlives every caller.
  Handle_SetDeleteNotify(held, &held);
  return true;
}

}  // namespace

ObjectHandle ImageFilter_SlotShader(const ImageFilterShaderSource& source, int slot, const std::string& file,
                                    const char16_t* failureFormat) {
  if (slot < 0 || slot >= kImageFilterShaderCount) return -1;
  ObjectHandle& held = g_ImageFilterShaderHandles[static_cast<std::size_t>(slot)];
  if (held >= 0) return held;
  held = source.load(file.c_str());
  if (held < 0) {
    Log_Printf(failureFormat != nullptr ? failureFormat : u"フィルター用シェーダーの作成に失敗しました %s",
               Widened(file).c_str());
    return -1;
  }
  Handle_SetDeleteNotify(held, &held);
  return held;
}

ObjectHandle ImageFilter_FileShader(const ImageFilterShaderSource& source, const std::string& file) {
  return ImageFilter_SlotShader(source, source.fileSlot(file), file);
}

bool ImageFilter_RGBAMixShader(const ImageFilterShaderSource& source, const D3D11RGBAMixChoice& choice,
                               ObjectHandle* shader) {
  *shader = -1;
  switch (choice.source) {
    case D3D11RGBAMixChoice::kTable:
      return MixTableShader(source, choice.tableIndex, shader);
    case D3D11RGBAMixChoice::kFile: {
      // Only the order 0, 1, 2 uses the in-order slot; 2, 1, 0, for instance, goes to the channel
      // slot.
      const int slot = choice.select[0] == 0 && choice.select[1] == 1 && choice.select[2] == 2
                           ? ImageFilter_D3D11_MixInOrderFileSlot(choice.fileSlot)
                           : ImageFilter_D3D11_MixChannelFileSlot(choice.fileSlot);
      *shader = ImageFilter_SlotShader(source, slot, choice.file, kMixFileFailure);
      return *shader >= 0;
    }
    case D3D11RGBAMixChoice::kGeneric:
      *shader = ImageFilter_FileShader(source, choice.file);
      return *shader >= 0;
  }
  // Reached only by a source outside the three cases, with the shader still -1.
  return false;
}

}  // namespace RuZiv
