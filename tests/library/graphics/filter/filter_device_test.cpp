// The filter shaders of the Direct3D 11 archive drawn on OpenGL (llvmpipe
// in tests) through the back end's transfer pass, with the constants the
// back end writes for each kind, against the CPU filters' pixels for the
// same image and parameters: per kind the share of equal pixels, the
// share within one step per channel, and the worst difference.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/filter/RzImageFilter.h"
#include "library/graphics/filter/RzImageFilterDeviceConstants.h"
#include "library/graphics/filter/d3d11/RzImageFilterD3D11_Choice.h"
#include "tests/library/graphics/d3d11/backend_device.h"
#include "tests/library/graphics/filter/filter_device_pixels.h"
#include "tests/library/graphics/filter/filter_device_surfaces.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

// The back end's device, made and released by the graph test around it.
class DeviceHolder : public BackEndDevice {
 public:
  DeviceHolder() : BackEndDevice(true) {}
  void Start() { SetUp(); }
  void Stop() { TearDown(); }
  void TestBody() override {}
  using BackEndDevice::StartShaders;
};

// While alive, the kinds work on the CPU although the device's shaders
// exist.
class CpuFilters {
 public:
  // The flag is saved in the initialiser before the body clears it, and the destructor puts back
  // whatever was there, so nested scopes unwind correctly. The CPU request must finish before the
  // object goes out of scope.
  CpuFilters() : shaders_(g_GraphicsState.shadersAvailable) { g_GraphicsState.shadersAvailable = 0; }
  ~CpuFilters() { g_GraphicsState.shadersAvailable = shaders_; }

 private:
  int shaders_;
};

Pixels Premultiplied(Pixels p) {
  // The parameter is a copy, so the caller keeps its straight image. The integer division rounds
  // down and alpha stays as it is: colour 200 at alpha 128 becomes 25600 / 255 = 100.
  for (Bgra& c : p.data) {
    c.b = c.b * c.a / 255;
    c.g = c.g * c.a / 255;
    c.r = c.r * c.a / 255;
  }
  return p;
}

// Compares the top left width x height pixels, so both images must hold at least that many. The
// area must not be zero, because the shares are divided by it.
Agreement CompareRegion(const Pixels& cpu, const Pixels& device, int width, int height) {
  int equal = 0;
  int withinOne = 0;
  int worst = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Bgra& a = cpu.at(x, y);
      const Bgra& b = device.at(x, y);
      // A pixel is judged by its worst channel: differences of 0, 1, 0 and 3 count as 3, so it is
      // neither equal nor within one step. Alpha weighs the same as the colours.
      const int d = std::max({std::abs(a.b - b.b), std::abs(a.g - b.g), std::abs(a.r - b.r), std::abs(a.a - b.a)});
      worst = std::max(worst, d);
      equal += d == 0;
      withinOne += d <= 1;
    }
  }
  const double n = width * height;
  // The shares are fractions from 0 to 1, and the equal pixels are also counted in the second
  // share.
  return Agreement{equal / n, withinOne / n, worst};
}

// One kind: how the CPU is asked, and what the device draws.
struct DeviceCase {
  std::string name;
  // Decides which version of the test image ExpectAgreement hands to both paths; the second image
  // is never converted.
  bool premultipliedInput;
  // The CPU request on the source graph into the destination graph.
  std::function<int(ObjectHandle source, ObjectHandle destination, ObjectHandle extra)> cpu;
  // The shader, its constants and the optional second texture's pixels.
  std::string file;
  // Receives constants that RunDevice has already zeroed, so a case need only write what its
  // shader uses.
  std::function<void(D3D11FilterConstants*)> constants;
  bool bilinear;
  // The second texture (the blend source, the gradient or the gamma
  // curve); empty when none.
  Pixels extra;
};

// Maps 255 to 100, so 40 becomes about 15.69. The callers divide by 100 again, which leaves value
// / 255.
float Normalised(int value) { return static_cast<float>(value * 100.0 / 255.0); }

// The gamma curve as the level filter's lookup row: texel k holds the
// curve at k in every channel.
Pixels GammaRow(float gamma) {
  Pixels row{256, 1, {}};
  for (int i = 0; i < 256; ++i) {
    // The value is cut down, not rounded: for gamma 1.5, texel 128 is (128 / 255)^(1 / 1.5) * 255
    // = 161.06, stored as 161. The gamma must not be zero.
    const double value = std::pow(i / 255.0, 1.0 / gamma) * 255;
    const int v = value > 255 ? 255 : static_cast<int>(value);
    row.data.push_back(Bgra{v, v, v, 255});
  }
  return row;
}

// Builds 36 cases, 18 for straight and 18 for premultiplied input. Each lambda that uses loop
// values captures them by copy, because the cases run long after the loops have ended.
std::vector<DeviceCase> ToneCases(const Pixels& gradient) {
  std::vector<DeviceCase> cases;
  // The premultiplied request numbers are the straight ones plus 18, such as 3 and 21 or 9 and 27.
  // The shader file is chosen with the same flag, so both paths must switch together.
  for (int pma = 0; pma < 2; ++pma) {
    const std::string suffix = pma != 0 ? " PMA" : "";
    for (const int cmpType : {2, 5}) {
      for (const int useFill : {0, 1}) {
        cases.push_back({"BrightClip cmp " + std::to_string(cmpType) + " fill " + std::to_string(useFill) + suffix,
                         pma != 0,
                         [=](ObjectHandle s, ObjectHandle d, ObjectHandle) {
                           // The threshold 120, the colour and the alpha 200 are repeated in the
                           // constants below; a change here must be made there too, or the two
                           // paths are asked for different things.
                           return ImageFilter_ApplyTo(s, d, pma != 0 ? 21 : 3, cmpType, 120, useFill,
                                                      0x00FF8040, 200);
                         },
                         D3D11Filter_BrightClipFile(cmpType, useFill, pma),
                         [=](D3D11FilterConstants* c) {
                           // The bytes of 0x00FF8040 from high to low (255, 128, 64), then the
                           // alpha 200, each as a fraction of 255.
                           const float fill[4] = {static_cast<float>(255 / 255.0), static_cast<float>(128 / 255.0),
                                                  static_cast<float>(64 / 255.0), static_cast<float>(200 / 255.0)};
                           // The threshold becomes 120 / 255, about 0.47. Without a fill the
                           // helper gets a null pointer instead of a colour.
                           D3D11Filter_BrightClipConstants(std::clamp(120.0f / 255, 0.0f, 1.0f),
                                                           useFill != 0 ? fill : nullptr, c);
                         },
                         false,
                         {}});
      }
    }
    // An ordinary range, the full range and one only ten steps wide, where small differences in
    // the scaling are magnified most.
    for (const auto& [lo, hi] : {std::pair{30, 220}, std::pair{0, 255}, std::pair{100, 110}}) {
      cases.push_back({"BrightnessScale " + std::to_string(lo) + "-" + std::to_string(hi) + suffix, pma != 0,
                       [=](ObjectHandle s, ObjectHandle d, ObjectHandle) {
                         return ImageFilter_ApplyTo(s, d, pma != 0 ? 22 : 4, lo, hi);
                       },
                       D3D11Filter_BrightnessScaleFile(pma),
                       [=](D3D11FilterConstants* c) { D3D11Filter_BrightnessScaleConstants(lo, hi, c); }, false, {}});
    }
    for (const int hueType : {0, 1}) {
      // The hues -100 and 200 lie outside what one of the two hue types accepts, so the clamping
      // of the turn below is exercised as well.
      for (const auto& [hue, sat, bright] : {std::tuple{60, 40, -30}, std::tuple{-100, -80, 50},
                                             std::tuple{200, 0, 0}}) {
        cases.push_back({"Hsb type " + std::to_string(hueType) + " hue " + std::to_string(hue) + " sat " +
                             std::to_string(sat) + " bright " + std::to_string(bright) + suffix,
                         pma != 0,
                         [=](ObjectHandle s, ObjectHandle d, ObjectHandle) {
                           return ImageFilter_ApplyTo(s, d, pma != 0 ? 23 : 5, hueType, hue, sat, bright);
                         },
                         D3D11Filter_HsbFile(hueType, pma),
                         [=](D3D11FilterConstants* c) {
                           // What the kind hands its hook: the turn in
                           // sixths, saturation and brightness as fractions.
                           float turn = static_cast<float>(hue) / 360;
                           // Hue 200 is a turn of 0.556: type 0 limits it to 0.5, giving 3 sixths,
                           // while type 1 keeps it, giving 3.33. Hue -100 is the reverse case:
                           // type 0 keeps -0.278 and type 1 raises it to 0.
                           turn = hueType != 0 ? std::clamp(turn, 0.0f, 1.0f) : std::clamp(turn, -0.5f, 0.5f);
                           // Saturation 40 ends as 40 / 255, about 0.157. The brightness on the
                           // next line is scaled the same way but not clamped.
                           const float s = std::clamp(Normalised(sat) / 100, -1.0f, 1.0f);
                           D3D11Filter_HsbConstants(turn * 6, s, Normalised(bright) / 100, c);
                         },
                         false,
                         {}});
      }
    }
    // The last set has equal input limits, 90 and 90, so it covers an input range of zero width.
    for (const auto& [lo, hi, gammaHundredths, outLo, outHi] :
         {std::tuple{20, 230, 150, 10, 240}, std::tuple{0, 255, 60, 0, 255}, std::tuple{90, 90, 100, 30, 200}}) {
      const float gamma = static_cast<float>(gammaHundredths / 100.0);
      // The CPU request takes the gamma in hundredths, while the shader reads the curve from the
      // GammaRow texture. RunCpu also makes a graph of that row, which this request ignores. This
      // is the only tone kind drawn with the bilinear setting.
      cases.push_back({"Level " + std::to_string(lo) + "-" + std::to_string(hi) + " gamma " +
                           std::to_string(gammaHundredths) + suffix,
                       pma != 0,
                       [=](ObjectHandle s, ObjectHandle d, ObjectHandle) {
                         return ImageFilter_ApplyTo(s, d, pma != 0 ? 25 : 7, lo, hi, gammaHundredths, outLo, outHi);
                       },
                       D3D11Filter_LevelFile(pma),
                       [=](D3D11FilterConstants* c) {
                         const float mx = std::clamp(static_cast<float>(hi) / 255, 0.0f, 1.0f);
                         // The lower limit is held at or below the upper one, after both are
                         // brought into 0 to 1. For 20 and 230 the pair is about 0.078 and 0.902;
                         // the output limits get the same treatment.
                         const float mn = std::min(std::clamp(static_cast<float>(lo) / 255, 0.0f, 1.0f), mx);
                         const float amx = std::clamp(static_cast<float>(outHi) / 255, 0.0f, 1.0f);
                         const float amn = std::min(std::clamp(static_cast<float>(outLo) / 255, 0.0f, 1.0f), amx);
                         D3D11Filter_LevelConstants(mn, mx, amn, amx, c);
                       },
                       true,
                       GammaRow(gamma)});
    }
    for (const int reverse : {0, 1}) {
      // The direction is part of the shader choice, not of the constants, so the constants lambda
      // needs no captures. Both paths read the same gradient, the CPU as a graph and the device as
      // the second texture.
      cases.push_back({"GradientMap reverse " + std::to_string(reverse) + suffix, pma != 0,
                       [=](ObjectHandle s, ObjectHandle d, ObjectHandle extra) {
                         return ImageFilter_ApplyTo(s, d, pma != 0 ? 27 : 9, extra, reverse);
                       },
                       D3D11Filter_GradientMapFile(reverse, pma),
                       [](D3D11FilterConstants* c) { D3D11Filter_GradientMapConstants(c); }, false, gradient});
    }
  }
  return cases;
}

// The kernel the CPU Gauss builds for a width and power (hundredths).
std::vector<float> GaussWeights(int width, int powerHundredths) {
  // Only half of the symmetric kernel is kept: entry j is the weight at distance j on either side.
  // Sixteen entries limit the width to 32, and those from width / 2 on stay zero.
  const float power = static_cast<float>(powerHundredths / 100.0);
  // The floor avoids a division by zero. With power 0 the centre still gets exp(0) = 1 and the
  // other weights vanish, so the kernel leaves the image unblurred.
  const float variance = power < 1e-10f ? 1e-10f : power;
  std::vector<float> weights(16, 0.0f);
  float total = 0;
  for (int j = 0; j < width / 2; ++j) {
    weights[static_cast<std::size_t>(j)] = static_cast<float>(std::exp(-0.5 * j * j / variance));
    // The centre is used once and every other weight twice. For width 8 and power 100 the raw
    // weights 1, 0.607, 0.135 and 0.011 add up to 2.506.
    total += j == 0 ? weights[0] : 2 * weights[static_cast<std::size_t>(j)];
  }
  // Scales the whole kernel to a sum of 1, which keeps the overall brightness. In the example
  // above the weights become about 0.399, 0.242, 0.054 and 0.004.
  for (int j = 0; j < width / 2; ++j) weights[static_cast<std::size_t>(j)] /= total;
  return weights;
}

std::vector<DeviceCase> DeviceBlendCases(const Pixels& blend) {
  std::vector<DeviceCase> cases;
  for (int kind = 0; kind <= 33; ++kind) {
    // Kinds 1 and 18 are the channel mixes. They read four more selectors, which the call below
    // does not pass, and ChannelMixesGiveTheCpuPixels covers them.
    if (kind == 1 || kind == 18) continue;
    for (const int parameter : {255, 140}) {
      // Kinds from 17 up take a premultiplied source. The blend image goes to both paths as it is
      // for every kind.
      cases.push_back({"Blend " + D3D11Filter_BlendFile(kind) + " " + std::to_string(parameter), kind >= 17,
                       [=](ObjectHandle s, ObjectHandle d, ObjectHandle extra) {
                         // The rectangle has the fixed test size, so the source, blend and
                         // destination images must be made with kFilterWidth and kFilterHeight.
                         return BlendRect(s, extra, d, parameter, kFilterWidth, kFilterHeight, kind);
                       },
                       D3D11Filter_BlendFile(kind),
                       [=](D3D11FilterConstants* c) {
                         D3D11Filter_BlendConstants(static_cast<float>(parameter / 255.0), c);
                       },
                       false, blend});
    }
  }
  return cases;
}

class FilterDeviceTest : public GraphTest {
 protected:
  void SetUp() override {
    device_.Start();
    // A skip or a failed assertion inside Start only returns from that function, so it has to be
    // checked here before the device is used.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(DeviceHolder::StartShaders(), 0) << d3d11::LastShaderMessage(g_D3D11Device);
    surfaces_.emplace();
  }
  void TearDown() override {
    // The surfaces go first, while the device still exists. GoogleTest also runs TearDown after a
    // fatal failure in SetUp, so this must cope with an empty optional and a null device.
    surfaces_.reset();
    // The transfer pass's objects, made by the first draw.
    if (g_D3D11Device != nullptr) Graphics_D3D11_SimpleTransfer_ReleaseStates();
    device_.Stop();
  }

  // The CPU filter of `source` (with the extra image as a graph) into a
  // blank graph of the same size.
  static Pixels RunCpu(const DeviceCase& c, const Pixels& source) {
    // Stays in force to the end of the function, so making the graphs, filtering and reading back
    // all happen with the shaders switched off.
    CpuFilters cpu;
    const ObjectHandle from = GraphOf(source);
    // The target starts as transparent black, the same as in RunDevice, so pixels that neither
    // path writes still compare equal.
    const ObjectHandle to = GraphOf(SolidPixels(source.width, source.height, Bgra{0, 0, 0, 0}));
    const ObjectHandle extra = c.extra.width > 0 ? GraphOf(c.extra) : -1;
    // An EXPECT, because the ASSERT macros can't be used in a function that returns a value.
    EXPECT_EQ(c.cpu(from, to, extra), 0) << c.name;
    return ReadPixels(to);
  }

  // The shader over the whole source into a blank target of its size.
  Pixels RunDevice(const DeviceCase& c, const Pixels& source) {
    const Surface from = surfaces_->Make(source);
    const Surface to = surfaces_->Make(SolidPixels(source.width, source.height, Bgra{0, 0, 0, 0}));
    d3d11::ID3D11PixelShader* shader = surfaces_->Shader(c.file);
    // The empty pixel list tells ExpectAgreement that nothing was drawn.
    if (shader == nullptr) return Pixels{source.width, source.height, {}};
    D3D11FilterConstants constants{};
    c.constants(&constants);
    // The draw call below is not handed the constants, so they must be uploaded before it.
    UploadFilterConstants(constants);
    Surface extra{};
    if (c.extra.width > 0) extra = surfaces_->Make(c.extra);
    EXPECT_EQ(Graphics_D3D11_StretchTextureRect(from.texture, from.view, nullptr, to.texture, to.target, nullptr,
                                                c.bilinear ? 1 : 0, 0, nullptr, shader, extra.texture, extra.view,
                                                nullptr, nullptr, 0, nullptr, 0),
              0)
        << c.name;
    return surfaces_->Read(to);
  }

  void ExpectAgreement(const std::vector<DeviceCase>& cases, const Pixels& straight) {
    const Pixels premultiplied = Premultiplied(straight);
    std::printf("%-44s %8s %8s %6s\n", "kind", "equal", "<=1", "worst");
    for (const DeviceCase& c : cases) {
      const Pixels& source = c.premultipliedInput ? premultiplied : straight;
      const Pixels cpu = RunCpu(c, source);
      const Pixels device = RunDevice(c, source);
      // Checked before comparing, because Pixels::at has no bounds check and would read past an
      // empty list. The loop goes on, so one missing shader does not hide the other results.
      if (device.data.size() != cpu.data.size()) {
        ADD_FAILURE() << c.name << ": nothing drawn";
        continue;
      }
      ExpectNear(c.name, cpu, device, source.width, source.height);
    }
  }

  // One row of the table; at most one step apart in every channel.
  static void ExpectNear(const std::string& name, const Pixels& cpu, const Pixels& device, int width, int height) {
    const Agreement a = CompareRegion(cpu, device, width, height);
    std::printf("%-44s %7.1f%% %7.1f%% %6d\n", name.c_str(), 100 * a.equal, 100 * a.withinOne, a.worst);
    // Only the worst difference decides the result; the shares are printed for information. Being
    // an EXPECT, it lets the remaining rows of the table run.
    EXPECT_LE(a.worst, 1) << name;
  }

  // Draws with the shader and constants from one surface into another.
  void Pass(const Surface& from, const Surface& to, const win32::RECT* toRect, d3d11::ID3D11PixelShader* shader,
            const D3D11FilterConstants& constants, bool bilinear, const Surface* second = nullptr) {
    // Uploaded on each call, so successive passes can use different constants. The target is not
    // cleared, and a null toRect stands for the whole of it.
    UploadFilterConstants(constants);
    EXPECT_EQ(Graphics_D3D11_StretchTextureRect(from.texture, from.view, nullptr, to.texture, to.target, toRect,
                                                bilinear ? 1 : 0, 0, nullptr, shader,
                                                second != nullptr ? second->texture : nullptr,
                                                second != nullptr ? second->view : nullptr, nullptr, nullptr, 0,
                                                nullptr, 0),
              0);
  }

  DeviceHolder device_;
  // Optional because surfaces can only be made once the device runs: SetUp fills it and TearDown
  // empties it before stopping the device.
  std::optional<DeviceSurfaces> surfaces_;
};

TEST_F(FilterDeviceTest, ToneFiltersGiveTheCpuPixels) {
  // The gradient is a single row of 256 random pixels, so a lookup that is off by one texel is
  // likely to show as a large difference.
  ExpectAgreement(ToneCases(RandomPixels(256, 1, 7)), RandomPixels(kFilterWidth, kFilterHeight, 11));
}

}  // namespace
}  // namespace graphics_test

namespace graphics_test {
namespace {

TEST_F(FilterDeviceTest, BlendsGiveTheCpuPixels) {
  // Covers 32 kinds with two parameters each, 64 cases in all.
  ExpectAgreement(DeviceBlendCases(RandomPixels(kFilterWidth, kFilterHeight, 5)),
                  RandomPixels(kFilterWidth, kFilterHeight, 13));
}

}  // namespace
}  // namespace graphics_test

namespace graphics_test {
namespace {

// Across into a work texture, then down into the target, as the back
// end's two passes do; the image fills its texture, so both read the
// edge texel beyond it as the CPU repeats the edge pixel.
TEST_F(FilterDeviceTest, GaussInTwoPassesGivesTheCpuPixels) {
  const Pixels source = RandomPixels(kFilterWidth, kFilterHeight, 17);
  std::printf("%-44s %8s %8s %6s\n", "kind", "equal", "<=1", "worst");
  for (const int width : {8, 16, 32}) {
    // The powers are hundredths, so the variances are 1, 4 and 25. Width 32 uses all 16 weights of
    // the kernel.
    for (const int power : {100, 400, 2500}) {
      Pixels cpu;
      {
        // The inner block ends the CPU mode before the device draws; only the pixels in `cpu`
        // outlive it.
        CpuFilters software;
        const ObjectHandle to = GraphOf(SolidPixels(kFilterWidth, kFilterHeight, Bgra{0, 0, 0, 0}));
        ASSERT_EQ(ImageFilter_ApplyTo(GraphOf(source), to, 1, width, power), 0);
        cpu = ReadPixels(to);
      }
      const Surface from = surfaces_->Make(source);
      const Surface work = surfaces_->Make(SolidPixels(kFilterWidth, kFilterHeight, Bgra{0, 0, 0, 0}));
      const Surface to = surfaces_->Make(SolidPixels(kFilterWidth, kFilterHeight, Bgra{0, 0, 0, 0}));
      d3d11::ID3D11PixelShader* shader = surfaces_->Shader(D3D11Filter_GaussFile(width));
      ASSERT_NE(shader, nullptr);
      const std::vector<float> weights = GaussWeights(width, power);
      const int whole[4] = {0, 0, kFilterWidth, kFilterHeight};
      for (int pass = 0; pass < 2; ++pass) {
        D3D11FilterConstants constants{};
        // The pass number is also the direction: 0 blurs across and 1 blurs down. The weights are
        // the same for both, but the constants must be rebuilt for each.
        D3D11Filter_GaussConstants(weights.data(), pass, kFilterWidth, kFilterHeight, whole, &constants);
        // The first pass must be complete before the second, which reads the work texture it
        // wrote.
        Pass(pass == 0 ? from : work, pass == 0 ? work : to, nullptr, shader, constants, true);
      }
      ExpectNear("Gauss " + std::to_string(width) + " power " + std::to_string(power), cpu,
                 surfaces_->Read(to), kFilterWidth, kFilterHeight);
    }
  }
}

TEST_F(FilterDeviceTest, DownScaleGivesTheCpuPixels) {
  const Pixels source = RandomPixels(kFilterWidth, kFilterHeight, 19);
  std::printf("%-44s %8s %8s %6s\n", "kind", "equal", "<=1", "worst");
  for (const int divisor : {2, 4, 8}) {
    Pixels cpu;
    {
      CpuFilters software;
      const ObjectHandle to = GraphOf(SolidPixels(kFilterWidth, kFilterHeight, Bgra{0, 0, 0, 0}));
      ASSERT_EQ(ImageFilter_ApplyTo(GraphOf(source), to, 2, divisor), 0);
      cpu = ReadPixels(to);
    }
    const Surface from = surfaces_->Make(source);
    const Surface to = surfaces_->Make(SolidPixels(kFilterWidth, kFilterHeight, Bgra{0, 0, 0, 0}));
    d3d11::ID3D11PixelShader* shader = surfaces_->Shader(D3D11Filter_DownScaleFile(divisor));
    ASSERT_NE(shader, nullptr);
    D3D11FilterConstants constants{};
    D3D11Filter_DownScaleConstants(divisor, kFilterWidth, kFilterHeight, &constants);
    // The test size divides evenly by all three divisors: 64 x 32 shrinks to 32 x 16, 16 x 8 or 8
    // x 4 in the top left corner.
    const win32::RECT shrunk = {0, 0, kFilterWidth / divisor, kFilterHeight / divisor};
    Pass(from, to, &shrunk, shader, constants, true);
    // The whole target: the rest stays as it was on both paths.
    ExpectNear("DownScale " + std::to_string(divisor), cpu, surfaces_->Read(to), kFilterWidth, kFilterHeight);
  }
}

// Every way the mix picks its shader: the precompiled table (straight or
// with the images exchanged), the files of one channel copied to all three
// and of the colour kept in order, and the generic shader.
TEST_F(FilterDeviceTest, ChannelMixesGiveTheCpuPixels) {
  const Pixels source = RandomPixels(kFilterWidth, kFilterHeight, 23);
  const Pixels blend = RandomPixels(kFilterWidth, kFilterHeight, 29);
  // Twelve selections, each run for kind 1 and kind 18. The values 8 and 12 lie beyond the range 0
  // to 7 that the other rows use.
  const int selections[][4] = {{0, 1, 2, 3}, {2, 1, 0, 3}, {3, 3, 0, 1}, {4, 5, 6, 7}, {7, 6, 5, 4},
                               {0, 0, 0, 7}, {6, 6, 6, 1}, {4, 5, 6, 3}, {0, 1, 2, 5}, {8, 0, 0, 0},
                               {7, 2, 4, 1}, {1, 5, 12, 3}};
  std::printf("%-44s %8s %8s %6s\n", "kind", "equal", "<=1", "worst");
  for (int pma = 0; pma < 2; ++pma) {
    for (const auto& s : selections) {
      Pixels cpu;
      {
        CpuFilters software;
        const ObjectHandle to = GraphOf(SolidPixels(kFilterWidth, kFilterHeight, Bgra{0, 0, 0, 0}));
        ASSERT_EQ(BlendRect(GraphOf(source), GraphOf(blend), to, 255, kFilterWidth, kFilterHeight,
                            pma != 0 ? 18 : 1, s[0], s[1], s[2], s[3]),
                  0);
        cpu = ReadPixels(to);
      }
      // Decides where the shader comes from, which image is bound first and which selectors go
      // into the constants. The three must be used together.
      const D3D11RGBAMixChoice choice = D3D11Filter_ChooseRGBAMix(s[0], s[1], s[2], s[3], pma);
      d3d11::ID3D11PixelShader* shader = nullptr;
      std::string name = choice.file;
      if (choice.source == D3D11RGBAMixChoice::kTable) {
        const D3D11ShaderCode& code = g_D3D11RGBAMixShaderTable[choice.tableIndex];
        // This shader is created here and not by surfaces_, so the test owns it and releases it at
        // the end of the round.
        ASSERT_EQ(GraphicsApi_ID3D11Device_CreatePixelShader(code.code, static_cast<std::size_t>(code.size), nullptr,
                                                             &shader),
                  win32::S_OK);
        name = "table " + std::to_string(choice.tableIndex);
      } else {
        shader = surfaces_->Shader(choice.file);
      }
      ASSERT_NE(shader, nullptr);
      // When the choice exchanges the images, the textures swap places while the CPU request above
      // keeps the original order. The constants then take choice.select, not the selectors in s.
      const Surface a = surfaces_->Make(choice.exchange ? blend : source);
      const Surface b = surfaces_->Make(choice.exchange ? source : blend);
      const Surface to = surfaces_->Make(SolidPixels(kFilterWidth, kFilterHeight, Bgra{0, 0, 0, 0}));
      D3D11FilterConstants constants{};
      D3D11Filter_RGBAMixConstants(choice.select, &constants);
      Pass(a, to, nullptr, shader, constants, false, &b);
      ExpectNear("RGBAMix " + std::to_string(s[0]) + std::to_string(s[1]) + std::to_string(s[2]) +
                     std::to_string(s[3]) + (pma != 0 ? " PMA " : " ") + name,
                 cpu, surfaces_->Read(to), kFilterWidth, kFilterHeight);
      if (choice.source == D3D11RGBAMixChoice::kTable) GraphicsApi_ID3D11PixelShader_Release(shader);
    }
  }
}

}  // namespace
}  // namespace graphics_test

namespace graphics_test {
namespace {

// A 100 x 60 rectangle blurred across into a 128 x 64 work texture, then
// the edge fill (the pass across once more on its quad): rows 60-63 hold
// row 59 as blurred across, nothing right of the area changes.
TEST_F(FilterDeviceTest, GaussEdgeFillRepeatsTheLastRowBlurredAcross) {
  // The image covers the whole 128 x 64 texture, so there are real pixels outside the rectangle
  // that would show up if the blur read or wrote beyond it.
  const Pixels source = RandomPixels(128, 64, 31);
  const Surface from = surfaces_->Make(source);
  const Surface work = surfaces_->Make(SolidPixels(128, 64, Bgra{0, 0, 0, 0}));
  d3d11::ID3D11PixelShader* shader = surfaces_->Shader(D3D11Filter_GaussFile(8));
  ASSERT_NE(shader, nullptr);
  const int rect[4] = {0, 0, 100, 60};
  D3D11FilterConstants constants{};
  D3D11Filter_GaussConstants(GaussWeights(8, 300).data(), 0, 128, 64, rect, &constants);
  const win32::RECT area = {0, 0, 100, 60};
  UploadFilterConstants(constants);
  // Source and target use the same rectangle, so the rest of the work texture stays transparent
  // black for the check at the end.
  ASSERT_EQ(Graphics_D3D11_StretchTextureRect(from.texture, from.view, &area, work.texture, work.target, &area, 1, 0,
                                              nullptr, shader, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0),
            0);
  int row[4];
  int fill[4];
  // The rectangle ends at row 60 of 64, so a fill is needed and the call must return true. It
  // writes the source row and the area to fill into the two arrays.
  ASSERT_TRUE(D3D11Filter_GaussEdgeFill(rect, 0, 0, 64, row, fill));
  float quad[4 * kImageFilterQuadVertexFloats];
  ImageFilter_GaussEdgeQuad(row, fill, 128, 64, 0.0f, quad);
  // The quad carries the positions, so both rectangles are null. It reads the original image again
  // with the shader and constants of the first pass still set, which is why the filled rows come
  // out the same as row 59.
  ASSERT_EQ(Graphics_D3D11_StretchTextureRect(from.texture, from.view, nullptr, work.texture, work.target, nullptr, 1,
                                              0, nullptr, shader, nullptr, nullptr, nullptr, quad, 0, nullptr, 0),
            0);
  const Pixels out = surfaces_->Read(work);
  for (int y = 60; y < 64; ++y) {
    for (int x = 0; x < 128; ++x) {
      // Both sides come from the same device result, so the match must be exact, not within one
      // step. The ASSERT stops at the first wrong pixel instead of reporting up to 512.
      const Bgra want = x < 100 ? out.at(x, 59) : Bgra{0, 0, 0, 0};
      ASSERT_EQ(out.at(x, y), want) << x << ", " << y;
    }
  }
}

}  // namespace
}  // namespace graphics_test
