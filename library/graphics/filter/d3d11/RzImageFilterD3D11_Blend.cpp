// The Direct3D 11 blends: the basic modes by kind, and the channel mix,
// whose shader comes from the precompiled table, a file of its family or
// the generic file, with the two images exchanged where the choice says.

#include <utility>

#include "library/graphics/filter/RzImageFilterShaderSource.h"
#include "library/graphics/filter/d3d11/RzImageFilterD3D11_Internal.h"

namespace RuZiv {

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
  if (!ImageFilter_RGBAMixShader(ImageFilter_D3D11_ShaderSource(), choice, &shader)) return -1;
  D3D11FilterConstants c{};
  D3D11Filter_RGBAMixConstants(choice.select, &c);
  ImageFilter_D3D11_WriteConstants(c);
  if (choice.exchange) std::swap(run->source, run->blendSource);
  ImageFilter_D3D11_DrawPass(run, shader, run->bilinearSampling, 1, -1, 0, nullptr, -1, 0);
  if (choice.exchange) std::swap(run->source, run->blendSource);
  return 0;
}

}  // namespace RuZiv
