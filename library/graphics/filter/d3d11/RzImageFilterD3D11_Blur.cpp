// The Direct3D 11 blur and shrink: Gauss in two passes (across, then down)
// with the edge fill after the first, and DownScale in one bilinear pass.

#include "library/graphics/d3d11/draw/RzGraphicsD3D11_SimpleTransfer.h"
#include "library/graphics/filter/d3d11/RzImageFilterD3D11_Internal.h"

namespace RuZiv {

namespace {

// The source's last row of the rectangle stretched over the target rows
// below the drawn area, so that the pass down reads an edge row there.
int FillBelow(const ImageFilterRun* run) {
  D3D11FilterSurface source{};
  D3D11FilterSurface target{};
  if (!ImageFilter_D3D11_Resolve(run->source, &source) || !ImageFilter_D3D11_Resolve(run->destination, &target)) {
    return -1;
  }
  d3d11::D3D11_TEXTURE2D_DESC desc{};
  GraphicsApi_ID3D11Texture2D_GetDesc(target.texture, &desc);
  int row[4];
  int fill[4];
  if (!D3D11Filter_GaussEdgeFill(run->sourceRect, run->destPos[0], run->destPos[1], static_cast<int>(desc.Height),
                                 row, fill)) {
    return 0;
  }
  const win32::RECT from{row[0], row[1], row[2], row[3]};
  const win32::RECT to{fill[0], fill[1], fill[2], fill[3]};
  Graphics_D3D11_StretchTextureRect(source.texture, source.view, &from, target.texture, target.target, &to, 0, 0,
                                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0);
  return 0;
}

}  // namespace

int ImageFilter_D3D11_Gauss(ImageFilterRun* run, int kernelWidth, float /*power*/, const float* weights) {
  if (!ImageFilter_D3D11_HasDevice()) return -1;
  const ObjectHandle shader = ImageFilter_D3D11_FileShader(D3D11Filter_GaussFile(kernelWidth));
  if (shader < 0) return -1;
  int texW = 1;
  int texH = 1;
  ImageFilter_D3D11_TextureSize(run->source, &texW, &texH);
  D3D11FilterConstants c{};
  D3D11Filter_GaussConstants(weights, run->passIndex, texW, texH, &c);
  ImageFilter_D3D11_WriteConstants(c);
  ImageFilter_D3D11_DrawPass(run, shader, 1, 1, -1, 0, nullptr, -1, 0);
  if (run->passIndex != 0) return 0;
  return FillBelow(run);
}

int ImageFilter_D3D11_DownScale(ImageFilterRun* run, int divisor) {
  if (!ImageFilter_D3D11_HasDevice()) return -1;
  const ObjectHandle shader = ImageFilter_D3D11_FileShader(D3D11Filter_DownScaleFile(divisor));
  if (shader < 0) return -1;
  D3D11FilterSurface source{};
  if (!ImageFilter_D3D11_Resolve(run->source, &source) || source.graph == nullptr) return -1;
  int texW = 1;
  int texH = 1;
  ImageFilter_D3D11_TextureSize(run->source, &texW, &texH);
  D3D11FilterConstants c{};
  D3D11Filter_DownScaleConstants(divisor, texW, texH, &c);
  ImageFilter_D3D11_WriteConstants(c);
  ImageFilter_D3D11_DrawPass(run, shader, 1, divisor, -1, 0, nullptr, -1, 0);
  return 0;
}

}  // namespace RuZiv
