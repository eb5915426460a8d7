// Loading Direct3D 11 and DXGI by name, the factory chosen among the three
// creation functions, the device on adapter 0 at feature level 11_1 or
// 11_0, and the release of it all; each step's log line byte for byte.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/core/log/RzLog.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11.h"
#include "platform/directx/availability.h"
#include "platform/win32/modules/modules.h"
#include "tests/library/graphics/dxcalls/answering_fakes.h"
#include "tests/library/graphics/dxcalls/dx_globals_guard.h"
#include "tests/library/graphics/dxcalls/log_bytes.h"

namespace dxcalls_test {
namespace {

using namespace RuZiv;
using win32::HRESULT;

// What the factory functions the test installs answer.
AnsweringFactory g_factory;
// Kept apart from g_answer, so that creating factory 2 can fail without changing what the fakes'
// own methods answer.
HRESULT g_factoryAnswer = win32::S_OK;

// Notes the flags and the address of the interface id, so a test can compare both as plain
// numbers. The pointer is nulled on failure, as COM creation functions do.
HRESULT MakeFactory2(win32::UINT flags, const win32::IID& iid, void** factory) {
  Note("CreateDXGIFactory2", flags, &iid);
  *factory = g_factoryAnswer == win32::S_OK ? &g_factory : nullptr;
  return g_factoryAnswer;
}
// Serves for both CreateDXGIFactory1 and CreateDXGIFactory, which share this signature. It stands
// for a function that is found but refuses, as opposed to one missing from the library.
HRESULT Refuse(const win32::IID&, void** factory) {
  *factory = nullptr;
  return win32::E_FAIL;
}

// A device that offers IDXGIDevice1, and what the device creation was asked.
AnsweringDxgiDevice g_dxgiDevice;
class DeviceWithDxgi final : public AnsweringDevice {
 public:
  // Hands out the one file-level object for IDXGIDevice1; any other id gets null and
  // E_NOINTERFACE.
  HRESULT QueryInterface(const win32::IID& iid, void** object) override {
    *object = iid == dxgi::IID_IDXGIDevice1 ? &g_dxgiDevice : nullptr;
    return *object != nullptr ? win32::S_OK : win32::E_NOINTERFACE;
  }
};
DeviceWithDxgi g_device;
AnsweringContext g_context;
// The defaults, such as driver type -1 and no levels, differ from what the device test expects, so
// a request that never arrived cannot pass for a correct one.
struct DeviceRequest {
  bool adapterGiven = false;
  int driverType = -1;
  win32::HMODULE software = nullptr;
  win32::UINT flags = 0;
  std::vector<d3d11::D3D_FEATURE_LEVEL> levels;
  win32::UINT sdkVersion = 0;
};
DeviceRequest g_request;
// The feature levels the hardware has, best first.
std::vector<d3d11::D3D_FEATURE_LEVEL> g_hardwareLevels;

// Takes the first level in the caller's order that the hardware also has. Asked for 0xB100 then
// 0xB000 on hardware with 0xB000 and 0xA100, it gives 0xB000; on hardware with 0xA100 alone it
// finds no match and fails.
HRESULT CreateDevice(dxgi::IDXGIAdapter* adapter, int driverType, win32::HMODULE software, win32::UINT flags,
                     const d3d11::D3D_FEATURE_LEVEL* levels, win32::UINT levelCount, win32::UINT sdkVersion,
                     d3d11::ID3D11Device** device, d3d11::D3D_FEATURE_LEVEL* level,
                     d3d11::ID3D11DeviceContext** context) {
  // The levels are copied into a vector because the caller's array need not outlive this call,
  // while the test reads them afterwards.
  g_request = {adapter != nullptr, driverType, software, flags, {levels, levels + levelCount}, sdkVersion};
  // The asked levels form the outer loop, so the caller's preference decides and the order of
  // g_hardwareLevels does not.
  for (d3d11::D3D_FEATURE_LEVEL asked : g_request.levels) {
    for (d3d11::D3D_FEATURE_LEVEL offered : g_hardwareLevels) {
      if (asked != offered) continue;
      *device = &g_device;
      *level = asked;
      *context = &g_context;
      return win32::S_OK;
    }
  }
  *device = nullptr;
  *context = nullptr;
  // On failure the device and context are nulled, but `level` is not written.
  return win32::E_INVALIDARG;
}

// SetModuleExport takes the untyped FARPROC, so each replacement function passes through here
// whatever its signature.
template <typename Function>
win32::FARPROC Export(Function* function) {
  return win32::ToFarProc(function);
}

class LoaderTest : public ::testing::Test {
 protected:
  // guard_ is already built when this body runs, so it comes before these changes. Each test then
  // starts with no device or factory, successful answers, level 11_0 hardware and an empty log.
  LoaderTest() {
    g_D3D11Device = nullptr;
    g_D3D11DeviceContext = nullptr;
    g_DXGIFactory = nullptr;
    g_DXGIFactory1 = nullptr;
    g_DXGIFactory2 = nullptr;
    g_factoryAnswer = win32::S_OK;
    g_answer = win32::S_OK;
    g_hardwareLevels = {d3d11::D3D_FEATURE_LEVEL_11_0};
    g_callOrder.clear();
    Log_ClearMemoryText();
  }
  ~LoaderTest() override {
    // Objects go before the libraries that made them, and DXGI before Direct3D 11, the reverse of
    // loading. These calls also run after a test that has released everything itself, or that an
    // ASSERT ended early. The exports are restored last, once nothing is loaded through them.
    GraphicsApi_D3D11_ReleaseDevice();
    GraphicsApi_FreeDXGI();
    GraphicsApi_FreeD3D11();
    win32::RestoreModuleExports();
    directx::RestoreAvailability();
    d3d11::RestoreDeviceSwitches();
    Log_ClearMemoryText();
  }

  // Loads both libraries and makes the factory, with the log cleared after.
  void LoadWithFactory() {
    // A failed ASSERT leaves this helper only; the calling test carries on.
    ASSERT_EQ(GraphicsApi_LoadD3D11(), 0);
    ASSERT_EQ(GraphicsApi_LoadDXGI(), 0);
    ASSERT_EQ(GraphicsApi_CreateDXGIFactory(), 0);
    Log_ClearMemoryText();
  }

  DxGlobalsGuard guard_;
};

TEST_F(LoaderTest, LibrariesLoadAndFreeWithTheirLogLines) {
  EXPECT_EQ(GraphicsApi_LoadD3D11(), 0);
  EXPECT_EQ(GraphicsApi_LoadDXGI(), 0);
  EXPECT_NE(win32::GetModuleHandleA("d3d11.dll"), nullptr);
  // DXGI is freed first, the reverse of the loading order.
  EXPECT_EQ(GraphicsApi_FreeDXGI(), 0);
  EXPECT_EQ(GraphicsApi_FreeD3D11(), 0);
  // Freed already: nothing more.
  EXPECT_EQ(GraphicsApi_FreeDXGI(), 0);
  EXPECT_EQ(GraphicsApi_FreeD3D11(), 0);
  EXPECT_EQ(win32::GetModuleHandleA("d3d11.dll"), nullptr);
  // Both libraries were freed twice, yet each freeing line appears once: the repeated calls return
  // 0 without logging.
  EXPECT_EQ(LogInCp932(),
            "d3d11.dll の読み込み.... 成功\ndxgi.dll の読み込み.... 成功\n"
            "dxgi.dll の解放 1\nd3d11.dll の解放 1\n");
}

TEST_F(LoaderTest, MissingLibrariesFailAndWithoutDxgiDirect3D11IsFreedToo) {
  // Takes the library away so that loading it fails; the exports are restored before the second
  // attempt.
  win32::RemoveModule("d3d11.dll");
  EXPECT_EQ(GraphicsApi_LoadD3D11(), -1);
  win32::RestoreModuleExports();
  EXPECT_EQ(GraphicsApi_LoadD3D11(), 0);
  win32::RemoveModule("dxgi.dll");
  EXPECT_EQ(GraphicsApi_LoadDXGI(), -1);
  // The failed DXGI load has already freed d3d11.dll, which is why the free below returns 0 and
  // the expected log holds three loading lines and no freeing line.
  EXPECT_EQ(win32::GetModuleHandleA("d3d11.dll"), nullptr);
  // Nothing is left to free.
  EXPECT_EQ(GraphicsApi_FreeD3D11(), 0);
  EXPECT_EQ(LogInCp932(),
            "d3d11.dll の読み込み.... 失敗\nd3d11.dll の読み込み.... 成功\ndxgi.dll の読み込み.... 失敗\n");
}

TEST_F(LoaderTest, TheBestFactoryIsMadeTwoThenOneThenPlain) {
  const std::string lookup2 = "API CreateDXGIFactory2 のアドレスを取得します.... ";
  const std::string lookup1 = "API CreateDXGIFactory1 のアドレスを取得します.... ";
  const std::string lookup0 = "API CreateDXGIFactory のアドレスを取得します.... ";
  const std::string make2 = "IDXGIFactory2 を作成します.... ";
  const std::string make1 = "IDXGIFactory1 を作成します.... ";
  const std::string make0 = "IDXGIFactory を作成します.... ";
  const std::string ok = "成功\n";
  const std::string failed = "失敗\n";
  // Missing means the function's address is not found, Fails that it is found but returns an
  // error, Works that it returns a factory.
  enum Way { Missing, Fails, Works };
  struct Case {
    const char* name;
    Way two, one, plain;
    int result;
    int made;  // 2, 1, 0: which function's factory is in use; -1 none
    std::string log;
  };
  // The log shows how far each attempt got. A missing function adds one failed lookup, while a
  // refusing one adds a successful lookup and a failed creation before the next older function is
  // tried.
  const Case cases[] = {
      {"factory 2 where it exists", Works, Works, Works, 0, 2, lookup2 + ok + make2 + ok},
      {"the stand-in system: no factory 2", Missing, Works, Works, 0, 1,
       lookup2 + failed + lookup1 + ok + make1 + ok},
      {"factory 2 refusing", Fails, Works, Works, 0, 1,
       lookup2 + ok + make2 + failed + lookup1 + ok + make1 + ok},
      {"only the plain one", Missing, Missing, Works, 0, 0,
       lookup2 + failed + lookup1 + failed + lookup0 + ok + make0 + ok},
      {"factory 1 refusing", Missing, Fails, Works, 0, 0,
       lookup2 + failed + lookup1 + ok + make1 + failed + lookup0 + ok + make0 + ok},
      {"none at all", Missing, Missing, Missing, -1, -1,
       lookup2 + failed + lookup1 + failed + lookup0 + failed},
      {"every one refusing", Fails, Fails, Fails, -1, -1,
       lookup2 + ok + make2 + failed + lookup1 + ok + make1 + failed + lookup0 + ok + make0 + failed},
  };
  // The libraries are loaded once for all cases; the exports are swapped underneath and the
  // addresses looked up anew by each factory creation.
  ASSERT_EQ(GraphicsApi_LoadD3D11(), 0);
  ASSERT_EQ(GraphicsApi_LoadDXGI(), 0);
  for (const Case& c : cases) {
    // The plain and the 1 functions are the stand-in's own where they work.
    win32::SetModuleExport("dxgi.dll", "CreateDXGIFactory2",
                           c.two == Missing ? nullptr : Export(&MakeFactory2));
    // For a missing function 2 this value has no effect, since MakeFactory2 is not exported then.
    g_factoryAnswer = c.two == Works ? win32::S_OK : win32::E_FAIL;
    win32::SetModuleExport("dxgi.dll", "CreateDXGIFactory1",
                           c.one == Missing ? nullptr
                           : c.one == Works ? Export(&dxgi::CreateDXGIFactory1)
                                            : Export(&Refuse));
    win32::SetModuleExport("dxgi.dll", "CreateDXGIFactory",
                           c.plain == Missing ? nullptr
                           : c.plain == Works ? Export(&dxgi::CreateDXGIFactory)
                                              : Export(&Refuse));
    Log_ClearMemoryText();
    // Reset so that a call noted in an earlier case cannot be mistaken for this one's.
    g_lastCall = {};
    EXPECT_EQ(GraphicsApi_CreateDXGIFactory(), c.result) << c.name;
    EXPECT_EQ(LogInCp932(), c.log) << c.name;
    EXPECT_EQ(GraphicsApi_IDXGIFactory_IsValid(), c.made >= 0 ? 1 : 0) << c.name;
    // The null expected for the other cases also proves that a pointer from the case before does
    // not linger: the second case follows one that had set it.
    EXPECT_EQ(g_DXGIFactory2, c.made == 2 ? static_cast<dxgi::IDXGIFactory2*>(&g_factory) : nullptr)
        << c.name;
    // Where function 1 made the factory, both globals must hold the same object; in the other
    // cases this one must be null. The pointers are compared as plain addresses because their
    // types differ.
    EXPECT_EQ(static_cast<void*>(g_DXGIFactory1), c.made == 1 ? static_cast<void*>(g_DXGIFactory) : nullptr)
        << c.name;
    if (c.made == 2) {
      // Flags 0, and the id recognised by its address and not by its contents.
      EXPECT_EQ(g_lastCall.args, (std::vector<std::uintptr_t>{0, AsArg(&dxgi::IID_IDXGIFactory2)})) << c.name;
    }
  }
}

TEST_F(LoaderTest, TheDeviceIsMadeOnAdapterZeroAtFeatureLevel11AndLimitsItsQueue) {
  win32::SetModuleExport("d3d11.dll", "D3D11CreateDevice", Export(&CreateDevice));
  LoadWithFactory();
  // 0xA100 is level 10_1. Having it on offer shows that the device is made at 11_0 even though a
  // lower level is there too.
  g_hardwareLevels = {d3d11::D3D_FEATURE_LEVEL_11_0, 0xA100};
  ASSERT_EQ(GraphicsApi_D3D11_CreateDevice(), 0);
  EXPECT_EQ(LogInCp932(),
            "API D3D11CreateDevice のアドレスを取得します.... 成功\n"
            "IDXGIAdapter を取得します.... 成功\n"
            "Direct3D 11 FeatureLevel 11_0 以上を対象とします\n"
            "ID3D11Device オブジェクトを取得します.... 成功\n"
            "IDXGIDevice1 を取得します.... 成功\n"
            "IDXGIDevice1->SetMaximunFrameLatency( 1 ); を実行しました\n");
  EXPECT_TRUE(g_request.adapterGiven);
  // Direct3D 11 requires the driver type UNKNOWN when an adapter is given explicitly, so these two
  // expectations belong together.
  EXPECT_EQ(g_request.driverType, d3d11::D3D_DRIVER_TYPE_UNKNOWN);
  EXPECT_EQ(g_request.software, nullptr);
  EXPECT_EQ(g_request.flags, d3d11::D3D11_CREATE_DEVICE_SINGLETHREADED);
  // Level 11_1 is asked for first and 11_0 second. The hardware here lacks 11_1, so the level
  // stored further down must be 11_0.
  EXPECT_EQ(g_request.levels, (std::vector<int>{0xB100, 0xB000}));
  EXPECT_EQ(g_request.sdkVersion, 7u);
  EXPECT_EQ(g_D3D11Device, &g_device);
  EXPECT_EQ(g_D3D11DeviceContext, &g_context);
  EXPECT_EQ(g_D3D11FeatureLevel, d3d11::D3D_FEATURE_LEVEL_11_0);
  EXPECT_EQ(GraphicsApi_ID3D11Device_IsValid(), 1);
  // Limiting the queue to one frame is the last call the fakes noted during the creation.
  EXPECT_EQ(g_lastCall.method, "SetMaximumFrameLatency");
  EXPECT_EQ(g_lastCall.args, std::vector<std::uintptr_t>{1});

  // The release: the context cleared and flushed first, then everything
  // let go and forgotten, the factory's views too.
  g_callOrder.clear();
  EXPECT_EQ(GraphicsApi_D3D11_ReleaseDevice(), 0);
  // The list keeps method names, not objects. It fixes that ClearState and Flush come before any
  // Release, but does not tell which object each Release belongs to.
  EXPECT_EQ(g_callOrder, (std::vector<std::string>{"ClearState", "Flush", "Release", "Release", "Release"}));
  EXPECT_EQ(g_D3D11Device, nullptr);
  EXPECT_EQ(g_D3D11DeviceContext, nullptr);
  EXPECT_EQ(g_DXGIFactory, nullptr);
  EXPECT_EQ(g_DXGIFactory1, nullptr);
  EXPECT_EQ(g_DXGIFactory2, nullptr);
}

// The steps share one fixture and build on each other: each one sets up the globals, exports and
// log that it needs from what the step before left.
TEST_F(LoaderTest, DeviceFailuresLogTheStepAndLeaveNoDevice) {
  const std::string start =
      "API D3D11CreateDevice のアドレスを取得します.... 成功\nIDXGIAdapter を取得します.... 成功\n"
      "Direct3D 11 FeatureLevel 11_0 以上を対象とします\nID3D11Device オブジェクトを取得します.... ";
  // Hardware of feature level 10_1 only: not taken.
  win32::SetModuleExport("d3d11.dll", "D3D11CreateDevice", Export(&CreateDevice));
  LoadWithFactory();
  g_hardwareLevels = {0xA100};
  EXPECT_EQ(GraphicsApi_D3D11_CreateDevice(), -1);
  // The failure text is 5 bytes in CP932, two characters of two bytes and the line break. The
  // comparison stops there, so anything logged after the failed creation is left open.
  EXPECT_EQ(LogInCp932().substr(0, start.size() + 5), start + "失敗\n");
  EXPECT_EQ(g_D3D11Device, nullptr);
  EXPECT_EQ(g_D3D11DeviceContext, nullptr);
  // The factory stays for the back end's own clean-up.
  EXPECT_EQ(GraphicsApi_IDXGIFactory_IsValid(), 1);

  // A device without IDXGIDevice1 (the stand-in's) is made all the same.
  directx::SetAvailable(directx::Interface::Direct3D11, true);
  d3d11::UseRecordingDevices(true);
  win32::RestoreModuleExports();
  Log_ClearMemoryText();
  EXPECT_EQ(GraphicsApi_D3D11_CreateDevice(), 0);
  EXPECT_EQ(LogInCp932(), start + "成功\nIDXGIDevice1 を取得します.... 失敗\n");
  EXPECT_EQ(GraphicsApi_ID3D11Device_IsValid(), 1);
  // This release lets go of the factory as well, which is why the next step has to make a new one.
  GraphicsApi_D3D11_ReleaseDevice();

  // No D3D11CreateDevice in the library.
  ASSERT_EQ(GraphicsApi_CreateDXGIFactory(), 0);
  Log_ClearMemoryText();
  // A null export makes the lookup fail, so the attempt ends before the adapter is asked for and
  // one line is logged.
  win32::SetModuleExport("d3d11.dll", "D3D11CreateDevice", nullptr);
  EXPECT_EQ(GraphicsApi_D3D11_CreateDevice(), -1);
  EXPECT_EQ(LogInCp932(), "API D3D11CreateDevice のアドレスを取得します.... 失敗\n");

  // No adapter 0.
  win32::RestoreModuleExports();
  // The real factory is released by hand because the next line overwrites the pointer to it.
  // g_DXGIFactory1 is nulled too, or it would still point at the released object.
  g_DXGIFactory->Release();
  g_DXGIFactory = &g_factory;
  g_DXGIFactory1 = nullptr;
  // The fake factory gives this answer when asked for adapter 0, so the attempt stops after the
  // lookup and before any device is requested.
  g_answer = dxgi::DXGI_ERROR_NOT_FOUND;
  Log_ClearMemoryText();
  EXPECT_EQ(GraphicsApi_D3D11_CreateDevice(), -1);
  EXPECT_EQ(LogInCp932(),
            "API D3D11CreateDevice のアドレスを取得します.... 成功\nIDXGIAdapter を取得します.... 失敗\n");
  EXPECT_EQ(GraphicsApi_ID3D11Device_IsValid(), 0);

  // Without d3d11.dll nothing is tried.
  GraphicsApi_FreeD3D11();
  Log_ClearMemoryText();
  EXPECT_EQ(GraphicsApi_D3D11_CreateDevice(), -1);
  EXPECT_EQ(LogInCp932(), "");
}

}  // namespace
}  // namespace dxcalls_test
