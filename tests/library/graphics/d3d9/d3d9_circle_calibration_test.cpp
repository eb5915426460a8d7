// Where the Direct3D 9 back end starts the spans of one-pixel circles: the
// order in which it tries the start offsets, and the choice the start-up
// makes on the OpenGL device (llvmpipe, no window) as it draws lines and
// as cards that put lines elsewhere would, read from the pixels.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_CircleCalibration.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "tests/library/graphics/d3d9/d3d9_start_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;
using Reading = D3D9CircleReading;

// ---- The order of the tries ---------------------------------------------------

// A probe that answers from a script and notes the start offset of each
// question.
std::vector<Reading> g_ScriptedReadings;
std::vector<float> g_AskedStartOffsets;

Reading ScriptedProbe() {
  g_AskedStartOffsets.push_back(g_D3D9DeviceInfo.circleSpanStartOffset);
  const Reading next = g_ScriptedReadings.at(g_AskedStartOffsets.size() - 1);
  return next;
}

TEST(D3D9CircleCalibrationTest, TriesMinusHalfThenMinusATenthThenSettlesOnZero) {
  struct Case {
    const char* name;
    std::vector<Reading> readings;
    std::vector<float> asked;
    float chosen;
  };
  const Case cases[] = {
      {"the first fits", {Reading::Fits}, {-0.5f}, -0.5f},
      {"the second fits", {Reading::Misfits, Reading::Fits}, {-0.5f, -0.1f}, -0.1f},
      {"neither fits", {Reading::Misfits, Reading::Misfits}, {-0.5f, -0.1f}, 0.0f},
      {"nothing seen", {Reading::Unseen}, {-0.5f}, -0.5f},
      {"nothing seen the second time", {Reading::Misfits, Reading::Unseen}, {-0.5f, -0.1f}, -0.5f},
  };
  const D3D9DeviceInfo saved = g_D3D9DeviceInfo;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_ScriptedReadings = c.readings;
    g_AskedStartOffsets.clear();
    // What an earlier device left.
    g_D3D9DeviceInfo.circleSpanStartOffset = g_D3D9DeviceInfo.circleSpanEndOffset = 3.0f;
    Graphics_D3D9_CalibrateCircleSpans(&ScriptedProbe);
    EXPECT_EQ(g_AskedStartOffsets, c.asked);
    EXPECT_EQ(g_D3D9DeviceInfo.circleSpanStartOffset, c.chosen);
    EXPECT_EQ(g_D3D9DeviceInfo.circleSpanEndOffset, -0.5f);
  }
  g_D3D9DeviceInfo = saved;
}

// ---- On the device --------------------------------------------------------------

class D3D9CircleOnDeviceTest : public GraphicsTest {
 protected:
  D3D9CircleOnDeviceTest() { BaseImage_Initialize(); }
  ~D3D9CircleOnDeviceTest() override {
    Graphics_Terminate();
    BaseImage_Terminate();
  }

  // Starts the layer on a 32-bit screen with this background.
  static void Start(bool drawing, int width, int height, int red, int green, int blue) {
    SelectDirect3D9(drawing);
    Graphics_Screen_SetSize(width, height);
    g_GraphicsScreen.colorBits = 32;
    g_GraphicsScreen.noVSyncWait = 1;
    Graphics_Screen_SetClearColor(red, green, blue, 0);
    ASSERT_EQ(Graphics_Initialize(), 0);
    ASSERT_EQ(g_GraphicsHardware.activeApi, kGraphicsApiD3D9) << d3d9::LastDeviceFailure();
  }

  static unsigned Rgb(int x, int y) {
    return static_cast<unsigned>(Graphics_Screen_GetPixel(x, y)) & 0xFFFFFFu;
  }

  // The square the test circle is drawn in shows only the background.
  static void ExpectTheCircleCovered(unsigned background) {
    for (int y = 5; y < 28; ++y)
      for (int x = 5; x < 28; ++x) ASSERT_EQ(Rgb(x, y), background) << x << ", " << y;
  }
};

struct CircleStartCase {
  const char* name;
  bool drawing;
  int width, height;
  int rgb[3];
  // Where the device puts lines, in pixels to the right.
  float lineShift;
  float chosen;
};

void PrintTo(const CircleStartCase& c, std::ostream* os) { *os << c.name; }

const CircleStartCase kCircleStartCases[] = {
    {"llvmpipe's lines fit at once", true, 64, 48, {0, 64, 128}, 0.0f, -0.5f},
    {"lines a quarter pixel right still fit", true, 64, 48, {0, 64, 128}, 0.25f, -0.5f},
    // The left end then reaches the pixel outside at -0.5, and the right
    // end falls short at any start offset.
    {"lines a quarter pixel left fit at no probed offset", true, 64, 48, {0, 64, 128}, -0.25f, 0.0f},
    {"a white circle on white is not seen", true, 64, 48, {255, 255, 255}, -0.25f, -0.5f},
    {"a screen too small for the circle", true, 24, 24, {0, 64, 128}, -0.25f, -0.5f},
    {"a device whose screen cannot be read", false, 64, 48, {0, 64, 128}, -0.25f, -0.5f},
};

class D3D9CircleStartTest : public D3D9CircleOnDeviceTest,
                            public ::testing::WithParamInterface<CircleStartCase> {};

TEST_P(D3D9CircleStartTest, ChoosesTheStartOffsetFromThePixelsAndCoversTheCircle) {
  const CircleStartCase& c = GetParam();
  d3d9::ShiftLines(c.lineShift);
  Start(c.drawing, c.width, c.height, c.rgb[0], c.rgb[1], c.rgb[2]);
  EXPECT_EQ(g_D3D9DeviceInfo.circleSpanStartOffset, c.chosen);
  EXPECT_EQ(g_D3D9DeviceInfo.circleSpanEndOffset, -0.5f);
  if (c.drawing && c.width > 28)
    ExpectTheCircleCovered(static_cast<unsigned>(c.rgb[0] << 16 | c.rgb[1] << 8 | c.rgb[2]));
}

INSTANTIATE_TEST_SUITE_P(Devices, D3D9CircleStartTest, ::testing::ValuesIn(kCircleStartCases),
                         [](const ::testing::TestParamInfo<CircleStartCase>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (ch == ' ' || ch == '\'') ch = '_';
                           return name;
                         });

TEST_F(D3D9CircleOnDeviceTest, TheProbeSeesEitherEndOffByAPixel) {
  Start(true, kTestScreenWidth, kTestScreenHeight, 0, 0, 0);
  struct Case {
    const char* name;
    float start, end;
    Reading reading;
  };
  const Case cases[] = {
      {"both ends on their pixels", -0.5f, -0.5f, Reading::Fits},
      {"the left end a pixel out", -1.5f, -0.5f, Reading::Misfits},
      {"the right end a pixel short", -0.5f, -1.5f, Reading::Misfits},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_D3D9DeviceInfo.circleSpanStartOffset = c.start;
    g_D3D9DeviceInfo.circleSpanEndOffset = c.end;
    EXPECT_EQ(Graphics_D3D9_ProbeCircleEnds(), c.reading);
    ExpectTheCircleCovered(0);
  }
}

}  // namespace
}  // namespace graphics_test
