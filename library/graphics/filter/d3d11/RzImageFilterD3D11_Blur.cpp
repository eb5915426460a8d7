// The Direct3D 11 blur and shrink: Gauss in two passes (across, then down)
// with the edge fill after the first, and DownScale in one bilinear pass.

#include "library/graphics/d3d11/draw/RzGraphicsD3D11_SimpleTransfer.h"
#include "library/graphics/filter/RzImageFilterDeviceConstants.h"
#include "library/graphics/filter/d3d11/RzImageFilterD3D11_Internal.h"

namespace RuZiv {

namespace {

// The pass across drawn once more over the target rows below the drawn
// area, every one of them from the source's last row of the rectangle:
// they hold that row blurred across, which the pass down then reads as
// its edge, as the CPU repeats the last pixel of each column.
int FillBelow(const ImageFilterRun* run, ObjectHandle shader) {
  D3D11FilterSurface source{};
  D3D11FilterSurface target{};
  if (!ImageFilter_D3D11_Resolve(run->source, &source) || !ImageFilter_D3D11_Resolve(run->destination, &target)) {
    return -1;
  }
  d3d11::D3D11_TEXTURE2D_DESC from{};
  d3d11::D3D11_TEXTURE2D_DESC to{};
  GraphicsApi_ID3D11Texture2D_GetDesc(source.texture, &from);
  GraphicsApi_ID3D11Texture2D_GetDesc(target.texture, &to);
  int row[4];
  int fill[4];
  if (!D3D11Filter_GaussEdgeFill(run->sourceRect, run->destPos[0], run->destPos[1], static_cast<int>(to.Height), row,
                                 fill)) {
    return 0;
  }
  float quad[4 * kImageFilterQuadVertexFloats];
  ImageFilter_GaussEdgeQuad(row, fill, static_cast<int>(from.Width), static_cast<int>(from.Height), 0.0f, quad);
  ImageFilter_D3D11_DrawPass(run, shader, 1, 1, -1, 0, quad, -1, 0);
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
  int read[4];
  ImageFilter_PassReadRect(run, read);
  D3D11FilterConstants c{};
  D3D11Filter_GaussConstants(weights, run->passIndex, texW, texH, read, &c);
  ImageFilter_D3D11_WriteConstants(c);
  ImageFilter_D3D11_DrawPass(run, shader, 1, 1, -1, 0, nullptr, -1, 0);
  if (run->passIndex != 0) return 0;
  return FillBelow(run, shader);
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
