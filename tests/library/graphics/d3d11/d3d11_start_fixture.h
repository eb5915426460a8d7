#pragma once
// The Direct3D 11 back end started on the OpenGL device (llvmpipe, no
// window), with the log readable as the CP932 bytes the game's log holds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/d3d11/device/RzGraphicsD3D11_Device.h"
#include "platform/directx/availability.h"
#include "platform/directx/d3d11/d3d11.h"
#include "tests/library/graphics/graphics_fixture.h"
#include "tests/library/graphics/log_lines.h"

namespace graphics_test {

class D3D11StartTest : public GraphicsTest {
 protected:
  // The adapters are enumerated once per run: each test sees a first run.
  D3D11StartTest() : savedEnumerated_(RuZiv::g_D3D11AdapterTable.enumerated) {
    directx::SetAvailable(directx::Interface::Direct3D11, true);
    RuZiv::g_D3D11AdapterTable.enumerated = 0;
  }
  ~D3D11StartTest() override {
    d3d11::RestoreDeviceSwitches();
    RuZiv::g_D3D11AdapterTable.enumerated = savedEnumerated_;
  }

  void Start() {
    ASSERT_EQ(RuZiv::Graphics_Hardware_Start(), 0);
    ASSERT_EQ(RuZiv::g_GraphicsHardware.activeApi, RuZiv::kGraphicsApiD3D11) << d3d11::LastDeviceFailure();
  }

  // The log as code page 932 bytes.
  static std::string LogBytes() { return graphics_test::LogBytes(); }

 private:
  int savedEnumerated_;

 protected:

  // Each line must follow the one before in the log.
  static void ExpectInOrder(const std::vector<std::string>& lines) { ExpectLinesInOrder(lines); }
};

}  // namespace graphics_test
