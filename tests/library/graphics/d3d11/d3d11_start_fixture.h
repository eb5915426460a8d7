#pragma once
// The Direct3D 11 back end started on the OpenGL device (llvmpipe, no
// window), with the log readable as the CP932 bytes the game's log holds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/graphics/RzGraphicsHardware.h"
#include "platform/directx/availability.h"
#include "platform/directx/d3d11.h"
#include "platform/win32/system/codepage.h"
#include "tests/library/graphics/graphics_fixture.h"

namespace graphics_test {

class D3D11StartTest : public GraphicsTest {
 protected:
  D3D11StartTest() { directx::SetAvailable(directx::Interface::Direct3D11, true); }
  ~D3D11StartTest() override { d3d11::RestoreDeviceSwitches(); }

  void Start() {
    ASSERT_EQ(RuZiv::Graphics_Hardware_Start(), 0);
    ASSERT_EQ(RuZiv::g_GraphicsHardware.activeApi, RuZiv::kGraphicsApiD3D11) << d3d11::LastDeviceFailure();
  }

  // The log as code page 932 bytes.
  static std::string LogBytes() {
    const std::u16string text = Log();
    if (text.empty()) return {};
    const int size = win32::WideCharToMultiByte(932, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                                nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    win32::WideCharToMultiByte(932, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr,
                               nullptr);
    return bytes;
  }

  // Each line must follow the one before in the log.
  static void ExpectInOrder(const std::vector<std::string>& lines) {
    const std::string log = LogBytes();
    std::size_t at = 0;
    for (const std::string& line : lines) {
      const std::size_t found = log.find(line, at);
      ASSERT_NE(found, std::string::npos) << "missing, or out of order: line " << (&line - lines.data());
      at = found + line.size();
    }
  }
};

}  // namespace graphics_test
