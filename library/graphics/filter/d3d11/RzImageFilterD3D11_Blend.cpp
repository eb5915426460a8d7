// The Direct3D 11 blends: the basic modes by kind, and the channel mix,
// whose shader comes from the precompiled table, a file of its family or
// the generic file, with the two images exchanged where the choice says.

#include <utility>

#include "library/core/log/RzLog.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ShaderCode.h"
#include "library/graphics/filter/RzImageFilterShaderHandles.h"
#include "library/graphics/filter/d3d11/RzImageFilterD3D11_Internal.h"

namespace RuZiv {

namespace {

constexpr const char16_t* kMixFileFailure = u"RGBAMixS フィルター用シェーダーの作成に失敗しました %s";

// The table shader's slot, made from the table on first use. The slot
// stays negative when the table is absent: the draw then fails quietly.
// False when the device refuses the code (logged).
bool TableShader(int tableIndex, ObjectHandle* shader) {
  const int slot = ImageFilter_D3D11_MixTableSlot(tableIndex);
  ObjectHandle& held = g_ImageFilterShaderHandles[static_cast<std::size_t>(slot)];
  *shader = held;
  if (held >= 0) return true;
  const D3D11ShaderCode& code = g_D3D11RGBAMixShaderTable[tableIndex];
  if (Graphics_D3D11_ShaderCode_BaseExpanded() == 0 || code.code == nullptr || code.size == 0) return true;
  held = ImageFilter_D3D11_MakeShader(code.code, code.size, kShaderKindPixel);
  *shader = held;
  if (held < 0) {
    Log_Add(u"RGBAMixS フィルター用シェーダーの作成に失敗しました");
    return false;
  }
  Handle_SetDeleteNotify(held, &held);
  return true;
}

}  // namespace

int ImageFilter_D3D11_BlendBasic(ImageFilterRun* run, int /*pma*/) {
  if (!ImageFilter_D3D11_HasDevice()) return -1;
  const std::string file = D3D11Filter_BlendFile(run->kind);
  if (file.empty()) return -1;
  D3D11FilterConstants c{};
  D3D11Filter_BlendConstants(run->blendParam, &c);
  return ImageFilter_D3D11_OnePass(run, file, &c, run->bilinearSampling);
}

int ImageFilter_D3D11_BlendRGBAMix(ImageFilterRun* run, int selectR, int selectG, int selectB, int selectA,
                                   int pma) {
  if (!ImageFilter_D3D11_HasDevice()) return -1;
  const D3D11RGBAMixChoice choice = D3D11Filter_ChooseRGBAMix(selectR, selectG, selectB, selectA, pma);
  ObjectHandle shader = -1;
  switch (choice.source) {
    case D3D11RGBAMixChoice::kTable:
      if (!TableShader(choice.tableIndex, &shader)) return -1;
      break;
    case D3D11RGBAMixChoice::kFile: {
      const int slot = choice.select[0] == 0 && choice.select[1] == 1 && choice.select[2] == 2
                           ? ImageFilter_D3D11_MixInOrderFileSlot(choice.fileSlot)
                           : ImageFilter_D3D11_MixChannelFileSlot(choice.fileSlot);
      shader = ImageFilter_D3D11_SlotShader(slot, choice.file, kMixFileFailure);
      if (shader < 0) return -1;
      break;
    }
    case D3D11RGBAMixChoice::kGeneric:
      shader = ImageFilter_D3D11_FileShader(choice.file);
      if (shader < 0) return -1;
      break;
  }
  D3D11FilterConstants c{};
  D3D11Filter_RGBAMixConstants(choice.select, &c);
  ImageFilter_D3D11_WriteConstants(c);
  if (choice.exchange) std::swap(run->source, run->blendSource);
  ImageFilter_D3D11_DrawPass(run, shader, run->bilinearSampling, 1, -1, 0, nullptr, -1, 0);
  if (choice.exchange) std::swap(run->source, run->blendSource);
  return 0;
}

}  // namespace RuZiv
