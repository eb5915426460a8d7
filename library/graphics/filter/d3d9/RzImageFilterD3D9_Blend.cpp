// The Direct3D 9 blends: the basic modes by kind, and the channel mix,
// whose shader comes from the precompiled table, a file of its family or
// the generic file (the Direct3D 11 choice), with the two images
// exchanged where the choice says.

#include <utility>

#include "library/graphics/filter/RzImageFilterShaderSource.h"
#include "library/graphics/filter/d3d11/RzImageFilterD3D11_Internal.h"
#include "library/graphics/filter/d3d9/RzImageFilterD3D9_Internal.h"

namespace RuZiv {

namespace {

constexpr int kNearest = 0;
constexpr int kBothTextures = 2;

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
  if (!ImageFilter_RGBAMixShader(ImageFilter_D3D9_ShaderSource(), choice, &shader)) return -1;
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
