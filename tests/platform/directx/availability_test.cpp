// The drawing path a run takes is chosen by its environment, and tests can
// still switch each interface on or off over it.

#include <gtest/gtest.h>

#include "platform/directx/availability.h"
#include "tests/support/scoped_environment.h"

namespace {

using directx::DrawingPath;
using directx::Interface;

class AvailabilityTest : public ::testing::Test {
 protected:
  ~AvailabilityTest() override { directx::RestoreAvailability(); }
  test_support::ScopedEnvironment drawing_{directx::kDrawingPathVariable, nullptr};
};

TEST_F(AvailabilityTest, TheEnvironmentChoosesThePathAndSoftwareIsTheDefault) {
  struct Case {
    const char* value;
    DrawingPath path;
  };
  const Case cases[] = {
      {nullptr, DrawingPath::Software},     {"", DrawingPath::Software},
      {"software", DrawingPath::Software},  {"hardware", DrawingPath::Hardware},
      {"Hardware", DrawingPath::Software},  {"opengl", DrawingPath::Software},
  };
  for (const Case& c : cases) {
    drawing_.Set(c.value);
    directx::RestoreAvailability();
    SCOPED_TRACE(c.value != nullptr ? c.value : "(unset)");
    EXPECT_EQ(directx::ChosenDrawingPath(), c.path);
    const bool hardware = c.path == DrawingPath::Hardware;
    EXPECT_EQ(directx::IsAvailable(Interface::Direct3D11), hardware);
    // Direct3D 9 draws on the hardware path too; DirectDraw is always there.
    EXPECT_EQ(directx::IsAvailable(Interface::Direct3D9), hardware);
    EXPECT_TRUE(directx::IsAvailable(Interface::DirectDraw));
    EXPECT_EQ(directx::WhyUnavailable(Interface::Direct3D11).empty(), hardware);
  }
}

TEST_F(AvailabilityTest, ASwitchOverridesTheChoiceUntilRestored) {
  drawing_.Set("hardware");
  directx::SetAvailable(Interface::Direct3D11, false);
  EXPECT_FALSE(directx::IsAvailable(Interface::Direct3D11));
  directx::RestoreAvailability();
  EXPECT_TRUE(directx::IsAvailable(Interface::Direct3D11));

  drawing_.Set("software");
  directx::SetAvailable(Interface::Direct3D11, true);
  directx::SetAvailable(Interface::DirectDraw, false);
  EXPECT_TRUE(directx::IsAvailable(Interface::Direct3D11));
  EXPECT_FALSE(directx::IsAvailable(Interface::DirectDraw));
  directx::RestoreAvailability();
  EXPECT_FALSE(directx::IsAvailable(Interface::Direct3D11));
  EXPECT_TRUE(directx::IsAvailable(Interface::DirectDraw));
}

// The log line after a failed device names the path that leaves Direct3D 11
// off, or the test's switch.
TEST_F(AvailabilityTest, TheReasonNamesThePathOrTheSwitch) {
  drawing_.Set("software");
  EXPECT_NE(directx::WhyUnavailable(Interface::Direct3D11).find("RUZIV_DRAWING"), std::string::npos);
  EXPECT_NE(directx::WhyUnavailable(Interface::Direct3D9).find("RUZIV_DRAWING"), std::string::npos);
  drawing_.Set("hardware");
  EXPECT_EQ(directx::WhyUnavailable(Interface::Direct3D11), "");
  EXPECT_EQ(directx::WhyUnavailable(Interface::Direct3D9), "");
  directx::SetAvailable(Interface::Direct3D11, false);
  EXPECT_EQ(directx::WhyUnavailable(Interface::Direct3D11), "switched off");
}

}  // namespace
