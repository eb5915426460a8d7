// The 3D arithmetic the graphics front end's camera and draw area stand
// on, checked by what the matrices do to points rather than by their
// entries: inverses undo, the viewport maps device corners to pixel
// corners, the view puts the eye at the origin looking along +z.

#include <gtest/gtest.h>

#include <vector>

#include "library/core/numeric/RzModelMath.h"

namespace model_test {
namespace {

using namespace RuZiv;

// The row vector (x, y, z, 1) times the matrix, divided by its w.
std::vector<double> Transform(const Matrix4D& m, double x, double y, double z) {
  const double in[4] = {x, y, z, 1};
  double out[4] = {};
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) out[c] += in[r] * m.m[r * 4 + c];
  return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
}

void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9) << i;
}

TEST(ModelMathTest, InversesUndoTheirMatrix) {
  Matrix4D viewport{};
  ModelMath_Mat4ViewportD(&viewport, 320, 240, 640, 480);
  Matrix4D perspective{};
  ASSERT_EQ(ModelMath_Mat4PerspectiveD(&perspective, 1.0471975803375244, 10, 10000, 0.75), 0);
  Matrix4D view{};
  const Vector3D eye{3, -4, -50}, target{3, -4, 0}, up{0, 1, 0};
  ModelMath_Mat4LookAtD(&view, &eye, &target, &up);
  for (const Matrix4D& m : {viewport, perspective, view}) {
    Matrix4D inverse{};
    ASSERT_EQ(ModelMath_Mat4InverseD(&inverse, &m), 0);
    Matrix4D product{};
    ModelMath_Mat4MultiplyD(&product, &m, &inverse);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(product.m[i], i % 5 == 0 ? 1.0 : 0.0, 1e-9) << i;
  }
  // A singular matrix has no inverse; the output stays as it was.
  Matrix4D flat{};
  ModelMath_Mat4IdentityD(&flat);
  flat.m[10] = 0;
  Matrix4D untouched{};
  untouched.m[0] = 7;
  EXPECT_EQ(ModelMath_Mat4InverseD(&untouched, &flat), -1);
  EXPECT_EQ(untouched.m[0], 7);
}

TEST(ModelMathTest, TheViewportMapsDeviceCornersToTheAreaCorners) {
  Matrix4D viewport{};
  // The area (10, 20) - (110, 70): centre (60, 45), 100 x 50.
  ModelMath_Mat4ViewportD(&viewport, 60, 45, 100, 50);
  ExpectNear(Transform(viewport, -1, 1, 0.5), {10, 20, 0.5});
  ExpectNear(Transform(viewport, 1, -1, 0.5), {110, 70, 0.5});
  ExpectNear(Transform(viewport, 0, 0, 0), {60, 45, 0});
}

TEST(ModelMathTest, TheViewPutsTheEyeAtTheOriginLookingAlongZ) {
  Matrix4D view{};
  const Vector3D eye{320, 240, -415}, target{320, 240, 0}, up{0, 1, 0};
  ModelMath_Mat4LookAtD(&view, &eye, &target, &up);
  ExpectNear(Transform(view, 320, 240, -415), {0, 0, 0});
  ExpectNear(Transform(view, 320, 240, 0), {0, 0, 415});
  ExpectNear(Transform(view, 330, 250, -415), {10, 10, 0});
}

TEST(ModelMathTest, ThePerspectiveMapsTheDepthRangeOntoZeroToOne) {
  Matrix4D perspective{};
  ASSERT_EQ(ModelMath_Mat4PerspectiveD(&perspective, 1.0471975803375244, 10, 1000, 0.75), 0);
  EXPECT_NEAR(Transform(perspective, 0, 0, 10)[2], 0.0, 1e-12);
  EXPECT_NEAR(Transform(perspective, 0, 0, 1000)[2], 1.0, 1e-12);
  // A point on the upper edge of the 60-degree field lands on y = 1 (as
  // near as 60 degrees held as a float allows).
  const double z = 100;
  EXPECT_NEAR(Transform(perspective, 0, z * 0.57735026918962576, z)[1], 1.0, 1e-6);
  // The width follows the aspect (height / width): x = z tan 30 / 0.75.
  EXPECT_NEAR(Transform(perspective, z * 0.57735026918962576 / 0.75, 0, z)[0], 1.0, 1e-6);
  // Near and far together give no matrix.
  EXPECT_EQ(ModelMath_Mat4PerspectiveD(&perspective, 1.0, 5, 5, 0.75), -1);
}

}  // namespace
}  // namespace model_test
