// The Direct3D 9 blends: the basic modes by kind, and the channel mix,
// whose shader comes from the precompiled table, a file of its family or
// the generic file (the Direct3D 11 choice), with the two images
// exchanged where the choice says.

#include <utility>

#include "library/core/log/RzLog.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ShaderCode.h"
#include "library/graphics/filter/RzImageFilterShaderHandles.h"
#include "library/graphics/filter/d3d11/RzImageFilterD3D11_Internal.h"
#include "library/graphics/filter/d3d9/RzImageFilterD3D9_Internal.h"

namespace RuZiv {

namespace {

constexpr int kNearest = 0;
constexpr int kBothTextures = 2;
constexpr const char16_t* kMixFileFailure = u"RGBAMixS フィルター用シェーダーの作成に失敗しました %s";

// The table shader's slot, made from the table on first use. The slot
// stays negative when the table is absent: the draw then fails quietly.
// False when the device refuses the code (logged).
bool TableShader(int tableIndex, ObjectHandle* shader) {
  const int slot = ImageFilter_D3D11_MixTableSlot(tableIndex);
  ObjectHandle& held = g_ImageFilterShaderHandles[static_cast<std::size_t>(slot)];
  *shader = held;
  if (held >= 0) return true;
  const D3D9ShaderCodeSlot& code = g_D3D9RGBAMixShaderTable[tableIndex];
  if (Graphics_D3D9_ShaderCode_BaseExpanded() == 0 || code.code == nullptr || code.size == 0) return true;
  held = ImageFilter_D3D9_MakeShader(code.code, code.size);
  *shader = held;
  if (held < 0) {
    Log_Add(u"RGBAMixS フィルター用シェーダーの作成に失敗しました");
    return false;
  }
  Handle_SetDeleteNotify(held, &held);
  return true;
}

}  // namespace

int ImageFilter_D3D9_BlendBasic(ImageFilterRun* run, int /*pma*/) {
  if (!ImageFilter_D3D9_HasDevice()) return -1;
  const std::string file = D3D11Filter_BlendFile(run->kind);
  if (file.empty()) return -1;
  const ObjectHandle shader = ImageFilter_D3D9_FileShader(file);
  if (shader < 0) return -1;
  D3D11FilterConstants c{};
  D3D11Filter_BlendConstants(run->blendParam, &c);
  c.Set(1, 1, 1, 1, 1);
  return ImageFilter_D3D9_KindCall(run, shader, &c, run->bilinearSampling, kBothTextures);
}

int ImageFilter_D3D9_BlendRGBAMix(ImageFilterRun* run, int selectR, int selectG, int selectB, int selectA,
                                  int pma) {
  if (!ImageFilter_D3D9_HasDevice()) return -1;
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
      shader = ImageFilter_D3D9_SlotShader(slot, choice.file, kMixFileFailure);
      if (shader < 0) return -1;
      break;
    }
    case D3D11RGBAMixChoice::kGeneric:
      shader = ImageFilter_D3D9_FileShader(choice.file);
      if (shader < 0) return -1;
      break;
  }
  const float p = run->blendParam;
  D3D11FilterConstants c{};
  c.Set(0, p, p, p, p);
  c.Set(1, static_cast<float>(choice.select[0]) + 0.5f, static_cast<float>(choice.select[1]) + 0.5f,
        static_cast<float>(choice.select[2]) + 0.5f, static_cast<float>(choice.select[3]) + 0.5f);
  if (choice.exchange) std::swap(run->source, run->blendSource);
  ImageFilter_D3D9_KindCall(run, shader, &c, kNearest, kBothTextures);
  if (choice.exchange) std::swap(run->source, run->blendSource);
  return 0;
}

}  // namespace RuZiv
