// A machine where no OpenGL context can be made: SDL's dummy video driver
// and no EGL vendor (glvnd is pointed at a vendor list that does not
// exist). Direct3D 11 is the chosen path, yet D3D11CreateDevice fails as on
// a system without Direct3D 11, and says why. The check runs in a new start
// of the test program, since EGL reads its vendor list once per process.

#include <gtest/gtest.h>

#include "platform/directx/availability.h"
#include "platform/directx/d3d11/d3d11.h"
#include "tests/support/fresh_test_process.h"

namespace {

TEST(NoContextTest, Direct3D11FailsCleanlyWithoutAnyOpenGlContext) {
  if (!test_support::InFreshTestProcess()) {
    const test_support::FreshRun run = test_support::RunTestAfresh({{"SDL_VIDEODRIVER", "dummy"},
                                                                    {"__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent"},
                                                                    {directx::kDrawingPathVariable, "hardware"}});
    ASSERT_TRUE(run.ended) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return;
  }
  ASSERT_TRUE(directx::IsAvailable(directx::Interface::Direct3D11));
  d3d11::ID3D11Device* device = reinterpret_cast<d3d11::ID3D11Device*>(&device);
  d3d11::ID3D11DeviceContext* context = reinterpret_cast<d3d11::ID3D11DeviceContext*>(&context);
  d3d11::D3D_FEATURE_LEVEL level = 0;
  const d3d11::D3D_FEATURE_LEVEL levels[] = {d3d11::D3D_FEATURE_LEVEL_11_1, d3d11::D3D_FEATURE_LEVEL_11_0};
  EXPECT_EQ(d3d11::D3D11CreateDevice(nullptr, 0, nullptr, 0, levels, 2, d3d11::D3D11_SDK_VERSION, &device, &level,
                                     &context),
            dxgi::DXGI_ERROR_UNSUPPORTED);
  EXPECT_EQ(device, nullptr);
  EXPECT_EQ(context, nullptr);
  EXPECT_EQ(level, 0);
  const std::string why = d3d11::LastDeviceFailure();
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(why.find('\n'), std::string::npos) << why;
}

}  // namespace
