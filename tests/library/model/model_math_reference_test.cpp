// The matrix and vector routines against references written here from the
// formulas in double (and long double) precision over random inputs, and
// against hand-worked values. The worst error met per routine is printed,
// so that a loss of precision shows before it breaks a tolerance.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "library/core/numeric/RzModelMath.h"

namespace model_test {
namespace {

using namespace RuZiv;

// Feeds seeded random matrices and vectors to the library routines and measures how far each
// result falls from an independently computed one. RandomSource supplies the inputs,
// ReferenceProduct and ReferenceInverse work out matrix answers in long double, and a WorstError
// per routine keeps the largest difference. The bounds on those differences are checked once,
// after the last round. The overlap tests take another path: they run a routine into a separate
// output and again over its own input, and demand exactly equal results.
constexpr int kRounds = 2000;

// The worst absolute error of one routine, printed when the test ends.
struct WorstError {
  const char* routine;
  double worst = 0;
  void Note(double actual, double expected) { worst = std::max(worst, std::fabs(actual - expected)); }
  // Runs on the early return of a failed ASSERT too, so the errors met up to that point are still
  // printed.
  ~WorstError() { std::printf("worst error %-34s %.3g\n", routine, worst); }
};

struct RandomSource {
  // The fixed seed starts every RandomSource on the same sequence, so a failing round comes back
  // on the next run. Adding or reordering draws in a test changes all inputs after that point.
  std::mt19937 engine{20260107};
  // The range is half open: low can be drawn, high cannot.
  double Next(double low = -4, double high = 4) { return std::uniform_real_distribution<double>(low, high)(engine); }
  Matrix4 NextMatrix() {
    Matrix4 m{};
    for (float& e : m.m) e = static_cast<float>(Next());
    return m;
  }
  Matrix4D NextMatrixD() {
    Matrix4D m{};
    for (double& e : m.m) e = Next();
    return m;
  }
  Vector3 NextVector() {
    // Braces evaluate their items from left to right, so x, y and z take their draws in a fixed
    // order; plain function arguments would not promise that.
    return {static_cast<float>(Next()), static_cast<float>(Next()), static_cast<float>(Next())};
  }
  Vector3D NextVectorD() { return {Next(), Next(), Next()}; }
};

// Reference product of row-major matrices in long double.
template <typename Matrix>
void ReferenceProduct(const Matrix& a, const Matrix& b, long double out[16]) {
  // Entry (r, c) sits at r * 4 + c. For r = 1, c = 2 the sum pairs a.m[4], [5], [6], [7] with
  // b.m[2], [6], [10], [14].
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      long double sum = 0;
      // Widening one factor is enough to make the whole multiplication long double.
      for (int k = 0; k < 4; ++k) sum += static_cast<long double>(a.m[r * 4 + k]) * b.m[k * 4 + c];
      out[r * 4 + c] = sum;
    }
}

// Reference inverse by Gauss-Jordan elimination with partial pivoting, a
// method unlike the routine's cofactors. False for a singular matrix.
template <typename Matrix>
bool ReferenceInverse(const Matrix& in, long double out[16]) {
  // Each row holds the input on the left and the identity on the right; row 2 gets its 1 at column
  // 6. Row steps that turn the left half into the identity turn the right half into the inverse.
  long double a[4][8];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 8; ++c) a[r][c] = c < 4 ? static_cast<long double>(in.m[r * 4 + c]) : (c - 4 == r ? 1 : 0);
  for (int col = 0; col < 4; ++col) {
    int pivot = col;
    // Rows above col already hold their own pivots, so the search starts at col and looks only
    // downwards.
    for (int r = col + 1; r < 4; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    // The pivot is the largest entry left in the column, so a zero here means that all of them are
    // zero and the matrix is singular. The test is exact: a nearly singular matrix goes on and
    // gets large entries. On false, out has not been written.
    if (a[pivot][col] == 0) return false;
    // Swaps all eight entries, the right half included, so the row exchange needs no undoing at
    // the end.
    std::swap(a[pivot], a[col]);
    // Copied first, because the loop below turns a[col][col] itself into 1 partway through the
    // row.
    const long double scale = a[col][col];
    for (long double& e : a[col]) e /= scale;
    // Clears the column above the pivot as well as below it, which makes a back substitution
    // unnecessary.
    for (int r = 0; r < 4; ++r) {
      if (r == col) continue;
      // Copied for the same reason as scale: the subtraction at c == col sets a[r][col] to zero
      // while later columns still need the factor.
      const long double factor = a[r][col];
      for (int c = 0; c < 8; ++c) a[r][c] -= factor * a[col][c];
    }
  }
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out[r * 4 + c] = a[r][c + 4];
  return true;
}

TEST(ModelMathReferenceTest, MatrixRoutinesMatchTheReferenceOverRandomMatrices) {
  RandomSource random;
  WorstError multiply{"ModelMath_Mat4Multiply"}, multiplyD{"ModelMath_Mat4MultiplyD"};
  WorstError inverse{"ModelMath_Mat4Inverse (relative)"}, inverseD{"ModelMath_Mat4InverseD (relative)"};
  WorstError transpose{"ModelMath_Mat4Transpose"}, toDouble{"ModelMath_Mat4FloatToDouble"},
      toFloat{"ModelMath_Mat4DoubleToFloat"};
  for (int round = 0; round < kRounds; ++round) {
    const Matrix4 a = random.NextMatrix(), b = random.NextMatrix();
    const Matrix4D aD = random.NextMatrixD(), bD = random.NextMatrixD();
    // Shared by the products and inverses of a round; each reference call refills it before it is
    // read.
    long double expected[16];

    Matrix4 product{};
    ASSERT_EQ(ModelMath_Mat4Multiply(&product, &a, &b), 0);
    ReferenceProduct(a, b, expected);
    for (int i = 0; i < 16; ++i) multiply.Note(product.m[i], static_cast<double>(expected[i]));
    Matrix4D productD{};
    ASSERT_EQ(ModelMath_Mat4MultiplyD(&productD, &aD, &bD), 0);
    ReferenceProduct(aD, bD, expected);
    for (int i = 0; i < 16; ++i) multiplyD.Note(productD.m[i], static_cast<double>(expected[i]));

    // Inverses: relative to the size of the inverse, since a nearly
    // singular random matrix has large entries.
    Matrix4 inv{};
    // Both sides must accept the matrix. The order matters too, since expected still holds a
    // product until ReferenceInverse has succeeded.
    if (ModelMath_Mat4Inverse(&inv, &a) == 0 && ReferenceInverse(a, expected)) {
      // Starting at 1 leaves the errors of small inverses absolute and scales only the large ones.
      // With a largest entry of 50, an error of 0.01 counts as 0.0002.
      long double largest = 1;
      for (long double e : expected) largest = std::max(largest, std::fabs(e));
      for (int i = 0; i < 16; ++i) inverse.Note(inv.m[i] / static_cast<double>(largest), static_cast<double>(expected[i] / largest));
    }
    Matrix4D invD{};
    if (ModelMath_Mat4InverseD(&invD, &aD) == 0 && ReferenceInverse(aD, expected)) {
      long double largest = 1;
      for (long double e : expected) largest = std::max(largest, std::fabs(e));
      for (int i = 0; i < 16; ++i) inverseD.Note(invD.m[i] / static_cast<double>(largest), static_cast<double>(expected[i] / largest));
    }

    Matrix4 transposed{};
    ModelMath_Mat4Transpose(&transposed, &a);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) transpose.Note(transposed.m[r * 4 + c], a.m[c * 4 + r]);
    Matrix4D widened{};
    ModelMath_Mat4FloatToDouble(&widened, &a);
    for (int i = 0; i < 16; ++i) toDouble.Note(widened.m[i], static_cast<double>(a.m[i]));
    Matrix4 narrowed{};
    ModelMath_Mat4DoubleToFloat(&narrowed, &aD);
    // Rounding to nearest: within half a float step of the double.
    for (int i = 0; i < 16; ++i) {
      // The gap from the rounded value to the next float away from zero. Between 2 and 4 floats
      // lie about 2.4e-7 apart, so an error up to about 1.2e-7 is allowed there.
      const double step = std::nextafter(std::fabs(static_cast<float>(aD.m[i])), INFINITY) -
                          std::fabs(static_cast<float>(aD.m[i]));
      EXPECT_LE(std::fabs(narrowed.m[i] - aD.m[i]), step / 2) << i;
      toFloat.Note(narrowed.m[i], aD.m[i]);
    }
  }
  // Four terms of at most 16 keep an entry within 64, where neighbouring floats are up to about
  // 3.8e-6 apart, so this bound leaves room for only a few rounding steps.
  EXPECT_LT(multiply.worst, 1e-5);
  EXPECT_LT(multiplyD.worst, 1e-13);
  EXPECT_LT(inverse.worst, 1e-3);
  EXPECT_LT(inverseD.worst, 1e-10);
  // Moving entries and widening float to double are both exact, so no error at all is accepted.
  // The narrowing has no bound here because each entry was checked in the loop.
  EXPECT_EQ(transpose.worst, 0);
  EXPECT_EQ(toDouble.worst, 0);
}

TEST(ModelMathReferenceTest, InverseTimesMatrixIsTheIdentityAndOutMayBeTheInput) {
  RandomSource random;
  int inverted = 0;
  for (int round = 0; round < kRounds; ++round) {
    // Diagonally heavy, so the float inverse is well conditioned.
    Matrix4 m = random.NextMatrix();
    // Indices 0, 5, 10 and 15 are the diagonal; its entries move from the range -4 to 4 up to 8 to
    // 16.
    for (int i = 0; i < 4; ++i) m.m[i * 5] += 12;
    Matrix4 inverse{};
    ASSERT_EQ(ModelMath_Mat4Inverse(&inverse, &m), 0);
    Matrix4 product{};
    // The float check puts the inverse on the left, the double check below puts it on the right,
    // so both orders are covered.
    ModelMath_Mat4Multiply(&product, &inverse, &m);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(product.m[i], i % 5 == 0 ? 1.0f : 0.0f, 1e-5f) << i;
    // In place gives the same.
    Matrix4 inPlace = m;
    ASSERT_EQ(ModelMath_Mat4Inverse(&inPlace, &inPlace), 0);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(inPlace.m[i], inverse.m[i]) << i;

    const Matrix4D mD = random.NextMatrixD();
    Matrix4D inverseD{};
    // These matrices get no heavier diagonal, so one with a determinant near zero may be refused;
    // it is passed over, not failed.
    if (ModelMath_Mat4InverseD(&inverseD, &mD) != 0) continue;
    ++inverted;
    Matrix4D productD{};
    ModelMath_Mat4MultiplyD(&productD, &mD, &inverseD);
    double largest = 1;
    for (double e : inverseD.m) largest = std::max(largest, std::fabs(e));
    // The allowance grows with the inverse: with a largest entry of 100 it is 1e-10.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(productD.m[i], i % 5 == 0 ? 1.0 : 0.0, 1e-12 * largest) << i;
  }
  // At least 1801 of the 2000 must have been inverted, or the skipping above could leave the
  // double check almost empty.
  EXPECT_GT(inverted, kRounds * 9 / 10);
}

TEST(ModelMathReferenceTest, ProductsAndTransposeMayWriteOverTheirInputs) {
  RandomSource random;
  const Matrix4 a = random.NextMatrix(), b = random.NextMatrix();
  Matrix4 separate{};
  ModelMath_Mat4Multiply(&separate, &a, &b);
  Matrix4 overA = a, overB = b;
  // Left and right operands are overwritten in turn, since they fail differently: an early store
  // to overA damages the row still being read, one to overB a column.
  ModelMath_Mat4Multiply(&overA, &overA, &b);
  ModelMath_Mat4Multiply(&overB, &a, &overB);
  Matrix4 transposed = a;
  ModelMath_Mat4Transpose(&transposed, &transposed);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(overA.m[i], separate.m[i]) << i;
    EXPECT_EQ(overB.m[i], separate.m[i]) << i;
    // Entry 6, row 1 column 2, must come from a.m[9], row 2 column 1.
    EXPECT_EQ(transposed.m[i], a.m[(i % 4) * 4 + i / 4]) << i;
  }
  // A null out stores nothing and still succeeds.
  EXPECT_EQ(ModelMath_Mat4Multiply(nullptr, &a, &b), 0);
  const Matrix4D aD = random.NextMatrixD(), bD = random.NextMatrixD();
  EXPECT_EQ(ModelMath_Mat4MultiplyD(nullptr, &aD, &bD), 0);
}


TEST(ModelMathReferenceTest, VectorRoutinesMatchTheReferenceOverRandomVectors) {
  RandomSource random;
  WorstError dot{"ModelMath_Vec3Dot"}, length{"ModelMath_Vec3Length"}, normalize{"ModelMath_Vec3Normalize"};
  WorstError point{"ModelMath_Vec3TransformPoint"}, direction{"ModelMath_Vec3TransformDirection"};
  WorstError vec4{"ModelMath_Vec4TransformD"}, cross{"ModelMath_Vec3CrossD"}, sub{"ModelMath_Vec3SubD"};
  WorstError normalizeD{"ModelMath_Vec3NormalizeD"}, plane{"ModelMath_PlaneFromPointNormalD"};
  for (int round = 0; round < kRounds; ++round) {
    const Vector3 a = random.NextVector(), b = random.NextVector();
    const Matrix4 m = random.NextMatrix();
    // Widened to double so that the reference sums below are not themselves rounded to float.
    const double ax = a.x, ay = a.y, az = a.z;
    dot.Note(ModelMath_Vec3Dot(&a, &b), ax * b.x + ay * b.y + az * b.z);
    const double len = std::sqrt(ax * ax + ay * ay + az * az);
    length.Note(ModelMath_Vec3Length(a), len);
    const Vector3 unit = ModelMath_Vec3Normalize(a);
    normalize.Note(unit.x, ax / len);
    normalize.Note(unit.y, ay / len);
    normalize.Note(unit.z, az / len);
    Vector3 transformed{};
    ModelMath_Vec3TransformPoint(&transformed, &a, &m);
    Vector3 turned{};
    ModelMath_Vec3TransformDirection(&turned, &a, &m);
    const float got[2][3] = {{transformed.x, transformed.y, transformed.z}, {turned.x, turned.y, turned.z}};
    for (int c = 0; c < 3; ++c) {
      // With row vectors, result component c reads column c: m[c], m[4 + c], m[8 + c]. The
      // translation at m[12 + c] is added for the point alone.
      const double linear = ax * m.m[c] + ay * m.m[4 + c] + az * m.m[8 + c];
      point.Note(got[0][c], linear + m.m[12 + c]);
      direction.Note(got[1][c], linear);
    }

    const Vector3D p = random.NextVectorD(), q = random.NextVectorD();
    const double w = random.Next();
    const Matrix4D mD = random.NextMatrixD();
    Vector3D xyz{};
    double outW = 0;
    ModelMath_Vec4TransformD(&xyz, &outW, &p, w, &mD);
    const double in[4] = {p.x, p.y, p.z, w};
    const double out[4] = {xyz.x, xyz.y, xyz.z, outW};
    for (int c = 0; c < 4; ++c) {
      long double sum = 0;
      for (int r = 0; r < 4; ++r) sum += static_cast<long double>(in[r]) * mD.m[r * 4 + c];
      vec4.Note(out[c], static_cast<double>(sum));
    }
    Vector3D crossed{};
    ModelMath_Vec3CrossD(&crossed, &p, &q);
    // Perpendicular to both, as long as |p| |q| sin.
    cross.Note(crossed.x * p.x + crossed.y * p.y + crossed.z * p.z, 0);
    cross.Note(crossed.x * q.x + crossed.y * q.y + crossed.z * q.z, 0);
    const double pq = p.x * q.x + p.y * q.y + p.z * q.z;
    const double pp = p.x * p.x + p.y * p.y + p.z * p.z, qq = q.x * q.x + q.y * q.y + q.z * q.z;
    // Lagrange's identity gives the squared length without computing a cross product here. These
    // checks would also accept the opposite vector, so they do not settle the sign.
    cross.Note(crossed.x * crossed.x + crossed.y * crossed.y + crossed.z * crossed.z, pp * qq - pq * pq);
    Vector3D difference{};
    ModelMath_Vec3SubD(&difference, &p, &q);
    sub.Note(difference.x, p.x - q.x);
    sub.Note(difference.y, p.y - q.y);
    sub.Note(difference.z, p.z - q.z);
    Vector3D unitD{};
    ModelMath_Vec3NormalizeD(&unitD, &p);
    normalizeD.Note(unitD.x * unitD.x + unitD.y * unitD.y + unitD.z * unitD.z, 1);
    // Unit length alone says nothing of direction; scaling x back by the length of p ties the
    // result to p, sign included.
    normalizeD.Note(unitD.x * std::sqrt(pp), p.x);
    PlaneD planeOut{};
    ASSERT_EQ(ModelMath_PlaneFromPointNormalD(&planeOut, &p, &q), &planeOut);
    // The point lies on the plane, and the normal is the unit of q.
    plane.Note(planeOut.a * p.x + planeOut.b * p.y + planeOut.c * p.z + planeOut.d, 0);
    plane.Note(planeOut.a * std::sqrt(qq), q.x);
  }
  EXPECT_LT(dot.worst, 1e-5);
  EXPECT_LT(length.worst, 1e-5);
  EXPECT_LT(normalize.worst, 1e-6);
  EXPECT_LT(point.worst, 1e-5);
  EXPECT_LT(direction.worst, 1e-5);
  EXPECT_LT(vec4.worst, 1e-13);
  EXPECT_LT(cross.worst, 1e-12);
  // A single subtraction rounds the same way on both sides, so the results must be equal.
  EXPECT_EQ(sub.worst, 0);
  EXPECT_LT(normalizeD.worst, 1e-14);
  EXPECT_LT(plane.worst, 1e-14);
}

TEST(ModelMathReferenceTest, VectorRoutinesMayWriteOverTheirInput) {
  RandomSource random;
  const Vector3 v = random.NextVector();
  const Matrix4 m = random.NextMatrix();
  // One loop body serves both routines because they share a signature. A result stored in x before
  // y and z are computed would show up as a difference there.
  for (auto transform : {&ModelMath_Vec3TransformPoint, &ModelMath_Vec3TransformDirection}) {
    Vector3 separate{};
    transform(&separate, &v, &m);
    Vector3 inPlace = v;
    transform(&inPlace, &inPlace, &m);
    EXPECT_EQ(inPlace.x, separate.x);
    EXPECT_EQ(inPlace.y, separate.y);
    EXPECT_EQ(inPlace.z, separate.z);
  }
  const Vector3D a = random.NextVectorD(), b = random.NextVectorD();
  const Matrix4D mD = random.NextMatrixD();
  Vector3D separate{}, inPlace = a;
  ModelMath_Vec3CrossD(&separate, &a, &b);
  ModelMath_Vec3CrossD(&inPlace, &inPlace, &b);
  EXPECT_EQ(inPlace.x, separate.x);
  EXPECT_EQ(inPlace.y, separate.y);
  EXPECT_EQ(inPlace.z, separate.z);
  double w = 0, wInPlace = 0;
  // inPlace holds the cross product by now and must become a again before the next comparison.
  inPlace = a;
  ModelMath_Vec4TransformD(&separate, &w, &a, 0.5, &mD);
  ModelMath_Vec4TransformD(&inPlace, &wInPlace, &inPlace, 0.5, &mD);
  EXPECT_EQ(inPlace.x, separate.x);
  EXPECT_EQ(inPlace.z, separate.z);
  EXPECT_EQ(wInPlace, w);
}

}  // namespace
}  // namespace model_test
