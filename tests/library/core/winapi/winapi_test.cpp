#include "library/core/winapi/RzWinApi.h"

#include <gtest/gtest.h>

#include "library/core/system/RzClock.h"
#include "platform/win32/windows/dpi.h"
#include "tests/library/core/winapi/binding_fixture.h"

namespace {

using namespace RuZiv;

class WinApiTest : public core_test::BindingTest {};

TEST_F(WinApiTest, BindsTheStandInsByName) {
  ASSERT_EQ(WinApi_BindAll(), 0);
  EXPECT_EQ(g_WinApi.bound.load(), 1);
  EXPECT_NE(g_WinApi.kernel32Module, nullptr);
  EXPECT_NE(g_WinApi.winmmModule, nullptr);
  EXPECT_NE(g_WinApi.mfplatModule, nullptr);
  EXPECT_EQ(g_WinApi.CreateThread, &win32::CreateThread);
  EXPECT_EQ(g_WinApi.timeGetTime, &win32::timeGetTime);
  EXPECT_EQ(g_WinApi.CoCreateInstance, &win32::CoCreateInstance);
  EXPECT_EQ(g_WinApi.RtlGetVersion, &win32::RtlGetVersion);
  // "Ole32.dll" is a second handle of the same module.
  EXPECT_EQ(g_WinApi.ole32SecondModule, g_WinApi.ole32Module);
}

// A DLL or function the platform lacks is missing, exactly as on a system
// without it: its slots stay null, and the table is bound all the same.
TEST_F(WinApiTest, MissingDllsAndFunctionsLeaveNullSlots) {
  // A null export takes away one function and leaves its module, so ntdllModule is still found
  // below while RtlGetVersion is null. RemoveModule takes the whole DLL, so the handle is null as
  // well.
  win32::SetModuleExport("ntdll.dll", "RtlGetVersion", nullptr);
  win32::RemoveModule("shcore.dll");
  win32::RemoveModule("mfplat.dll");
  win32::RemoveModule("imm32.dll");
  Rebind();
  EXPECT_EQ(g_WinApi.bound.load(), 1);
  EXPECT_EQ(g_WinApi.mfplatModule, nullptr);
  EXPECT_EQ(g_WinApi.imm32Module, nullptr);
  EXPECT_EQ(g_WinApi.ImmGetContext, nullptr);
  EXPECT_NE(g_WinApi.ntdllModule, nullptr);
  EXPECT_EQ(g_WinApi.RtlGetVersion, nullptr);
  EXPECT_EQ(g_WinApi.shcoreModule, nullptr);
  EXPECT_EQ(g_WinApi.SetProcessDpiAwareness, nullptr);
  EXPECT_EQ(g_WinApi.CreateFileW, nullptr);
  EXPECT_NE(g_WinApi.CreateFileA, nullptr);
}

TEST_F(WinApiTest, FirstUseBindsAndMakesTheProcessDpiAware) {
  WinApi_UnbindAll();
  EXPECT_EQ(g_WinApi.bound.load(), 0);
  EXPECT_EQ(g_WinApi.timeGetTime, nullptr);
  EXPECT_EQ(g_WinApi.kernel32Module, nullptr);

  // No WinApi_BindAll comes before this call, so the clock itself has to bind the table.
  Clock_GetMilliseconds();
  EXPECT_EQ(g_WinApi.bound.load(), 1);
  EXPECT_NE(g_WinApi.timeGetTime, nullptr);
  win32::PROCESS_DPI_AWARENESS awareness{};
  win32::GetProcessDpiAwareness(nullptr, &awareness);
  EXPECT_EQ(awareness, win32::PROCESS_SYSTEM_DPI_AWARE);

  // Binding while bound changes nothing.
  WinApiFn::CreateThread before = g_WinApi.CreateThread;
  // With the export gone, a real second binding would leave this slot null; the unchanged pointer
  // shows that nothing was looked up.
  win32::SetModuleExport("kernel32.dll", "CreateThread", nullptr);
  EXPECT_EQ(WinApi_BindAll(), 0);
  EXPECT_EQ(g_WinApi.CreateThread, before);
}

// Present but not working: it reports 0 units and leaves the buffer alone, so finding the export
// is not enough to set wideApi.
win32::DWORD IgnoringGetCurrentDirectoryW(win32::DWORD, win32::WCHAR*) { return 0; }

TEST_F(WinApiTest, WideFunctionsCountAsWorkingWhenGetCurrentDirectoryWFillsTheBuffer) {
  WinApi_BindAll();
  EXPECT_EQ(g_WinApi.wideApi, 0);  // the platform has only the A forms

  win32::SetModuleExport("kernel32.dll", "GetCurrentDirectoryW",
                         win32::ToFarProc(&IgnoringGetCurrentDirectoryW));
  Rebind();
  EXPECT_EQ(g_WinApi.wideApi, 0);

  win32::SetModuleExport("kernel32.dll", "GetCurrentDirectoryW",
                         win32::ToFarProc(&core_test::FillingGetCurrentDirectoryW));
  Rebind();
  EXPECT_EQ(g_WinApi.wideApi, 1);
}

}  // namespace
