#include "platform/win32/modules/modules.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/win32/system/clock.h"
#include "platform/win32/threads/threads.h"

namespace {

using win32::FARPROC;
using win32::HMODULE;

// A fixed value, so that calling a looked-up pointer shows which function was bound.
win32::DWORD FakeTickCount() { return 1234; }

class ModulesTest : public ::testing::Test {
 protected:
  // Runs even when an ASSERT leaves the test early, so an edited table does not reach the next
  // test.
  ~ModulesTest() override { win32::RestoreModuleExports(); }
};

TEST_F(ModulesTest, BindsStandInsByName) {
  HMODULE kernel = win32::LoadLibraryA("kernel32.dll");
  ASSERT_NE(kernel, nullptr);
  // FARPROC carries no real signature, so the pointer is cast back to the function's own type.
  auto getTickCount = reinterpret_cast<win32::DWORD (*)()>(win32::GetProcAddress(kernel, "GetTickCount"));
  ASSERT_NE(getTickCount, nullptr);
  EXPECT_EQ(reinterpret_cast<void*>(getTickCount), reinterpret_cast<void*>(&win32::GetTickCount));
  EXPECT_EQ(win32::GetProcAddress(kernel, "GetCurrentThreadId"),
            win32::ToFarProc(&win32::GetCurrentThreadId));
  EXPECT_TRUE(win32::FreeLibrary(kernel));
}

TEST_F(ModulesTest, NamesAreMatchedAsWindowsDoes) {
  HMODULE lower = win32::LoadLibraryA("ole32.dll");
  HMODULE upper = win32::LoadLibraryA("Ole32.DLL");
  HMODULE bare = win32::LoadLibraryA("OLE32");
  HMODULE withPath = win32::LoadLibraryA("C:\\Windows\\System32\\ole32.dll");
  ASSERT_NE(lower, nullptr);
  EXPECT_EQ(upper, lower);
  EXPECT_EQ(bare, lower);
  EXPECT_EQ(withPath, lower);
  // Export names are case-sensitive.
  EXPECT_NE(win32::GetProcAddress(lower, "CoInitializeEx"), nullptr);
  EXPECT_EQ(win32::GetProcAddress(lower, "coinitializeex"), nullptr);
  // One release for each of the four loads, since they all counted on the same module.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(win32::FreeLibrary(lower));
}

TEST_F(ModulesTest, WideNamesFindTheSameModulesAndLookupsCanBeObserved) {
  HMODULE narrow = win32::LoadLibraryA("ole32.dll");
  HMODULE wide = win32::LoadLibraryW(u"OLE32.dll");
  ASSERT_NE(narrow, nullptr);
  EXPECT_EQ(wide, narrow);
  // A non-ASCII unit cannot fold onto an ASCII name.
  EXPECT_EQ(win32::LoadLibraryW(u"ol\u00E932.dll"), nullptr);
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_MOD_NOT_FOUND);

  // Static, so the lambda can use it without a capture. It outlives a run of the test, hence the
  // clear.
  static std::string heard;
  heard.clear();
  win32::ObserveProcLookups([](const char* name) { heard += std::string(name) + ";"; });
  win32::GetProcAddress(wide, "CoInitializeEx");
  // The observer hears the name although the lookup fails.
  win32::GetProcAddress(wide, "NoSuchExport");
  // Null ends the observation, so the next lookup is not recorded.
  win32::ObserveProcLookups(nullptr);
  win32::GetProcAddress(wide, "CoUninitialize");
  EXPECT_EQ(heard, "CoInitializeEx;NoSuchExport;");
  EXPECT_TRUE(win32::FreeLibrary(wide));
  EXPECT_TRUE(win32::FreeLibrary(narrow));
}

TEST_F(ModulesTest, MissingModulesAndFunctionsAreReportedAsOnWindows) {
  // Clears any code left by earlier calls, so the error checked below must come from this load.
  win32::SetLastError(0);
  EXPECT_EQ(win32::LoadLibraryA("msimg32.dll"), nullptr);
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_MOD_NOT_FOUND);

  HMODULE kernel = win32::LoadLibraryA("kernel32.dll");
  ASSERT_NE(kernel, nullptr);
  EXPECT_EQ(win32::GetProcAddress(kernel, "CreateFileW"), nullptr);
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_PROC_NOT_FOUND);
  // Matches the single load above. The checks that follow need this to be the last reference to
  // the module.
  win32::FreeLibrary(kernel);

  // A module whose last reference is gone is no longer a module handle.
  EXPECT_EQ(win32::GetProcAddress(kernel, "Sleep"), nullptr);
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_INVALID_HANDLE);
  EXPECT_FALSE(win32::FreeLibrary(kernel));
  // An address that is not null but was never returned by a load must be refused as well.
  int notAModule = 0;
  EXPECT_FALSE(win32::FreeLibrary(&notAModule));
  EXPECT_EQ(win32::LoadLibraryA(""), nullptr);
}

TEST_F(ModulesTest, TestsCanReplaceAndRemoveExports) {
  HMODULE kernel = win32::LoadLibraryA("kernel32.dll");
  ASSERT_NE(kernel, nullptr);
  // The handle was taken before this change, yet lookups through it see the new function.
  win32::SetModuleExport("kernel32.dll", "GetTickCount", win32::ToFarProc(&FakeTickCount));
  auto replaced = reinterpret_cast<win32::DWORD (*)()>(win32::GetProcAddress(kernel, "GetTickCount"));
  ASSERT_NE(replaced, nullptr);
  EXPECT_EQ(replaced(), 1234u);

  // A null function removes the one export while the module stays loaded.
  win32::SetModuleExport("kernel32.dll", "GetTickCount", nullptr);
  EXPECT_EQ(win32::GetProcAddress(kernel, "GetTickCount"), nullptr);

  // Naming a module that does not exist creates it, and its name then ignores case like the
  // others.
  win32::SetModuleExport("extra.dll", "Tick", win32::ToFarProc(&FakeTickCount));
  HMODULE extra = win32::LoadLibraryA("EXTRA.dll");
  ASSERT_NE(extra, nullptr);
  EXPECT_NE(win32::GetProcAddress(extra, "Tick"), nullptr);

  win32::RemoveModule("winmm.dll");
  EXPECT_EQ(win32::LoadLibraryA("winmm.dll"), nullptr);

  // Undoes all three kinds of edit: the original export is back, the removed module loads again
  // and the added one is gone. The handle held since the start still works.
  win32::RestoreModuleExports();
  EXPECT_EQ(win32::GetProcAddress(kernel, "GetTickCount"), win32::ToFarProc(&win32::GetTickCount));
  EXPECT_NE(win32::LoadLibraryA("winmm.dll"), nullptr);
  EXPECT_EQ(win32::LoadLibraryA("extra.dll"), nullptr);
  win32::FreeLibrary(kernel);
}

}  // namespace
