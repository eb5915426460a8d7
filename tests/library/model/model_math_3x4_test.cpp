// The frame and skinning matrices (three rows of four, column vectors)
// against the same arithmetic written out here, and their conversion to the
// row-vector 4x4 form: a point through either gives the same place.

#include <gtest/gtest.h>

#include <random>

#include "library/core/numeric/RzModelMath.h"
#include "library/model/RzModelMath3x4.h"
#include "library/model/RzModelSystem.h"

namespace model_test {
namespace {

using namespace RuZiv;

TEST(ModelMath3x4Test, RoutinesMatchTheColumnVectorArithmetic) {
  std::mt19937 engine(3412);
  std::uniform_real_distribution<float> value(-3, 3);
  for (int round = 0; round < 200; ++round) {
    Matrix3x4 m{}, other{};
    for (auto& row : m.m)
      for (float& e : row) e = value(engine);
    for (auto& row : other.m)
      for (float& e : row) e = value(engine);
    const Vector3 p{value(engine), value(engine), value(engine)};
    const float s = value(engine);

    Vector3 point{}, direction{};
    ModelMath_Mat3x4TransformPoint(&point, &p, &m);
    ModelMath_Mat3x4TransformDirection(&direction, &p, &m);
    const float gotPoint[3] = {point.x, point.y, point.z};
    const float gotDirection[3] = {direction.x, direction.y, direction.z};
    for (int r = 0; r < 3; ++r) {
      const double linear = static_cast<double>(m.m[r][0]) * p.x + static_cast<double>(m.m[r][1]) * p.y +
                            static_cast<double>(m.m[r][2]) * p.z;
      EXPECT_NEAR(gotPoint[r], linear + m.m[r][3], 1e-5) << r;
      EXPECT_NEAR(gotDirection[r], linear, 1e-5) << r;
    }

    // The 4x4 form moves the point to the same place as a row vector.
    Matrix4 four{};
    ModelMath_Mat3x4ToMat4(&four, &m);
    Vector3 viaFour{};
    ModelMath_Vec3TransformPoint(&viaFour, &p, &four);
    EXPECT_NEAR(viaFour.x, point.x, 1e-5);
    EXPECT_NEAR(viaFour.y, point.y, 1e-5);
    EXPECT_NEAR(viaFour.z, point.z, 1e-5);
    EXPECT_EQ(four.m[3], 0);
    EXPECT_EQ(four.m[7], 0);
    EXPECT_EQ(four.m[11], 0);
    EXPECT_EQ(four.m[15], 1);
    ModelFrame frame{};
    frame.world = m;
    Matrix4 fromFrame{};
    ModelMath_FrameMatrixToMat4(&fromFrame, &frame);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(fromFrame.m[i], four.m[i]);

    Matrix3x4 scaled{};
    ModelMath_Mat3x4Scale(&scaled, &m, s);
    Matrix3x4 blended = other;
    EXPECT_EQ(ModelMath_Mat3x4AddScaled(&blended, &m, s), &blended);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) {
        EXPECT_FLOAT_EQ(scaled.m[r][c], m.m[r][c] * s);
        EXPECT_NEAR(blended.m[r][c], other.m[r][c] + m.m[r][c] * s, 1e-5);
      }
  }
}

TEST(ModelMath3x4Test, ChangeBitsMarkASubtreeOnce) {
  std::uint32_t words[2] = {0, 0};
  const std::uint32_t multi[2] = {0x6, 0x1};
  const ModelChangeMask single{0x30, nullptr, 0};
  const ModelChangeMask wide{0x6, multi, 2};
  Model_SetChangeBits(&single, words);
  EXPECT_EQ(words[0], 0x30u);
  EXPECT_TRUE(Model_IsMarkedChanged(&single, words));
  EXPECT_FALSE(Model_IsMarkedChanged(&wide, words));
  Model_SetChangeBits(&wide, words);
  EXPECT_EQ(words[0], 0x36u);
  EXPECT_EQ(words[1], 0x1u);
  // Held already: nothing more is written.
  words[1] = 0;
  Model_SetChangeBits(&wide, words);
  EXPECT_EQ(words[1], 0u);
}

}  // namespace
}  // namespace model_test
