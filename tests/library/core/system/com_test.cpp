/*
 * Checks that COM is started and ended once, with a log line for each step that is really carried
 * out. The state lives in g_WindowState.comInitialized, which outlasts a single test, so the
 * fixture ends COM if a test leaves it started.
 */
#include "library/core/system/RzCom.h"

#include <gtest/gtest.h>

#include "library/core/log/RzLog.h"
#include "library/core/window/RzWindow.h"
#include "tests/library/core/winapi/binding_fixture.h"

namespace {

using namespace RuZiv;

class ComTest : public core_test::BindingTest {
 protected:
  // The tests compare the entire log, so it has to start empty.
  ComTest() { Log_ClearMemoryText(); }
  ~ComTest() override {
    if (g_WindowState.comInitialized != 0) Com_Uninitialize();
  }
};

TEST_F(ComTest, InitialisesOnceAndLogsEachStep) {
  EXPECT_EQ(Com_Initialize(), 0);
  EXPECT_EQ(Log_GetMemoryText(), u"ＣＯＭの初期化... 成功\n");
  EXPECT_EQ(g_WindowState.comInitialized, 1);

  // A second start is refused with -1 before anything is logged, and the flag stays at 1.
  EXPECT_EQ(Com_Initialize(), -1);
  EXPECT_EQ(Log_GetMemoryText(), u"ＣＯＭの初期化... 成功\n");  // nothing more

  EXPECT_EQ(Com_Uninitialize(), 0);
  EXPECT_EQ(Log_GetMemoryText(), u"ＣＯＭの初期化... 成功\nＣＯＭを終了... 完了\n");
  EXPECT_EQ(Com_Uninitialize(), -1);
  EXPECT_EQ(g_WindowState.comInitialized, 0);
}

win32::HRESULT FailingCoInitializeEx(void*, win32::DWORD) { return win32::E_OUTOFMEMORY; }

TEST_F(ComTest, AFailureIsLoggedAndReturned) {
  win32::SetModuleExport("ole32.dll", "CoInitializeEx", win32::ToFarProc(&FailingCoInitializeEx));
  // The replaced export is picked up by binding again; without this the earlier function would
  // still be called.
  Rebind();
  EXPECT_EQ(Com_Initialize(), win32::E_OUTOFMEMORY);
  EXPECT_EQ(Log_GetMemoryText(), u"ＣＯＭの初期化... 失敗\n");
  EXPECT_EQ(g_WindowState.comInitialized, 0);
}

}  // namespace
