// The Direct3D 11 multisampling search against a device whose quality
// levels per format and sample count the test sets; the expected counts and
// qualities are worked out by hand from the rules: lower the count until
// the colour format has levels, then until a 16-bit depth buffer has them
// too, and keep the quality below both.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "tests/library/graphics/dxcalls/answering_fakes.h"
#include "tests/library/graphics/dxcalls/dx_globals_guard.h"

namespace dxcalls_test {
namespace {

using namespace RuZiv;
using win32::UINT;

inline constexpr dxgi::DXGI_FORMAT kColour = dxgi::DXGI_FORMAT_B8G8R8A8_UNORM;
inline constexpr dxgi::DXGI_FORMAT kDepth = 55;

TEST(MultisampleSearch, LowersTheCountAndQualityToWhatColourAndDepthBothTake) {
  DxGlobalsGuard guard;
  AnsweringDevice device;
  g_D3D11Device = &device;
  struct Case {
    const char* name;
    std::vector<UINT> colourLevels;  // by sample count
    std::vector<UINT> depthLevels;
    win32::HRESULT refusal;  // what a count without levels answers
    UINT samples, quality;
    int exact;
    int result;
    UINT samplesAfter, qualityAfter;
    // The (format, count) checks made, in order.
    std::vector<std::pair<dxgi::DXGI_FORMAT, UINT>> checks;
  };
  const Case cases[] = {
      {"one sample asks nothing", {0, 1}, {0, 1}, win32::S_OK, 1, 7, 0, 0, 1, 0, {}},
      {"eight asked, four taken",
       {0, 1, 1, 1, 3},
       {0, 1, 1, 1, 5},
       win32::S_OK,
       8,
       9,
       0,
       0,
       4,
       2,
       {{kColour, 8}, {kColour, 7}, {kColour, 6}, {kColour, 5}, {kColour, 4}, {kDepth, 4}}},
      {"failing checks lower the count as no levels do",
       {0, 1, 1, 1, 3},
       {0, 1, 1, 1, 5},
       dxgi::DXGI_ERROR_UNSUPPORTED,
       5,
       9,
       0,
       0,
       4,
       2,
       {{kColour, 5}, {kColour, 4}, {kDepth, 4}}},
      {"a quality below both stays",
       {0, 1, 4},
       {0, 1, 4},
       win32::S_OK,
       2,
       1,
       0,
       0,
       2,
       1,
       {{kColour, 2}, {kDepth, 2}}},
      {"depth lowers the count further; the colour levels stay those found first",
       {0, 1, 1, 1, 4},
       {0, 1, 3, 0, 0},
       win32::S_OK,
       4,
       9,
       0,
       0,
       2,
       2,
       {{kColour, 4}, {kDepth, 4}, {kDepth, 3}, {kDepth, 2}}},
      {"down to one sample: no multisampling",
       {0, 1},
       {0, 1},
       win32::S_OK,
       4,
       3,
       0,
       0,
       1,
       0,
       {{kColour, 4}, {kColour, 3}, {kColour, 2}}},
      {"depth down to one sample",
       {0, 1, 2},
       {0, 1},
       win32::S_OK,
       2,
       3,
       0,
       0,
       1,
       0,
       {{kColour, 2}, {kDepth, 2}}},
      {"exact: an unsupported count fails",
       {0, 1, 1, 1, 3},
       {0, 1, 1, 1, 3},
       win32::S_OK,
       8,
       2,
       1,
       -1,
       8,
       0,
       {{kColour, 8}}},
      {"exact: depth refusing fails",
       {0, 1, 1, 1, 3},
       {0, 1},
       win32::S_OK,
       4,
       2,
       1,
       -1,
       4,
       0,
       {{kColour, 4}, {kDepth, 4}}},
      {"exact: a supported count searches as usual",
       {0, 1, 1, 1, 3},
       {0, 1, 1, 1, 2},
       win32::S_OK,
       4,
       6,
       1,
       0,
       4,
       1,
       {{kColour, 4}, {kDepth, 4}}},
      // Bad input: no samples at all is taken as one, not searched below.
      {"zero samples", {0, 1}, {0, 1}, win32::S_OK, 0, 3, 0, 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    device.levels = {{kColour, c.colourLevels}, {kDepth, c.depthLevels}};
    device.checks.clear();
    g_answer = c.refusal;
    UINT samples = c.samples;
    UINT quality = c.quality;
    EXPECT_EQ(GraphicsApi_ID3D11Device_FindMultisampleQuality(kColour, &samples, &quality, c.exact), c.result)
        << c.name;
    EXPECT_EQ(samples, c.samplesAfter) << c.name;
    EXPECT_EQ(quality, c.qualityAfter) << c.name;
    EXPECT_EQ(device.checks, c.checks) << c.name;
  }
}

}  // namespace
}  // namespace dxcalls_test
