// The choice of the drawing back end at start: Direct3D 11, then Direct3D
// 9, then the software path, with the settings made before start-up and
// the lines each step logs.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "library/graphics/RzGraphicsHardwareOps.h"
#include "platform/directx/d3d11/d3d11.h"
#include "platform/directx/d3d9/d3d9.h"
#include "platform/directx/hardware_context.h"
#include "tests/library/graphics/graphics_fixture.h"
#include "tests/support/afresh_without_gpu.h"
#include "tests/support/scoped_default_drawing_path.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

// Starts the drawing layer under chosen sets of available interfaces and settings, and checks
// which back end becomes active and what the log says about the way there. A table of cases drives
// the parameterised test, and the tests after it cover the reasons given for a missing device, the
// pre-start setters, the software path, termination and the display table. Availability and
// settings have to be in place before Graphics_Hardware_Start, because the choice is made inside
// it. The tests share global state, so a body that starts more than once terminates and resets
// between its rounds.
struct HardwareChoiceCase {
  const char* name;
  bool direct3d11;
  bool direct3d9;
  // Settings made before start-up.
  void (*settings)();
  GraphicsHardwareApi expectedApi;
  std::vector<std::u16string> loggedInOrder;
  std::vector<std::u16string> notLogged;
};

// Loading the library and making the device are logged apart: the first row of the table expects
// this success line although Direct3D 11 then yields no device.
const std::u16string kD3D11Tried = u"d3d11.dll の読み込み.... 成功";
const std::u16string kD3D11Fails = u"ID3D11Device オブジェクトを取得します.... 失敗";
const std::u16string kD3D11Made = u"ID3D11Device オブジェクトを取得します.... 成功";
// Stops before the outcome. Alone it shows that 9Ex was not even tried; with 成功 appended it shows
// that it was obtained.
const std::u16string kD3D9ExTried = u"IDirect3D9Ex オブジェクトを取得します.... ";
const std::u16string kD3D9Fails = u"IDirect3D9 オブジェクトを取得します.... IDirect3D9 オブジェクトの取得に失敗しました";
// Not a part of the 9Ex line below, which has "Ex" directly after the 9, so a search for one does
// not find the other.
const std::u16string kD3D9Made = u"IDirect3DDevice9 オブジェクトを取得します.... ソフトウエア頂点演算を使用します";
const std::u16string kD3D9ExMade = u"IDirect3DDevice9Ex オブジェクトを取得します.... ソフトウエア頂点演算を使用します";
const std::u16string kDirectDrawMade = u"DirectDraw オブジェクトの取得を行います....  成功";

void NoSettings() {}
// Choice 1 rules out both Direct3D 11 and 9Ex and leaves plain Direct3D 9, as
// SelectApiSetsTheFlagsOfEachChoice checks flag by flag.
void OldDirectX() { Graphics_Hardware_SelectApi(1); }
void SoftwareMode() {
  Graphics_ForbidHardware(0);
  Graphics_Hardware_AllowD3D11(0);
}

// Parameters print as their names (so test names hold no raw bytes).
void PrintTo(const HardwareChoiceCase& c, std::ostream* os) { *os << c.name; }

// The logged lines of a row stand in the order the start writes them. The excluded text
// "IDirect3D9 " keeps its trailing space on purpose: without it the search would also hit
// "IDirect3D9Ex", which the third row expects.
const HardwareChoiceCase kChoiceCases[] = {
    {"nothing available falls to software",
     false,
     false,
     &NoSettings,
     kGraphicsApiSoftware,
     {kD3D11Tried, u"API CreateDXGIFactory2 のアドレスを取得します.... 失敗",
      u"IDXGIFactory1 を作成します.... 成功", kD3D11Fails, kD3D9ExTried, kD3D9Fails, kDirectDrawMade},
     {kD3D11Made, kD3D9Made}},
    {"Direct3D 11 first",
     true,
     true,
     &NoSettings,
     kGraphicsApiD3D11,
     {kD3D11Tried, kD3D11Made},
     {kD3D9ExTried}},
    {"Direct3D 9 when 11 fails",
     false,
     true,
     &NoSettings,
     kGraphicsApiD3D9,
     {kD3D11Fails, kD3D9ExTried + u"成功", kD3D9ExMade},
     {u"IDirect3D9 "}},
    {"old DirectX setting skips 11 and 9Ex",
     true,
     true,
     &OldDirectX,
     kGraphicsApiD3D9,
     {kD3D9Made},
     {kD3D11Tried, kD3D9ExTried}},
    {"software mode tries no hardware",
     true,
     true,
     &SoftwareMode,
     kGraphicsApiSoftware,
     {kDirectDrawMade},
     {kD3D11Tried, kD3D9ExTried, u"IDirect3D9 "}},
};

// The parameter interface is added beside the fixture, because GraphicsTest itself is also used
// for tests without parameters.
class HardwareChoiceTest : public GraphicsTest, public ::testing::WithParamInterface<HardwareChoiceCase> {};

TEST_P(HardwareChoiceTest, StartsTheFirstBackEndThatWorks) {
  const HardwareChoiceCase& c = GetParam();
  directx::SetAvailable(directx::Interface::Direct3D11, c.direct3d11);
  directx::SetAvailable(directx::Interface::Direct3D9, c.direct3d9);
  c.settings();
  ASSERT_EQ(Graphics_Hardware_Start(), 0);
  EXPECT_EQ(g_GraphicsHardware.activeApi, c.expectedApi);
  EXPECT_EQ(Graphics_DrawsOnHardware(), c.expectedApi != kGraphicsApiSoftware);
  EXPECT_EQ(Graphics_Hardware_DeviceExists() != 0, c.expectedApi != kGraphicsApiSoftware);
  const std::u16string log = Log();
  // Each search begins where the previous match ended, so a line that is present but too early
  // counts as missing. A missing line leaves the position alone, and the lines after it are still
  // checked.
  std::size_t at = 0;
  for (const std::u16string& line : c.loggedInOrder) {
    const std::size_t found = log.find(line, at);
    EXPECT_NE(found, std::u16string::npos) << "missing in order: " << std::string(line.begin(), line.end());
    if (found != std::u16string::npos) at = found + line.size();
  }
  // Searched from the beginning of the log, not from the last match, so these lines may not occur
  // anywhere.
  for (const std::u16string& line : c.notLogged) EXPECT_EQ(log.find(line), std::u16string::npos);
  // A back end switched off is no device failure: nothing for the user.
  EXPECT_EQ(Graphics_Hardware_WhyNoDevice(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, HardwareChoiceTest, ::testing::ValuesIn(kChoiceCases),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           // GoogleTest accepts only letters, digits and underscores in a
                           // parameter's name: "Direct3D 11 first" becomes "Direct3D_11_first".
                           // Two rows must not end up with the same name.
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

using HardwareSettingsTest = GraphicsTest;

// Here the failure comes one step earlier than in the table: the library itself cannot be loaded,
// so its line ends in 失敗, and the start still has to go on to Direct3D 9.
TEST_F(HardwareSettingsTest, MissingDirect3D11LibraryFallsThroughToo) {
  win32::RemoveModule("d3d11.dll");
  directx::SetAvailable(directx::Interface::Direct3D9, true);
  ASSERT_EQ(Graphics_Hardware_Start(), 0);
  EXPECT_EQ(g_GraphicsHardware.activeApi, kGraphicsApiD3D9);
  EXPECT_TRUE(LogHas(u"d3d11.dll の読み込み.... 失敗"));
}

// A run that falls back to software says once, right after the failed
// device, why Direct3D 11 made none (here: switched off; a machine without
// an OpenGL context is the end-to-end fallback's case).
TEST_F(HardwareSettingsTest, TheLogSaysWhyDirect3D11MadeNoDevice) {
  directx::SetAvailable(directx::Interface::Direct3D11, false);
  ASSERT_EQ(Graphics_Hardware_Start(), 0);
  EXPECT_EQ(g_GraphicsHardware.activeApi, kGraphicsApiSoftware);
  const std::u16string log = Log();
  const std::size_t failed = log.find(kD3D11Fails);
  ASSERT_NE(failed, std::u16string::npos);
  const std::u16string line = u"Direct3D 11 が使えない理由：switched off\n";
  // The failed line ends at failed + size, where its newline stands; one further is the first
  // character of the next line. Equality therefore means that nothing was logged between the
  // failure and its reason.
  EXPECT_EQ(log.find(line), failed + kD3D11Fails.size() + 1);
  // The first and the last occurrence coincide only when the text occurs once; that it occurs at
  // all is checked just above.
  EXPECT_EQ(log.find(u"が使えない理由"), log.rfind(u"が使えない理由"));
}

// A machine without a GPU (Mesa drawing on the processor, even where a GPU
// is): the player's default hardware path gets neither device, each back
// end says why right after its failed device, and the start takes the
// software path.
TEST_F(HardwareSettingsTest, WithoutAGpuThePlayersDefaultDrawsInSoftwareAndSaysWhy) {
  // The outer run only launches the fresh process and returns. The checks below run in the process
  // for which InFreshTestProcess answers true.
  if (!test_support::InFreshTestProcess()) {
    test_support::RunTestAfreshWithoutGpu();
    return;
  }
  const test_support::ScopedDefaultDrawingPath hardwareByDefault(directx::DrawingPath::Hardware);
  d3d9::UseRecordingDevices(false);
  ASSERT_EQ(Graphics_Hardware_Start(), 0);
  // Read after the start, which is what tries the device. An empty answer means that no renderer
  // was declined, so the failure had another cause and the checks below would not apply.
  if (directx::DeclinedRenderer(directx::Interface::Direct3D11).empty())
    GTEST_SKIP() << "no OpenGL context: " << d3d11::LastDeviceFailure();
  EXPECT_EQ(g_GraphicsHardware.activeApi, kGraphicsApiSoftware);
  EXPECT_FALSE(Graphics_DrawsOnHardware());
  const std::u16string log = Log();
  const std::u16string why = u"が使えない理由：GPU がありません（OpenGL は CPU で描画します：";
  const std::size_t direct3d11 = log.find(kD3D11Fails);
  ASSERT_NE(direct3d11, std::u16string::npos);
  // The constant for the failed line holds no newline, hence the + 1.
  EXPECT_EQ(log.find(u"Direct3D 11 " + why), direct3d11 + kD3D11Fails.size() + 1);
  const std::u16string lastDirect3D9 = u"Direct3DDevice9 の作成に失敗しました\n";
  // The last failure counts, since Direct3D 9 may log this line for more than one attempt and the
  // reason follows the final one. The searched text already ends in a newline, so the offset below
  // needs no + 1.
  const std::size_t direct3d9 = log.rfind(lastDirect3D9);
  ASSERT_NE(direct3d9, std::u16string::npos);
  EXPECT_EQ(log.find(u"Direct3D 9 " + why), direct3d9 + lastDirect3D9.size());
  EXPECT_NE(log.find(u"RUZIV_DRAWING=hardware"), std::u16string::npos);
  // The line for the user, which a plain run (no log) prints.
  const std::string forTheUser = Graphics_Hardware_WhyNoDevice();
  // Both back ends failed, but the user's line gives only the reason of Direct3D 11, the first one
  // tried.
  EXPECT_EQ(forTheUser, "Direct3D 11 made no device: " + d3d11::LastDeviceFailure());
  EXPECT_NE(forTheUser.find(": OpenGL draws on the processor ("), std::string::npos) << forTheUser;
  EXPECT_NE(forTheUser.find("RUZIV_DRAWING=hardware"), std::string::npos) << forTheUser;
}

// Where no OpenGL context can be made (SDL's dummy video, EGL's vendors
// hidden), a run that asked for hardware draws in software, and the line for
// the user names the first back end tried and the platform's reason.
TEST_F(HardwareSettingsTest, WithoutAnOpenGLContextTheStartSaysWhichBackEndMadeNoDeviceAndWhy) {
  if (!test_support::InFreshTestProcess()) {
    // The variables go to a new process so that they are in place before anything there reads
    // them. The exit code brings the verdict of the checks below back to this run.
    const test_support::FreshRun run =
        test_support::RunTestAfresh({{"SDL_VIDEODRIVER", "dummy"},
                                     {"__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent"},
                                     {directx::kDrawingPathVariable, "hardware"}});
    ASSERT_TRUE(run.ended) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return;
  }
  d3d9::UseRecordingDevices(false);
  struct Case {
    void (*settings)();
    const char* backEnd;
    std::string (*failure)();
  };
  // The settings decide which back end is tried first and so which one the user's line names:
  // Direct3D 11 by default, Direct3D 9 once choice 1 has ruled out 11.
  for (const Case& c : {Case{&NoSettings, "Direct3D 11", &d3d11::LastDeviceFailure},
                        Case{&OldDirectX, "Direct3D 9", &d3d9::LastDeviceFailure}}) {
    SCOPED_TRACE(c.backEnd);
    // The second round needs a layer that has not started. The settings come after the reset,
    // which would otherwise undo them.
    Graphics_Hardware_Terminate();
    ResetGraphics();
    c.settings();
    ASSERT_EQ(Graphics_Hardware_Start(), 0);
    EXPECT_EQ(g_GraphicsHardware.activeApi, kGraphicsApiSoftware);
    const std::string failure = c.failure();
    // Without this check, an empty reason on both sides would satisfy the comparison below.
    EXPECT_FALSE(failure.empty());
    EXPECT_EQ(Graphics_Hardware_WhyNoDevice(), std::string(c.backEnd) + " made no device: " + failure);
  }
}

// Choice 2 forbids Direct3D 11 but keeps 9Ex, and 3 forbids neither. Choice 4 is refused with -1
// and must leave the flags as they were, which is why hardwareAllowed begins at 0: a 1 afterwards
// can only come from the call.
TEST_F(HardwareSettingsTest, SelectApiSetsTheFlagsOfEachChoice) {
  struct Case {
    int api;
    int result;
    int hardwareAllowed;
    int d3d11NotAllowed;
    int exDisabled;
  };
  // 0 ends as 1 does: the Direct3D 9 choice allows hardware again.
  const Case cases[] = {{0, 0, 1, 1, 1}, {1, 0, 1, 1, 1}, {2, 0, 1, 1, 0}, {3, 0, 1, 0, 0}, {4, -1, 0, 0, 0}};
  for (const Case& c : cases) {
    ResetGraphics();
    g_GraphicsHardware.hardwareAllowed = 0;
    EXPECT_EQ(Graphics_Hardware_SelectApi(c.api), c.result) << c.api;
    EXPECT_EQ(g_GraphicsHardware.hardwareAllowed, c.hardwareAllowed) << c.api;
    EXPECT_EQ(g_Direct3D11NotAllowed, c.d3d11NotAllowed) << c.api;
    EXPECT_EQ(g_Direct3D9ExDisabled, c.exDisabled) << c.api;
  }
}

TEST_F(HardwareSettingsTest, IsHardwareUsedForetellsBeforeTheStartAndReportsAfterIt) {
  struct Case {
    const char* name;
    void (*settings)();
    bool direct3d11;
    bool beforeStart;
    bool afterStart;
  };
  const Case cases[] = {
      {"defaults with a device", &NoSettings, true, true, true},
      // Hardware would be tried, but no back end gets a device.
      {"defaults without a device", &NoSettings, false, true, false},
      {"hardware forbidden", &SoftwareMode, true, false, false},
      {"forbidden, then an API chosen",
       [] {
         // Choosing an API takes back both halves of the software mode: hardware is allowed again
         // and Direct3D 11 with it.
         SoftwareMode();
         Graphics_Hardware_SelectApi(3);
       },
       true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The round before left this at 1, and the setters called below refuse once it is set.
    g_SystemWin.started = 0;
    Graphics_Hardware_Terminate();
    ResetGraphics();
    directx::SetAvailable(directx::Interface::Direct3D11, c.direct3d11);
    c.settings();
    EXPECT_EQ(Graphics_IsHardwareUsed(), c.beforeStart);
    // Nothing draws on hardware before a back end made its device.
    EXPECT_FALSE(Graphics_DrawsOnHardware());
    ASSERT_EQ(Graphics_Hardware_Start(), 0);
    // Set by hand, as only the hardware part is started here. From now on Graphics_IsHardwareUsed
    // reports the outcome instead of the settings: the row without a device goes from true to
    // false.
    g_SystemWin.started = 1;
    EXPECT_EQ(Graphics_IsHardwareUsed(), c.afterStart);
    EXPECT_EQ(Graphics_DrawsOnHardware(), c.afterStart);
  }
}

// Each setter returns -1 and changes nothing; the three flags checked at the end still have their
// defaults.
TEST_F(HardwareSettingsTest, PreStartSettersRefuseOnceTheLayerStarted) {
  g_SystemWin.started = 1;
  EXPECT_EQ(Graphics_ForbidHardware(0), -1);
  EXPECT_EQ(Graphics_Hardware_AllowD3D11(0), -1);
  EXPECT_EQ(Graphics_Hardware_SelectApi(1), -1);
  EXPECT_EQ(Graphics_D3D9_SelectVariant(0), -1);
  EXPECT_EQ(g_GraphicsHardware.hardwareAllowed, 1);
  EXPECT_EQ(g_Direct3D11NotAllowed, 0);
  EXPECT_EQ(g_Direct3D9ExDisabled, 0);
}

TEST_F(HardwareSettingsTest, SoftwarePathAnswersZeroWithoutDeviceWork) {
  ASSERT_EQ(Graphics_Hardware_Start(), 0);
  ASSERT_EQ(g_GraphicsHardware.activeApi, kGraphicsApiSoftware);
  // Cleared after the start, so that the empty trace further down speaks for the eight calls
  // between alone.
  CallTrace_Clear();
  EXPECT_EQ(Graphics_Hardware_SupportedShaderModel(), 0);
  EXPECT_EQ(Graphics_Hardware_DeviceExists(), 0);
  EXPECT_EQ(Graphics_Hardware_FillBox(0, 0, 10, 10, 0xFFFFFFFFu), 0);
  EXPECT_EQ(Graphics_Hardware_FlushBatch(0), 0);
  EXPECT_EQ(Graphics_Hardware_ReleaseConstantBuffer(nullptr), 0);
  EXPECT_EQ(Graphics_Hardware_GetPixel(1, 1), 0u);
  EXPECT_EQ(Graphics_Hardware_SetDefaultState(), 0);
  EXPECT_EQ(Graphics_Hardware_FinishStart(), 0);
  EXPECT_TRUE(CallTrace_Get().empty());
  // The DirectDraw object serves the vertical-blank wait whatever the API.
  EXPECT_NE(Graphics_Hardware_GetDirectDrawObject(), nullptr);
}

TEST_F(HardwareSettingsTest, TerminateKeepsTheActiveApiAndFreesTheDisplayTable) {
  directx::SetAvailable(directx::Interface::Direct3D11, true);
  // Set up first, so that there is a table for the termination to free.
  ASSERT_EQ(Graphics_Display_Setup(), 0);
  ASSERT_EQ(Graphics_Hardware_Start(), 0);
  EXPECT_EQ(Graphics_Hardware_Terminate(), 0);
  EXPECT_EQ(g_GraphicsHardware.activeApi, kGraphicsApiD3D11);
  EXPECT_EQ(Graphics_Hardware_DeviceExists(), 0);
  EXPECT_EQ(g_DisplayTable.displays, nullptr);
  EXPECT_TRUE(LogHas(u"d3d11.dll の解放 1"));
}

TEST_F(HardwareSettingsTest, SoftwareScreenModeChangeStoresTheModeAndRemakesDirectDraw) {
  ASSERT_EQ(Graphics_Hardware_Start(), 0);
  void* before = Graphics_Hardware_GetDirectDrawObject();
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(Graphics_Hardware_ChangeScreenMode(1, 800, 600, 32, 75), 0);
  EXPECT_EQ(g_GraphicsScreen.width, 800);
  EXPECT_EQ(g_GraphicsScreen.height, 600);
  EXPECT_EQ(g_GraphicsScreen.colorBits, 32);
  EXPECT_EQ(g_GraphicsScreen.refreshRate, 75);
  EXPECT_NE(Graphics_Hardware_GetDirectDrawObject(), nullptr);
  // Without DirectDraw the change fails on the software path.
  directx::SetAvailable(directx::Interface::DirectDraw, false);
  // The failed change does not store its -1 values: the width stays at the 800 of the change
  // before.
  EXPECT_EQ(Graphics_Hardware_ChangeScreenMode(0, -1, -1, -1, -1), -1);
  EXPECT_EQ(g_GraphicsScreen.width, 800);
}

TEST_F(HardwareSettingsTest, DisplayTableWithoutTheMonitorFunctionsHasOneDisplay) {
  // The export is taken away before Rebind and the setup, so the setup has to manage without it
  // and falls back to a single entry with a fixed name.
  win32::SetModuleExport("user32.dll", "EnumDisplayDevicesA", nullptr);
  Rebind();
  ASSERT_EQ(Graphics_Display_Setup(), 0);
  EXPECT_EQ(g_DisplayTable.count, 1);
  EXPECT_EQ(std::u16string(g_DisplayTable.displays[0].deviceName), u"DISPLAY");
  EXPECT_TRUE(LogHas(u"モニターの数：1  ディスプレイデバイスの数：1"));
}

}  // namespace
}  // namespace graphics_test
