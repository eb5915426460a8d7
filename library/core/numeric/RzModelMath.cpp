// The 4x4 matrix arithmetic: identity, precision conversion, product,
// transpose and inverse, one body for floats and doubles.
#include "library/core/numeric/RzModelMath.h"

namespace RuZiv {

namespace {

template <typename Matrix>
auto& At(Matrix& m, int row, int column) {
  return m.m[row * 4 + column];
}

template <typename Matrix>
int SetIdentity(Matrix* out) {
  *out = Matrix{};
  for (int i = 0; i < 4; ++i) out->m[i * 5] = 1;
  return 0;
}

// Built in a temporary first, so out may be a or b.
template <typename Matrix>
int Multiply(Matrix* out, const Matrix* a, const Matrix* b) {
  Matrix product{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      At(product, r, c) = At(*a, r, 0) * At(*b, 0, c) + At(*a, r, 1) * At(*b, 1, c) + At(*a, r, 2) * At(*b, 2, c) +
                          At(*a, r, 3) * At(*b, 3, c);
  if (out != nullptr) *out = product;
  return 0;
}

// The determinant of the 3x3 matrix left when `row` and `column` are struck.
template <typename Matrix>
auto Minor(const Matrix& m, int row, int column) {
  int rows[3];
  int columns[3];
  for (int i = 0, r = 0, c = 0; i < 4; ++i) {
    if (i != row) rows[r++] = i;
    if (i != column) columns[c++] = i;
  }
  const auto e = [&](int r, int c) { return At(m, rows[r], columns[c]); };
  return e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1)) - e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0)) +
         e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0));
}

double Determinant(const Matrix4D& m) {
  double determinant = 0;
  for (int c = 0; c < 4; ++c) determinant += ((c % 2) == 0 ? 1 : -1) * At(m, 0, c) * Minor(m, 0, c);
  return determinant;
}

// The adjugate over the determinant, worked in doubles. `Element` is the
// precision the determinant is held in for the singularity test (and the
// division): a float matrix rounds it to a float and compares it with 1e-7
// as a float.
template <typename Element, typename Matrix>
int Invert(Matrix* out, const Matrix* in) {
  Matrix4D source{};
  for (int i = 0; i < 16; ++i) source.m[i] = in->m[i];
  const Element determinant = static_cast<Element>(Determinant(source));
  constexpr auto kSingular = static_cast<Element>(1e-7);
  if (determinant > -kSingular && determinant < kSingular) return -1;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      At(*out, r, c) = static_cast<Element>((((r + c) % 2) == 0 ? 1 : -1) * Minor(source, c, r) / determinant);
  return 0;
}

}  // namespace

int ModelMath_Mat4Identity(Matrix4* out) { return SetIdentity(out); }

int ModelMath_Mat4IdentityD(Matrix4D* out) { return SetIdentity(out); }

int ModelMath_Mat4FloatToDouble(Matrix4D* out, const Matrix4* in) {
  for (int i = 0; i < 16; ++i) out->m[i] = in->m[i];
  return 0;
}

int ModelMath_Mat4DoubleToFloat(Matrix4* out, const Matrix4D* in) {
  for (int i = 0; i < 16; ++i) out->m[i] = static_cast<float>(in->m[i]);
  return 0;
}

int ModelMath_Mat4Multiply(Matrix4* out, const Matrix4* a, const Matrix4* b) { return Multiply(out, a, b); }

int ModelMath_Mat4MultiplyD(Matrix4D* out, const Matrix4D* a, const Matrix4D* b) { return Multiply(out, a, b); }

int ModelMath_Mat4Transpose(Matrix4* out, const Matrix4* in) {
  const Matrix4 source = *in;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) At(*out, r, c) = At(source, c, r);
  return 0;
}

int ModelMath_Mat4Inverse(Matrix4* out, const Matrix4* in) { return Invert<float>(out, in); }

int ModelMath_Mat4InverseD(Matrix4D* out, const Matrix4D* in) { return Invert<double>(out, in); }

}  // namespace RuZiv
