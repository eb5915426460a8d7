// The Direct3D 9 kinds with constants or geometry of their own: the Gauss
// in two passes with one tap per register and the edge fill after the
// first, DownScale, the movie frames' conversion, and the resamplers on a
// quad carrying their tap coordinates.

#include "library/graphics/filter/RzImageFilterDeviceConstants.h"
#include "library/graphics/filter/d3d9/RzImageFilterD3D9_Internal.h"

namespace RuZiv {

namespace {

constexpr int kNearest = 0;
constexpr int kBilinear = 1;

// After the pass across, that pass drawn once more over every target row
// below the drawn area, each from the source's last row of the
// rectangle: they hold that row blurred across, which the pass down reads
// as its edge (as the Direct3D 11 pass does).
void FillBelow(ImageFilterRun* run, ObjectHandle shader, const D3D11FilterConstants& constants) {
  D3D9FilterSurface source{};
  D3D9FilterSurface target{};
  if (!ImageFilter_D3D9_Resolve(run->source, &source) || !ImageFilter_D3D9_Resolve(run->destination, &target))
    return;
  int row[4];
  int fill[4];
  if (!D3D11Filter_GaussEdgeFill(run->sourceRect, run->destPos[0], run->destPos[1], target.textureHeight, row,
                                 fill))
    return;
  // Direct3D 9's pixel corners lie half a pixel up and left.
  float quad[4 * kImageFilterQuadVertexFloats];
  ImageFilter_GaussEdgeQuad(row, fill, source.textureWidth, source.textureHeight, -0.5f, quad);
  ImageFilter_D3D9_KindCall(run, shader, &constants, kBilinear, 1, -2, 1, quad);
}

int Resample(ImageFilterRun* run, const char* file, int destWidth, int destHeight, bool bicubic) {
  if (!ImageFilter_D3D9_HasDevice()) return -1;
  const ObjectHandle shader = ImageFilter_D3D9_FileShader(file);
  if (shader < 0) return -1;
  int texW = 1;
  int texH = 1;
  ImageFilter_D3D9_TextureSize(run->source, &texW, &texH);
  const float w = static_cast<float>(texW);
  const float h = static_cast<float>(texH);
  D3D11FilterConstants c{};
  c.Set(0, w, h, 0, 0);
  c.Set(1, (bicubic ? 2.0f : 1.0f) / w, 0, 0, 0);
  // Direct3D 9's pixel corners lie half a pixel up and left.
  float vertices[4 * kImageFilterQuadVertexFloats];
  ImageFilter_ResampleQuad(bicubic, destWidth, destHeight, texW, texH, -0.5f, 0.0f, vertices);
  return ImageFilter_D3D9_KindCall(run, shader, &c, kNearest, 1, -2, 1, vertices);
}

}  // namespace

int ImageFilter_D3D9_Gauss(ImageFilterRun* run, int kernelWidth, float /*power*/, const float* weights) {
  if (!ImageFilter_D3D9_HasDevice()) return -1;
  const ObjectHandle shader = ImageFilter_D3D9_FileShader(D3D11Filter_GaussFile(kernelWidth));
  if (shader < 0) return -1;
  int texW = 1;
  int texH = 1;
  ImageFilter_D3D9_TextureSize(run->source, &texW, &texH);
  // c0 the texture size, c1-c4 the weights, c5-c20 one tap each, c21
  // where the taps may read.
  D3D11FilterConstants c{};
  c.Set(0, static_cast<float>(texW), static_cast<float>(texH), 0, 0);
  for (int r = 0; r < 4; ++r)
    c.Set(1 + r, weights[4 * r], weights[4 * r + 1], weights[4 * r + 2], weights[4 * r + 3]);
  for (int i = 0; i < 16; ++i) {
    const float k = i == 0 ? 0.0f : 2.0f * static_cast<float>(i) - 0.5f;
    c.Set(5 + i, run->passIndex == 0 ? k / static_cast<float>(texW) : 0.0f,
          run->passIndex == 1 ? k / static_cast<float>(texH) : 0.0f, 0, 0);
  }
  int read[4];
  ImageFilter_PassReadRect(run, read);
  float bounds[4];
  D3D11Filter_GaussBounds(read, texW, texH, bounds);
  c.Set(21, bounds[0], bounds[1], bounds[2], bounds[3]);
  ImageFilter_D3D9_KindCall(run, shader, &c, kBilinear);
  if (run->passIndex == 0) FillBelow(run, shader, c);
  return 0;
}

int ImageFilter_D3D9_DownScale(ImageFilterRun* run, int divisor) {
  if (!ImageFilter_D3D9_HasDevice()) return -1;
  const ObjectHandle shader = ImageFilter_D3D9_FileShader(D3D11Filter_DownScaleFile(divisor));
  if (shader < 0) return -1;
  // A shadow map cannot be scaled down.
  D3D9FilterSurface source{};
  if (!ImageFilter_D3D9_Resolve(run->source, &source) || source.graph == nullptr) return -1;
  // One tap per register, (x / texW, y / texH), each where four texels
  // meet so that one bilinear read averages a 2 x 2 block.
  D3D11FilterConstants c{};
  const int reach = divisor == 4 ? 1 : divisor == 8 ? 3 : 0;
  int tap = 0;
  if (divisor == 2 || reach > 0) {
    for (int y = -reach; y <= reach; y += 2) {
      for (int x = -reach; x <= reach; x += 2) {
        c.Set(tap++, static_cast<float>(x) / static_cast<float>(source.textureWidth),
              static_cast<float>(y) / static_cast<float>(source.textureHeight), 0, 0);
      }
    }
  }
  return ImageFilter_D3D9_KindCall(run, shader, &c, kBilinear, 1, -2, divisor);
}

int ImageFilter_D3D9_Y2uvToRgb(ImageFilterRun* run, ObjectHandle uvGraph) {
  if (!ImageFilter_D3D9_HasDevice()) return -1;
  const ObjectHandle shader = ImageFilter_D3D9_FileShader(ImageFilter_Y2uvFile(run->kind, uvGraph >= 0));
  if (shader < 0) return -1;
  D3D11FilterConstants c{};
  ImageFilter_Y2uvConstants(run, uvGraph, &c);
  return ImageFilter_D3D9_KindCall(run, shader, &c, kNearest, 2, uvGraph);
}

int ImageFilter_D3D9_Bicubic(ImageFilterRun* run, int destWidth, int destHeight) {
  return Resample(run, "Bicubic.pso", destWidth, destHeight, true);
}

int ImageFilter_D3D9_Lanczos3(ImageFilterRun* run, int destWidth, int destHeight) {
  return Resample(run, "Lanczos3.pso", destWidth, destHeight, false);
}

}  // namespace RuZiv
