// The matrix and vector routines on hand-worked cases: the limits at which
// they refuse, the default aspect from the remembered screen size, and
// whole matrices worked out on paper.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "library/core/numeric/RzModelMath.h"

namespace model_test {
namespace {

using namespace RuZiv;

// Restores the remembered screen size (none) after each test.
class ModelMathWorkedValues : public ::testing::Test {
 protected:
  // The size is kept outside the fixture, so one left behind would change the default aspect seen
  // by a later test.
  void TearDown() override { Model_SetScreenSize(0, 0); }
};

// Gives the output a recognisable content, so that a refused call can be shown to have written
// nothing.
Matrix4D Filled(double value) {
  Matrix4D m{};
  for (double& e : m.m) e = value;
  return m;
}

// Takes the entries row by row, sixteen for a whole matrix; a shorter list checks only the leading
// ones. A tolerance of 0 asks for exact equality.
void ExpectRows(const Matrix4D& m, std::initializer_list<double> rows, double tolerance = 1e-12) {
  int i = 0;
  for (double expected : rows) {
    EXPECT_NEAR(m.m[i], expected, tolerance) << "row " << i / 4 << " column " << i % 4;
    ++i;
  }
}

TEST_F(ModelMathWorkedValues, PerspectiveTakesItsDefaultAspectFromTheRememberedScreen) {
  const double angle = 1.0;
  // The cotangent of the half angle, about 1.83 here, is the vertical scale; the horizontal one is
  // that times the aspect.
  const double cot = std::cos(angle / 2) / std::sin(angle / 2);
  struct Case {
    int width, height;
    double aspect, expected00;
  } cases[] = {
      {800, 600, -1, 0.75 * cot},  // height / width of the screen
      {640, 480 * 2, -1, 1.5 * cot},
      {0, 600, -1, 0.75 * cot},  // no width known: 0.75
      {800, 0, -1, 0.75 * cot},
      {800, 600, 0, 0},  // 0 stays 0
      {800, 600, 0.5, 0.5 * cot},
  };
  for (const Case& c : cases) {
    // Must come before the projection call, which reads the remembered size when the aspect is -1.
    // The call hands back the width it was given.
    EXPECT_EQ(Model_SetScreenSize(c.width, c.height), c.width);
    Matrix4D m{};
    ASSERT_EQ(ModelMath_Mat4PerspectiveD(&m, angle, 1, 101, c.aspect), 0);
    EXPECT_NEAR(m.m[0], c.expected00, 1e-12) << c.width << "x" << c.height << " aspect " << c.aspect;
    // m.m[0] was checked just above and is passed as its own expectation, leaving the other
    // fifteen to test. With near 1 and far 101, the depth entries are far / (far - near) = 1.01
    // and -near * far / (far - near) = -1.01.
    ExpectRows(m, {m.m[0], 0, 0, 0, 0, cot, 0, 0, 0, 0, 101.0 / 100, 1, 0, 0, -101.0 / 100, 0});
  }
}

TEST_F(ModelMathWorkedValues, ProjectionsRefuseOnlyAtTheirLimitsAndLeaveOutAlone) {
  Matrix4D out = Filled(7);
  EXPECT_EQ(ModelMath_Mat4PerspectiveD(&out, 1.0, 5, 5.00005, 0.75), -1);
  EXPECT_EQ(ModelMath_Mat4PerspectiveD(&out, 0.0001, 5, 100, 0.75), -1);  // sine of the half angle 0.00005
  EXPECT_EQ(ModelMath_Mat4OrthographicD(&out, 480, 5, 5.00005, 0.75), -1);
  // Checked once for all three refusals: a write by any of them would have replaced a 7.
  ExpectRows(out, {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}, 0);
  // Only absolute values are tested: far below near is accepted.
  EXPECT_EQ(ModelMath_Mat4PerspectiveD(&out, 1.0, 5, 1, 0.75), 0);
  // far / (far - near) gives -0.25, and the entry below it gives 1.25.
  EXPECT_NEAR(out.m[10], 1.0 / (1 - 5), 1e-15);
  EXPECT_NEAR(out.m[14], -5.0 / (1 - 5), 1e-15);
  // The half angle's sine is about 0.000105 and passes, so the limit lies between that and the
  // 0.00005 refused above.
  EXPECT_EQ(ModelMath_Mat4PerspectiveD(&out, 0.00021, 5, 100, 0.75), 0);
}

TEST_F(ModelMathWorkedValues, OrthographicViewportAndLookAtMatchTheHandWorkedMatrices) {
  // The orthographic call passes -1 as aspect, so its width comes from this size: 480 / 0.75 =
  // 640.
  Model_SetScreenSize(640, 480);
  Matrix4D m{};
  ASSERT_EQ(ModelMath_Mat4OrthographicD(&m, 480, 0, 1000, -1), 0);
  ExpectRows(m, {2.0 / 640, 0, 0, 0, 0, 2.0 / 480, 0, 0, 0, 0, 0.001, 0, 0, 0, 0, 1});

  ASSERT_EQ(ModelMath_Mat4ViewportD(&m, 320, 240, 640, 480), 0);
  // Half the width and height scale, and the last row moves to the centre. The height is negated
  // because pixel rows grow downwards: device y = 1 lands on 0, y = -1 on 480.
  ExpectRows(m, {320, 0, 0, 0, 0, -240, 0, 0, 0, 0, 1, 0, 320, 240, 0, 1}, 0);

  const Vector3D eye{1, 2, 3}, target{4, 6, 3}, up{0, 1, 0};
  ASSERT_EQ(ModelMath_Mat4LookAtD(&m, &eye, &target, &up), 0);
  // The columns are the camera axes. Forward is (3, 4, 0) / 5 = (0.6, 0.8, 0), right is up x
  // forward made unit, (0, 0, -1), and the true up is (-0.8, 0.6, 0). The last row is minus the
  // eye's dot product with each: 3, -0.4, -2.2.
  ExpectRows(m, {0, -0.8, 0.6, 0, 0, 0.6, 0.8, 0, -1, 0, 0, 0, 3, -0.4, -2.2, 1});
}

TEST_F(ModelMathWorkedValues, InverseRefusesDeterminantsStrictlyInsideTheBound) {
  // The determinant is first * rest * rest * rest, for example -0.1 * 0.001 = -1e-4.
  const auto diagonal = [](double first, double rest) {
    Matrix4D m{};
    m.m[0] = first;
    m.m[5] = m.m[10] = m.m[15] = rest;
    return m;
  };
  Matrix4D proportional{};
  ModelMath_Mat4IdentityD(&proportional);
  // Row 1 is built from row 0 before row 0 changes: (3, 3, 6, 9), then (1, 1, 2, 3). With the
  // loops exchanged, the offsets would enter row 1 twice and the rows would no longer be
  // proportional.
  for (int c = 0; c < 4; ++c) proportional.m[4 + c] = 3 * (proportional.m[c] + c);
  for (int c = 0; c < 4; ++c) proportional.m[c] += c;
  struct Case {
    const char* name;
    Matrix4D m;
    int result;
  } cases[] = {
      {"determinant 1e-8", diagonal(0.01, 0.01), -1},
      {"determinant -1e-4", diagonal(-0.1, 0.1), 0},
      {"two proportional rows", proportional, -1},
  };
  for (const Case& c : cases) {
    Matrix4D out = Filled(7);
    EXPECT_EQ(ModelMath_Mat4InverseD(&out, &c.m), c.result) << c.name;
    if (c.result == -1) {
      ExpectRows(out, {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}, 0);
    } else {
      // Written for the single accepted case, the inverse of diag(-0.1, 0.1, 0.1, 0.1); another
      // accepted case would need its own expected rows.
      ExpectRows(out, {-10, 0, 0, 0, 0, 10, 0, 0, 0, 0, 10, 0, 0, 0, 0, 10});
    }
    // The float form agrees.
    Matrix4 single{};
    ModelMath_Mat4DoubleToFloat(&single, &c.m);
    Matrix4 singleOut{};
    singleOut.m[3] = 7;
    EXPECT_EQ(ModelMath_Mat4Inverse(&singleOut, &single), c.result) << c.name;
    if (c.result == -1) {
      EXPECT_EQ(singleOut.m[3], 7);
    }
  }
}

TEST_F(ModelMathWorkedValues, FloatInverseTestsTheDeterminantAsAFloat) {
  // diag(a, 1, 1, 1) has determinant a. The first float at or above 1e-7
  // passes; the float just below the float 1e-7 is refused.
  const float bound = 1e-7f;
  // Both signs are tried, since the bound applies to the absolute value. The bound itself is
  // accepted, and one float step towards zero is refused.
  for (const auto& [determinant, result] : {std::pair{bound, 0}, std::pair{std::nextafter(bound, 0.0f), -1},
                                            std::pair{-bound, 0}, std::pair{-std::nextafter(bound, 0.0f), -1}}) {
    Matrix4 m{};
    ModelMath_Mat4Identity(&m);
    m.m[0] = determinant;
    Matrix4 out{};
    EXPECT_EQ(ModelMath_Mat4Inverse(&out, &m), result) << determinant;
    if (result == 0) {
      EXPECT_FLOAT_EQ(out.m[0], 1 / determinant);
    }
  }
}

TEST_F(ModelMathWorkedValues, VectorsAndPlanesOnWorkedValues) {
  PlaneD plane{};
  const Vector3D point{1, 2, 3}, normal{0, 3, 4}, tiny{1e-5, 1e-5, 1e-5};
  // The normal has length 5, so it becomes (0, 0.6, 0.8), and d is -(0.6 * 2 + 0.8 * 3) = -3.6.
  ModelMath_PlaneFromPointNormalD(&plane, &point, &normal);
  EXPECT_NEAR(plane.a, 0, 1e-15);
  EXPECT_NEAR(plane.b, 0.6, 1e-15);
  EXPECT_NEAR(plane.c, 0.8, 1e-15);
  EXPECT_NEAR(plane.d, -3.6, 1e-15);
  ModelMath_PlaneFromPointNormalD(&plane, &point, &tiny);
  // A normal too short to scale gives -1 in all four fields, d included.
  EXPECT_EQ(plane.a, -1);
  EXPECT_EQ(plane.b, -1);
  EXPECT_EQ(plane.c, -1);
  EXPECT_EQ(plane.d, -1);

  // The squared length is 2e-8, and each component of the refusal is -1.
  const Vector3 refused = ModelMath_Vec3Normalize({0.0001f, 0, 0.0001f});
  EXPECT_EQ(refused.x, -1);
  EXPECT_EQ(refused.y, -1);
  EXPECT_EQ(refused.z, -1);
  EXPECT_EQ(ModelMath_Vec3Length({0.0003f, 0, 0}), 0);  // 9e-8 is below 1e-7
  EXPECT_EQ(ModelMath_Vec3Length({3, 0, 4}), 5);
  const Vector3 unit = ModelMath_Vec3Normalize({3, 0, 4});
  EXPECT_FLOAT_EQ(unit.x, 0.6f);
  EXPECT_FLOAT_EQ(unit.z, 0.8f);

  Vector3D crossed{};
  const Vector3D x{1, 0, 0}, y{0, 1, 0};
  // Fixes the handedness: x cross y is +z.
  ModelMath_Vec3CrossD(&crossed, &x, &y);
  EXPECT_EQ(crossed.x, 0);
  EXPECT_EQ(crossed.y, 0);
  EXPECT_EQ(crossed.z, 1);

  // A point takes the translation row, a direction does not; neither
  // divides by w.
  Matrix4 m{};
  ModelMath_Mat4Identity(&m);
  // The entries at 3 and 15 would make w equal 1 * 5 + 2 = 7, so a division by w would show in the
  // results below.
  m.m[12] = 10, m.m[13] = 20, m.m[14] = 30, m.m[15] = 2, m.m[3] = 5;
  Vector3 moved{};
  const Vector3 v{1, 2, 3};
  ModelMath_Vec3TransformPoint(&moved, &v, &m);
  EXPECT_EQ(moved.x, 11);
  EXPECT_EQ(moved.y, 22);
  EXPECT_EQ(moved.z, 33);
  ModelMath_Vec3TransformDirection(&moved, &v, &m);
  EXPECT_EQ(moved.x, 1);
  EXPECT_EQ(moved.z, 3);
  Matrix4D mD{};
  ModelMath_Mat4FloatToDouble(&mD, &m);
  Vector3D out{};
  double w = 0;
  const Vector3D vD{1, 2, 3};
  // An input w of 2 counts the translation twice: x = 1 + 2 * 10 = 21, z = 3 + 2 * 30 = 63.
  ModelMath_Vec4TransformD(&out, &w, &vD, 2, &mD);
  EXPECT_EQ(out.x, 21);
  EXPECT_EQ(out.z, 63);
  EXPECT_EQ(w, 5 + 2 * 2);
}

}  // namespace
}  // namespace model_test
