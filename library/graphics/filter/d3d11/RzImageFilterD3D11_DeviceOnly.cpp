// The Direct3D 11 kinds that draw with geometry or passes of their own:
// the movie frames' luminance/chroma conversion, the Bicubic and Lanczos3
// resamplers on a quad carrying their tap coordinates, the three-pass
// ambient occlusion and the float colour scale.

#include <cmath>

#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_SimpleTransfer.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Buffers.h"
#include "library/graphics/filter/RzImageFilterDeviceConstants.h"
#include "library/graphics/filter/RzImageFilterKinds.h"
#include "library/graphics/filter/d3d11/RzImageFilterD3D11_Internal.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/image/formats/RzColorFormat.h"
#include "library/core/numeric/RzModelMath.h"

namespace RuZiv {

namespace {

// Runs the filter kinds that need more than a plain one-pass draw. Each checks the device and
// loads its shader before touching the filter buffer, then writes constants and goes through
// ImageFilter_D3D11_DrawPass; the float colour scale leaves all of that to
// ImageFilter_D3D11_OnePass. The resamplers add a vertex array of their own. The occlusion kind
// does one pass per call, picked by run->passIndex, so its caller steps through passes 0, 1 and 2.
static_assert(kD3D11TransferGivenVertexFloats == kImageFilterQuadVertexFloats);

int Resample(ImageFilterRun* run, const char* file, int destWidth, int destHeight, bool bicubic) {
  if (!ImageFilter_D3D11_HasDevice()) return -1;
  const ObjectHandle shader = ImageFilter_D3D11_FileShader(file);
  if (shader < 0) return -1;
  // The size starts at 1 x 1 because a failed lookup leaves both values untouched, and the width
  // is divided by below.
  int texW = 1;
  int texH = 1;
  ImageFilter_D3D11_TextureSize(run->source, &texW, &texH);
  const float w = static_cast<float>(texW);
  const float h = static_cast<float>(texH);
  D3D11FilterConstants c{};
  // c0.z is a horizontal step in texture coordinates: on a 256 wide texture 2/256 = 0.0078125 for
  // Bicubic and 1/256 = 0.00390625 for Lanczos3.
  c.Set(0, w, h, (bicubic ? 2.0f : 1.0f) / w, 0);
  ImageFilter_D3D11_WriteConstants(c);
  // ImageFilter_ResampleQuad fills this array and the transfer pass reads it, so both must agree
  // on the floats per vertex; the static_assert above holds them together.
  float vertices[4 * kD3D11TransferGivenVertexFloats];
  ImageFilter_ResampleQuad(bicubic, destWidth, destHeight, texW, texH, 0.0f, bicubic ? 0.2f : 0.0f, vertices);
  ImageFilter_D3D11_DrawPass(run, shader, 0, 1, -1, 0, vertices, -1, 0);
  return 0;
}

// The occlusion pass's sample kernel: 64 points in the hemisphere over +z,
// the first four fixed, the rest spread from a fixed seed and scaled so
// that they gather towards the centre.
struct SampleKernel {
  float points[64][4];
  // The fixed seed makes the table the same on every run. Adding, dropping or reordering a next()
  // call changes all points after it.
  SampleKernel() {
    constexpr float kFirst[4][3] = {{-0.079099f, 0.057714f, 0.020306f},
                                    {-0.026312f, 0.096703f, 0.000505f},
                                    {0.071966f, -0.070681f, 0.001288f},
                                    {-0.053523f, -0.057718f, 0.064833f}};
    std::uint32_t seed = 0x2545F491u;
    const auto next = [&seed] {
      // Unsigned arithmetic wraps modulo 2^32, which this generator counts on.
      seed = seed * 1664525u + 1013904223u;
      // The top 24 bits over 2^24 fit a float exactly, so the result is at least 0 and below 1.
      return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int i = 0; i < 64; ++i) {
      float x = 0;
      float y = 0;
      float z = 0;
      if (i < 4) {
        x = kFirst[i][0];
        y = kFirst[i][1];
        z = kFirst[i][2];
      } else {
        x = next() * 2 - 1;
        y = next() * 2 - 1;
        // x and y are spread over -1 to 1, but z is left at 0 to 1 to keep the point on the +z
        // side.
        z = next();
        const float length = std::sqrt(x * x + y * y + z * z);
        const float t = static_cast<float>(i) / 64.0f;
        // Dividing by the length makes a unit vector, with 1 standing in for a zero length. The
        // limit on the distance grows with i: at i = 4, t = 0.0625 and it is about 0.104; at i =
        // 63 it is about 0.972. The last next() picks a distance below that limit.
        const float scale = (0.1f + 0.9f * t * t) * next() / (length > 0 ? length : 1.0f);
        x *= scale;
        y *= scale;
        z *= scale;
      }
      points[i][0] = x;
      points[i][1] = y;
      points[i][2] = z;
      points[i][3] = 1.0f;
    }
  }
};

// Register first + i holds column i of the row-major matrix.
void SetColumns(D3D11FilterConstants* c, int first, const Matrix4& m) {
  // For i = 1 the register takes m[1], m[5], m[9] and m[13].
  for (int i = 0; i < 4; ++i) c->Set(first + i, m.m[i], m.m[4 + i], m.m[8 + i], m.m[12 + i]);
}

}  // namespace

int ImageFilter_D3D11_Y2uvToRgb(ImageFilterRun* run, ObjectHandle uvGraph) {
  if (!ImageFilter_D3D11_HasDevice()) return -1;
  const ObjectHandle shader = ImageFilter_D3D11_FileShader(ImageFilter_Y2uvFile(run->kind, uvGraph >= 0));
  if (shader < 0) return -1;
  D3D11FilterConstants c{};
  // When no constants are produced the upload is skipped and the buffer stays as it was.
  if (ImageFilter_Y2uvConstants(run, uvGraph, &c)) ImageFilter_D3D11_WriteConstants(c);
  ImageFilter_D3D11_DrawPass(run, shader, 0, 1, uvGraph, 0, nullptr, -1, 0);
  return 0;
}

int ImageFilter_D3D11_Bicubic(ImageFilterRun* run, int destWidth, int destHeight) {
  return Resample(run, "Bicubic.pso", destWidth, destHeight, true);
}

int ImageFilter_D3D11_Lanczos3(ImageFilterRun* run, int destWidth, int destHeight) {
  return Resample(run, "Lanczos3.pso", destWidth, destHeight, false);
}

int ImageFilter_D3D11_SSAO(ImageFilterRun* run, ObjectHandle depthGraph, float v0, float v1, float v2, float v3,
                           int occlusionColor, float power, ObjectHandle secondGraph) {
  if (!ImageFilter_D3D11_HasDevice()) return -1;
  constexpr const char* kFiles[3] = {"SSAO.pso", "SSAO_Blur.pso", "SSAO_MIX.pso"};
  // An index outside the three passes draws nothing and still answers 0; the test also guards the
  // kFiles lookup.
  if (run->passIndex < 0 || run->passIndex > 2) return 0;
  const ObjectHandle shader = ImageFilter_D3D11_FileShader(kFiles[run->passIndex]);
  if (shader < 0) return -1;
  int texW = 1;
  int texH = 1;
  ImageFilter_D3D11_TextureSize(run->source, &texW, &texH);
  D3D11FilterConstants c{};
  if (run->passIndex == 0) {
    // Built once, on the first call that reaches pass 0, and reused from then on.
    static const SampleKernel kKernel;
    const GraphicsState& s = g_GraphicsState;
    c.Set(0, v0, v1, v2, v3);
    c.Set(1, static_cast<float>(s.nearZ), static_cast<float>(s.farZ), static_cast<float>(texW),
          static_cast<float>(texH));
    SetColumns(&c, 2, s.projectionF);
    // A projection without an inverse leaves whatever the routine wrote.
    Matrix4 inverse{};
    ModelMath_Mat4Inverse(&inverse, &s.projectionF);
    SetColumns(&c, 6, inverse);
    for (int i = 0; i < 64; ++i) {
      const float* p = kKernel.points[i];
      // The register layout is c0-c1 parameters, c2-c5 projection, c6-c9 inverse and c10-c73
      // kernel, so the block must hold at least 74 registers.
      c.Set(10 + i, p[0], p[1], p[2], p[3]);
    }
    ImageFilter_D3D11_WriteConstants(c);
    // The first 1 makes the pass sample depthGraph's depth texture instead of its colour; the last
    // one asks for wrapping on the dither texture.
    ImageFilter_D3D11_DrawPass(run, shader, 0, 1, depthGraph, 1, nullptr, Graphics_Graph_DitherTexture(), 1);
  } else if (run->passIndex == 1) {
    c.Set(0, 0.1f, 0, 0, 0);
    c.Set(1, static_cast<float>(texW), static_cast<float>(texH), 0, 0);
    ImageFilter_D3D11_WriteConstants(c);
    ImageFilter_D3D11_DrawPass(run, shader, 0, 1, depthGraph, 1, nullptr, -1, 0);
  } else {
    int r = 0;
    int g = 0;
    int b = 0;
    ColorFormat_ScreenColorToRGB(static_cast<std::uint32_t>(occlusionColor), &r, &g, &b);
    c.Set(0, static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, 0);
    // Set would fill all four components, so c1 is assembled by hand and marked written, or the
    // upload would pass it over.
    c.c[1][0] = power;
    c.written[1] = true;
    // Only c1.x is the kind's; keep what the buffer holds in the rest.
    c.c[1][1] = Graphics_D3D11_ConstBuffer_ReadFloat(g_D3D11CBFilter, 16 + 4);
    // A register is 16 bytes, so c1.z lies at byte 16 + 8 = 24.
    c.c[1][2] = Graphics_D3D11_ConstBuffer_ReadFloat(g_D3D11CBFilter, 16 + 8);
    c.c[1][3] = Graphics_D3D11_ConstBuffer_ReadFloat(g_D3D11CBFilter, 16 + 12);
    // This has to follow the reads above, since it writes all four floats of c1 back.
    ImageFilter_D3D11_WriteConstants(c);
    ImageFilter_D3D11_DrawPass(run, shader, 0, 1, secondGraph, 0, nullptr, -1, 0);
  }
  return 0;
}

// Both pointers must lead to at least four floats.
int ImageFilter_D3D11_FloatColorScale(ImageFilterRun* run, const float* scaleA, const float* scaleB) {
  D3D11FilterConstants c{};
  c.Set(0, scaleA[0], scaleA[1], scaleA[2], scaleA[3]);
  c.Set(1, scaleB[0], scaleB[1], scaleB[2], scaleB[3]);
  return ImageFilter_D3D11_OnePass(run, "FloatColorScale.pso", &c);
}

}  // namespace RuZiv
