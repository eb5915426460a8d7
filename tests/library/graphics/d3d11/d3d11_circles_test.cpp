// What the Direct3D 11 circles and ovals refuse (their pixels are compared
// with the software path in shape_draw_paths_test).

#include <gtest/gtest.h>

#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "tests/library/graphics/d3d11/d3d11_start_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

class D3D11CirclesTest : public D3D11StartTest {
 protected:
  void StartDrawing() {
    Graphics_Screen_SetSize(64, 48);
    Start();
    ASSERT_EQ(Graphics_Hardware_FinishStart(), 0);
    ASSERT_EQ(Graphics_Hardware_SetDefaultState(), 0);
  }
};

TEST_F(D3D11CirclesTest, RingsRefuseThicknessBelowTwo) {
  StartDrawing();
  EXPECT_EQ(Graphics_D3D11_DrawCircle(10, 10, 5, 0xFFFFFF, 1), -1);
  EXPECT_EQ(Graphics_D3D11_DrawOval(10, 10, 5, 4, 0xFFFFFF, 0), -1);
}

TEST_F(D3D11CirclesTest, AOnePixelOvalRefusesARadiusOfZero) {
  StartDrawing();
  EXPECT_EQ(Graphics_D3D11_DrawOvalThin(10, 10, 0, 4, 0xFFFFFF, 1, 0, 0), -1);
  EXPECT_EQ(Graphics_D3D11_DrawOvalThin(10, 10, 5, 0, 0xFFFFFF, 0, 0, 0), -1);
  // Negative radii are taken as their sizes.
  EXPECT_EQ(Graphics_D3D11_DrawOvalThin(10, 10, -5, 3, 0xFFFFFF, 1, 0, 0), 0);
}

}  // namespace
}  // namespace graphics_test
