#pragma once
// A fixture for tests that change what the stand-in DLLs export: every
// change is undone and the Windows function table unbound afterwards, so
// the next use binds the stand-ins again.

#include <gtest/gtest.h>

#include "library/core/winapi/RzWinApi.h"
#include "platform/win32/modules/modules.h"

namespace core_test {

class BindingTest : public ::testing::Test {
 protected:
  ~BindingTest() override {
    win32::RestoreModuleExports();
    RuZiv::WinApi_UnbindAll();
  }

  static void Rebind() {
    RuZiv::WinApi_UnbindAll();
    RuZiv::WinApi_BindAll();
  }
};

// A GetCurrentDirectoryW export that works: the current folder is "\\".
inline win32::DWORD FillingGetCurrentDirectoryW(win32::DWORD length, win32::WCHAR* buffer) {
  if (length > 1) buffer[0] = u'\\', buffer[1] = 0;
  return 1;
}

}  // namespace core_test
