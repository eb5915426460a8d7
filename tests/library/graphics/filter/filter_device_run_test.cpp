// Whole filter and blend requests through the runner: with the graphics
// system on the software path (the CPU kinds), on the Direct3D 11 back end
// and on the Direct3D 9 back end, both drawing on OpenGL (llvmpipe), the
// same source pixels and parameters each time; per kind the share of
// equal pixels, the share within one step per channel and the worst
// difference of each device against the CPU, and of Direct3D 9 against
// Direct3D 11. The destination is a plain (not drawable) graph, so every
// device request draws into a work texture and the runner copies the
// result over; a few requests work in place on a part of a graph the
// device draws on, which takes the result by a copy between textures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsLife.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/filter/RzImageFilter.h"
#include "library/graphics/filter/d3d11/RzImageFilterD3D11_Choice.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "platform/directx/availability.h"
#include "platform/directx/d3d11/d3d11.h"
#include "tests/library/graphics/filter/filter_device_pixels.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

// One request: the graphs it reads are made from `inputs` (the first is
// the source), the destination is a blank graph of the first's size.
struct RunCase {
  std::string name;
  std::vector<Pixels> inputs;
  std::function<int(const std::vector<ObjectHandle>& graphs, ObjectHandle destination)> request;
  // The request rewrites its source in place: that is what is compared.
  bool inPlace = false;
  // The source is a graph the device can draw on (else a plain one).
  bool drawableSource = false;
};

// Every pixel equal to `colour` at every third place, so that the
// replacement finds something to replace.
Pixels WithColourEvery3(Pixels p, Bgra colour) {
  for (std::size_t i = 0; i < p.data.size(); i += 3) p.data[i] = colour;
  return p;
}

std::vector<RunCase> FilterCases() {
  const Pixels straight = RandomPixels(kFilterWidth, kFilterHeight, 41);
  const Pixels premultiplied = PremultipliedPixels(straight);
  const Pixels gradient = RandomPixels(256, 1, 43);
  std::vector<RunCase> cases;
  const auto filter = [&](std::string name, bool pma, std::function<int(ObjectHandle, ObjectHandle)> call) {
    cases.push_back({std::move(name),
                     {pma ? premultiplied : straight},
                     [call](const std::vector<ObjectHandle>& g, ObjectHandle d) { return call(g[0], d); }});
  };
  for (const auto& [cb, cr] : {std::pair{0, 0}, std::pair{60, -40}, std::pair{-127, 127}}) {
    filter("Mono " + std::to_string(cb) + " " + std::to_string(cr), false,
           [cb, cr](ObjectHandle s, ObjectHandle d) { return ImageFilter_ApplyTo(s, d, 0, cb, cr); });
  }
  for (const int width : {8, 16, 32}) {
    for (const int power : {100, 900}) {
      filter("Gauss " + std::to_string(width) + " power " + std::to_string(power), false,
             [=](ObjectHandle s, ObjectHandle d) { return ImageFilter_ApplyTo(s, d, 1, width, power); });
    }
  }
  // A graph whose work texture is taller than it: below the drawn rows the
  // pass down reads the edge fill, which must hold the last row blurred
  // across, as the CPU repeats it; every row is compared.
  cases.push_back({"Gauss 16 power 400 on 100x60",
                   {RandomPixels(100, 60, 67)},
                   [](const std::vector<ObjectHandle>& g, ObjectHandle d) {
                     return ImageFilter_ApplyTo(g[0], d, 1, 16, 400);
                   }});
  for (const int scale : {2, 4, 8}) {
    filter("DownScale " + std::to_string(scale), false,
           [=](ObjectHandle s, ObjectHandle d) { return ImageFilter_ApplyTo(s, d, 2, scale); });
  }
  filter("Invert", false, [](ObjectHandle s, ObjectHandle d) { return ImageFilter_ApplyTo(s, d, 6); });
  filter("Invert PMA", true, [](ObjectHandle s, ObjectHandle d) { return ImageFilter_ApplyTo(s, d, 24); });
  filter("PremultipliedAlpha", false,
         [](ObjectHandle s, ObjectHandle d) { return ImageFilter_ApplyTo(s, d, 11); });
  filter("InterpolatedAlpha", true,
         [](ObjectHandle s, ObjectHandle d) { return ImageFilter_ApplyTo(s, d, 12); });
  for (int pma = 0; pma < 2; ++pma) {
    const std::string suffix = pma != 0 ? " PMA" : "";
    for (const int cmpType : {2, 5}) {
      for (const int useFill : {0, 1}) {
        filter("BrightClip " + std::to_string(cmpType) + " fill " + std::to_string(useFill) + suffix,
               pma != 0, [=](ObjectHandle s, ObjectHandle d) {
                 return ImageFilter_ApplyTo(s, d, pma != 0 ? 21 : 3, cmpType, 120, useFill, 0x00FF8040, 200);
               });
      }
    }
    filter("BrightnessScale 30-220" + suffix, pma != 0, [=](ObjectHandle s, ObjectHandle d) {
      return ImageFilter_ApplyTo(s, d, pma != 0 ? 22 : 4, 30, 220);
    });
    for (const int hueType : {0, 1}) {
      filter("Hsb type " + std::to_string(hueType) + suffix, pma != 0, [=](ObjectHandle s, ObjectHandle d) {
        return ImageFilter_ApplyTo(s, d, pma != 0 ? 23 : 5, hueType, 60, 40, -30);
      });
    }
    filter("Level 20-230 gamma 150" + suffix, pma != 0, [=](ObjectHandle s, ObjectHandle d) {
      return ImageFilter_ApplyTo(s, d, pma != 0 ? 25 : 7, 20, 230, 150, 10, 240);
    });
    filter("TwoColor 128" + suffix, pma != 0, [=](ObjectHandle s, ObjectHandle d) {
      return ImageFilter_ApplyTo(s, d, pma != 0 ? 26 : 8, 128, 0x00102030, 40, 0x00F0E0D0, 220);
    });
    for (const int reverse : {0, 1}) {
      cases.push_back({"GradientMap reverse " + std::to_string(reverse) + suffix,
                       {pma != 0 ? premultiplied : straight, gradient},
                       [=](const std::vector<ObjectHandle>& g, ObjectHandle d) {
                         return ImageFilter_ApplyTo(g[0], d, pma != 0 ? 27 : 9, g[1], reverse);
                       }});
    }
    const Bgra target{30, 20, 10, 255};
    cases.push_back({"Replacement" + suffix,
                     {WithColourEvery3(pma != 0 ? premultiplied : straight, target)},
                     [=](const std::vector<ObjectHandle>& g, ObjectHandle d) {
                       return ImageFilter_ApplyTo(g[0], d, pma != 0 ? 28 : 10, 10, 20, 30, 255, 200, 100, 50,
                                                  128);
                     }});
  }
  // Movie frames: chroma at the full size and at half the size across and
  // down; the alpha form over the left half of a twice-as-wide source.
  for (const auto& [uvWidth, uvHeight] :
       {std::pair{kFilterWidth, kFilterHeight}, std::pair{kFilterWidth / 2, kFilterHeight / 2}}) {
    cases.push_back({"Y2uv1ToRgb chroma " + std::to_string(uvWidth) + "x" + std::to_string(uvHeight),
                     {straight, RandomPixels(uvWidth, uvHeight, 47)},
                     [](const std::vector<ObjectHandle>& g, ObjectHandle d) {
                       return ImageFilter_ApplyTo(g[0], d, 14, g[1]);
                     }});
  }
  cases.push_back({"Y2uv1ToRgb_RRA chroma 32x32",
                   {straight, RandomPixels(kFilterWidth / 2, kFilterHeight, 53)},
                   [](const std::vector<ObjectHandle>& g, ObjectHandle d) {
                     return ImageFilter_ApplyRectTo(g[0], d, 0, 0, kFilterWidth / 2, kFilterHeight, 0, 0, 16,
                                                    g[1]);
                   }});
  // In place: the device draws through a work texture and copies back; a
  // shrink leaves transparent black beside its result.
  const auto inPlace = [&](std::string name, std::function<int(ObjectHandle)> call, bool drawable = false) {
    cases.push_back({std::move(name) + " in place",
                     {straight},
                     [call](const std::vector<ObjectHandle>& g, ObjectHandle) { return call(g[0]); },
                     true,
                     drawable});
  };
  inPlace("Invert", [](ObjectHandle g) { return ImageFilter_Apply(g, 6); });
  inPlace("Gauss 16 power 400", [](ObjectHandle g) { return ImageFilter_Apply(g, 1, 16, 400); });
  inPlace("BrightClip 2 fill 0", [](ObjectHandle g) { return ImageFilter_Apply(g, 3, 2, 120, 0); });
  inPlace("DownScale 4", [](ObjectHandle g) { return ImageFilter_Apply(g, 2, 4); });
  // A graph showing a part of another's texture: the runner copies that
  // part out to its work texture and the result back into it.
  inPlace("Invert on a derived part", [](ObjectHandle g) {
    const ObjectHandle part = Graphics_Graph_Derive(8, 4, 40, 20, g);
    const int result = ImageFilter_Apply(part, 6);
    Graphics_Graph_Delete(part);
    return result;
  });
  // The blur reads its neighbours, and only those inside the rectangle:
  // none beyond a part of a larger texture, beside a rectangle inside its
  // graph, or around the place the result goes. A part of a graph the
  // device draws on takes the result back by a copy between textures,
  // which must land where the part lies in its texture.
  const auto blurPart = [](int width) {
    return [width](ObjectHandle g) {
      const ObjectHandle part = Graphics_Graph_Derive(16, 6, 40, 20, g);
      const int result = ImageFilter_Apply(part, 1, width, 900);
      Graphics_Graph_Delete(part);
      return result;
    };
  };
  inPlace("Gauss 16 power 900 on a derived part", blurPart(16));
  for (const int width : {8, 16, 32}) {
    const std::string kernel = " " + std::to_string(width) + " power 900";
    cases.push_back({"Gauss" + kernel + " of a rectangle inside its graph",
                     {straight},
                     [width](const std::vector<ObjectHandle>& g, ObjectHandle d) {
                       return ImageFilter_ApplyRectTo(g[0], d, 10, 6, 50, 26, 10, 6, 1, width, 900);
                     }});
    cases.push_back({"Gauss" + kernel + " to a place further down",
                     {straight},
                     [width](const std::vector<ObjectHandle>& g, ObjectHandle d) {
                       return ImageFilter_ApplyRectTo(g[0], d, 0, 0, 40, 20, 12, 9, 1, width, 900);
                     }});
    cases.push_back({"Gauss" + kernel + " of a rectangle elsewhere",
                     {straight},
                     [width](const std::vector<ObjectHandle>& g, ObjectHandle d) {
                       return ImageFilter_ApplyRectTo(g[0], d, 20, 10, 60, 28, 3, 7, 1, width, 900);
                     }});
    inPlace("Gauss" + kernel + " on a derived part of a drawable graph", blurPart(width), true);
  }
  return cases;
}

std::vector<RunCase> RunBlendCases() {
  const Pixels source = RandomPixels(kFilterWidth, kFilterHeight, 59);
  const Pixels blend = RandomPixels(kFilterWidth, kFilterHeight, 61);
  std::vector<RunCase> cases;
  for (int kind = 0; kind <= 33; ++kind) {
    if (kind == 1 || kind == 18) continue;
    for (const int parameter : {255, 140}) {
      const bool pma = kind >= 17;
      cases.push_back({"Blend " + D3D11Filter_BlendFile(kind) + " " + std::to_string(parameter),
                       {pma ? PremultipliedPixels(source) : source, pma ? PremultipliedPixels(blend) : blend},
                       [=](const std::vector<ObjectHandle>& g, ObjectHandle d) {
                         return BlendRect(g[0], g[1], d, parameter, kFilterWidth, kFilterHeight, kind);
                       }});
    }
  }
  const int selections[][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 0, 0, 7}, {4, 5, 6, 3},
                               {0, 1, 2, 5}, {8, 0, 0, 0}, {7, 2, 4, 1}};
  for (int pma = 0; pma < 2; ++pma) {
    for (const auto& s : selections) {
      cases.push_back({"RGBAMix " + std::to_string(s[0]) + std::to_string(s[1]) + std::to_string(s[2]) +
                           std::to_string(s[3]) + (pma != 0 ? " PMA" : ""),
                       {source, blend},
                       [=](const std::vector<ObjectHandle>& g, ObjectHandle d) {
                         return BlendRect(g[0], g[1], d, 255, kFilterWidth, kFilterHeight, pma != 0 ? 18 : 1,
                                          s[0], s[1], s[2], s[3]);
                       }});
    }
  }
  return cases;
}

class FilterDeviceRunTest : public FilterSystemTest {
 protected:
  // Each case on one path: the graphs made, the request run, the
  // destination read back.
  std::vector<Pixels> RunAll(const std::vector<RunCase>& cases, Path path) {
    const bool onDevice = path != Path::kSoftware;
    std::vector<Pixels> results;
    if (!StartSystem(path)) return results;
    for (const RunCase& c : cases) {
      std::vector<ObjectHandle> graphs;
      for (const Pixels& p : c.inputs) {
        graphs.push_back(graphs.empty() && c.drawableSource ? DrawableGraphOf(p) : PlainGraphOf(p));
      }
      const ObjectHandle destination =
          PlainGraphOf(SolidPixels(c.inputs[0].width, c.inputs[0].height, Bgra{0, 0, 0, 0}));
      EXPECT_EQ(c.request(graphs, destination), 0) << c.name
                                                   << (!onDevice                  ? " on the CPU"
                                                       : path == Path::kDirect3D9 ? " on Direct3D 9"
                                                                                  : " on Direct3D 11");
      results.push_back(ReadGraph(c.inPlace ? graphs[0] : destination));
      for (const ObjectHandle g : graphs) Graphics_Graph_Delete(g);
      Graphics_Graph_Delete(destination);
    }
    StopSystem();
    return results;
  }

  void ExpectAgreement(const std::vector<RunCase>& cases) {
    const std::vector<Pixels> cpu = RunAll(cases, Path::kSoftware);
    const std::vector<Pixels> d3d11 = RunAll(cases, Path::kDirect3D11);
    if (IsSkipped() || HasFatalFailure()) return;
    const std::vector<Pixels> d3d9 = RunAll(cases, Path::kDirect3D9);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(cpu.size(), cases.size());
    ASSERT_EQ(d3d11.size(), cases.size());
    ASSERT_EQ(d3d9.size(), cases.size());
    std::printf("%-66s %22s %22s %22s\n", "kind", "D3D11 - CPU", "D3D9 - CPU", "D3D9 - D3D11");
    std::printf("%-66s %7s %7s %6s %7s %7s %6s %7s %7s %6s\n", "", "equal", "<=1", "worst", "equal", "<=1",
                "worst", "equal", "<=1", "worst");
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const RunCase& c = cases[i];
      const Agreement pairs[3] = {Compare(cpu[i], d3d11[i]), Compare(cpu[i], d3d9[i]), Compare(d3d11[i], d3d9[i])};
      std::printf("%-66s", c.name.c_str());
      for (const Agreement& a : pairs)
        std::printf(" %6.1f%% %6.1f%% %6d", 100 * a.equal, 100 * a.withinOne, a.worst);
      std::printf("\n");
      EXPECT_LE(pairs[0].worst, 1) << c.name << ": Direct3D 11 against the CPU";
      EXPECT_LE(pairs[1].worst, 1) << c.name << ": Direct3D 9 against the CPU";
      EXPECT_LE(pairs[2].worst, 1) << c.name << ": Direct3D 9 against Direct3D 11";
    }
  }
};

TEST_F(FilterDeviceRunTest, FiltersOnTheDeviceGiveTheCpuPixels) { ExpectAgreement(FilterCases()); }

TEST_F(FilterDeviceRunTest, BlendsOnTheDeviceGiveTheCpuPixels) { ExpectAgreement(RunBlendCases()); }

}  // namespace
}  // namespace graphics_test
