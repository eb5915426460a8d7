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

}  // namespace core_test
