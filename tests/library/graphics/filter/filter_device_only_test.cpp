// The kinds that run only on the device (and the movie conversion's forms
// without a chroma image, which the CPU refuses), through the runner on
// the Direct3D 11 back end drawing on OpenGL, against values worked out
// here from their definitions: the float colour scale, the conversion
// from one image's own bytes, and the Bicubic (Keys' cubic, a = -0.5) and
// Lanczos3 resamplers.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "library/core/log/RzLog.h"
#include "library/graphics/filter/RzImageFilter.h"
#include "library/graphics/filter/RzImageFilterShaderHandles.h"
#include "library/graphics/filter/d3d11/RzImageFilterD3D11_Internal.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphParams.h"
#include "tests/library/graphics/filter/filter_device_pixels.h"
#include "tests/library/graphics/float_rgba.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

// The conversion's fixed-point step: the sum cut down, clamped to 0-255.
int Fixed15(int sum) { return sum < 0 ? 0 : sum > 255 * 32768 ? 255 : sum >> 15; }

Bgra FromOwnBytes(const Bgra& p, int alphaLuma, bool alphaHalf) {
  const int y = p.b * 32768;
  const int u = p.g - 128;
  const int v = p.r - 128;
  return Bgra{Fixed15(y + u * 58064), Fixed15(y - u * 11272 - v * 23396), Fixed15(y + v * 45940),
              alphaHalf ? Fixed15(alphaLuma * 32768 + v * 45940) : 255};
}

double Cubic(double x) {
  x = std::fabs(x);
  if (x <= 1) return (1.5 * x - 2.5) * x * x + 1;
  if (x < 2) return ((-0.5 * x + 2.5) * x - 4) * x + 2;
  return 0;
}

double Lanczos3(double x) {
  if (std::fabs(x) < 1e-5) return 1;
  if (std::fabs(x) >= 3) return 0;
  const double a = M_PI * x;
  return 3 * std::sin(a) * std::sin(a / 3) / (a * a);
}

// The source resampled over width x height: each output pixel centre maps
// to the texel position p = (X + 0.5) x size / width - 0.5; the taps
// first..first + count - 1 around floor(p), clamped to the edge, weighted by
// the kernel of their distance from p and normalised.
Pixels Resampled(const Pixels& source, int width, int height, const std::function<double(double)>& kernel,
                 int first, int count) {
  Pixels out{width, height, {}};
  for (int y = 0; y < height; ++y) {
    const double py = (y + 0.5) * source.height / height - 0.5;
    const int iy = static_cast<int>(std::floor(py));
    for (int x = 0; x < width; ++x) {
      const double px = (x + 0.5) * source.width / width - 0.5;
      const int ix = static_cast<int>(std::floor(px));
      double sum[4] = {0, 0, 0, 0};
      double total = 0;
      for (int j = first; j < first + count; ++j) {
        const double wy = kernel(iy + j - py);
        const int sy = std::clamp(iy + j, 0, source.height - 1);
        for (int i = first; i < first + count; ++i) {
          const double w = wy * kernel(ix + i - px);
          const Bgra& s = source.at(std::clamp(ix + i, 0, source.width - 1), sy);
          sum[0] += w * s.b;
          sum[1] += w * s.g;
          sum[2] += w * s.r;
          sum[3] += w * s.a;
          total += w;
        }
      }
      out.data.push_back(Bgra{Unorm(sum[0] / total / 255), Unorm(sum[1] / total / 255), Unorm(sum[2] / total / 255),
                              Unorm(sum[3] / total / 255)});
    }
  }
  return out;
}

class FilterDeviceOnlyTest : public FilterSystemTest {
 protected:
  void SetUp() override { started_ = StartSystem(true); }

  static void ExpectNear(const std::string& name, const Pixels& want, const Pixels& got, int tolerance) {
    const Agreement a = Compare(want, got);
    std::printf("%-44s %7.1f%% %7.1f%% %6d\n", name.c_str(), 100 * a.equal, 100 * a.withinOne, a.worst);
    EXPECT_LE(a.worst, tolerance) << name;
  }

  bool started_ = false;
};

TEST_F(FilterDeviceOnlyTest, FloatColourScaleMultipliesThenAdds) {
  if (!started_) return;
  const Pixels source = RandomPixels(64, 32, 71);
  const ObjectHandle from = PlainGraphOf(source);
  const ObjectHandle to = DrawableGraph(64, 32);
  const double scale[4] = {0.5, 1.5, -1.0, 1.0};
  const double offset[4] = {0.25, -0.2, 1.0, 0.0};
  ASSERT_EQ(ImageFilter_ApplyTo(from, to, 20, scale[0], scale[1], scale[2], scale[3], offset[0], offset[1], offset[2],
                                offset[3]),
            0);
  Pixels want{64, 32, {}};
  for (const Bgra& p : source.data) {
    // Registers hold red, green, blue, alpha in that order.
    want.data.push_back(Bgra{Unorm(p.b / 255.0 * scale[2] + offset[2]), Unorm(p.g / 255.0 * scale[1] + offset[1]),
                             Unorm(p.r / 255.0 * scale[0] + offset[0]), Unorm(p.a / 255.0 * scale[3] + offset[3])});
  }
  ExpectNear("FloatColorScale", want, ReadGraph(to), 1);
}

TEST_F(FilterDeviceOnlyTest, ConversionFromOneImagesOwnBytes) {
  if (!started_) return;
  const Pixels source = RandomPixels(64, 32, 73);
  const ObjectHandle from = PlainGraphOf(source);
  const ObjectHandle whole = DrawableGraph(64, 32);
  ASSERT_EQ(ImageFilter_ApplyTo(from, whole, 13), 0);
  Pixels want{64, 32, {}};
  for (const Bgra& p : source.data) want.data.push_back(FromOwnBytes(p, 0, false));
  ExpectNear("Y2uv2ToRgb", want, ReadGraph(whole), 0);

  const ObjectHandle half = DrawableGraph(64, 32);
  ASSERT_EQ(ImageFilter_ApplyRectTo(from, half, 0, 0, 32, 32, 0, 0, 15), 0);
  const Pixels got = ReadGraph(half);
  Pixels wantHalf{32, 32, {}};
  Pixels gotHalf{32, 32, {}};
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      wantHalf.data.push_back(FromOwnBytes(source.at(x, y), source.at(x + 32, y).b, true));
      gotHalf.data.push_back(got.at(x, y));
    }
  }
  ExpectNear("Y2uv2ToRgb_RRA", wantHalf, gotHalf, 0);
}

TEST_F(FilterDeviceOnlyTest, ResamplersFollowTheirKernels) {
  if (!started_) return;
  // Sizes whose pixel centres never fall on a texel border, where a
  // nearest read could go either way.
  const Pixels source = RandomPixels(32, 16, 79);
  const ObjectHandle from = PlainGraphOf(source);
  const ObjectHandle bicubic = DrawableGraph(80, 50);
  ASSERT_EQ(ImageFilter_ApplyTo(from, bicubic, 17, 80, 50), 0);
  ExpectNear("Bicubic 32x16 -> 80x50", Resampled(source, 80, 50, Cubic, -1, 4), ReadGraph(bicubic), 1);
  const ObjectHandle lanczos = DrawableGraph(80, 50);
  ASSERT_EQ(ImageFilter_ApplyTo(from, lanczos, 18, 80, 50), 0);
  ExpectNear("Lanczos3 32x16 -> 80x50", Resampled(source, 80, 50, Lanczos3, -2, 6), ReadGraph(lanczos), 1);
}

// A file missing from the archive is logged each time it is asked for: the
// slot keeps the failure, so the next request tries again.
TEST_F(FilterDeviceOnlyTest, AMissingShaderFileIsTriedAndLoggedAgain) {
  if (!started_) return;
  const int slot = ImageFilter_D3D11_FileSlot("Mono.pso");
  const ObjectHandle kept = g_ImageFilterShaderHandles[static_cast<std::size_t>(slot)];
  g_ImageFilterShaderHandles[static_cast<std::size_t>(slot)] = -1;
  Log_ClearMemoryText();
  EXPECT_EQ(ImageFilter_D3D11_SlotShader(slot, "Missing.pso"), -1);
  EXPECT_EQ(ImageFilter_D3D11_SlotShader(slot, "Missing.pso"), -1);
  const std::u16string log = Log_GetMemoryText();
  const std::u16string line = u"フィルター用シェーダーの作成に失敗しました Missing.pso";
  const std::size_t first = log.find(line);
  ASSERT_NE(first, std::u16string::npos);
  EXPECT_NE(log.find(line, first + 1), std::u16string::npos);
  EXPECT_GE(ImageFilter_D3D11_SlotShader(slot, "Mono.pso"), 0);
  g_ImageFilterShaderHandles[static_cast<std::size_t>(slot)] = kept;
}

}  // namespace
}  // namespace graphics_test
