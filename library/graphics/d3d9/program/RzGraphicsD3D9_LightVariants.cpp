// The numbering of light-kind combinations that the 3D shader variants are
// laid out by: every non-increasing sequence of kinds, counted in the order
// nested loops meet them (the first kind outermost).

#include <algorithm>

#include "library/graphics/RzGraphicsLightSequences.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ShaderCode.h"

namespace RuZiv {

D3D9LightVariantTables g_D3D9LightVariants;

namespace {

// Numbers the sequences of `Length` kinds below `kinds`; the index takes
// the kinds as digits of base `kinds`, the first the highest; `stored`
// maps a kind to the value the record keeps.
template <int Length, int Count>
void Number(int kinds, const int* stored, std::uint16_t* index, int indexSize, std::uint8_t (&records)[Count][Length]) {
  std::fill(index, index + indexSize, std::uint16_t{0});
  Graphics_LightSequences_Walk<Length>(kinds, [&](const int (&sequence)[Length], int number) {
    int at = 0;
    for (int i = 0; i < Length; ++i) at = at * kinds + sequence[i];
    index[at] = static_cast<std::uint16_t>(number);
    for (int i = 0; i < Length; ++i) records[number][i] = static_cast<std::uint8_t>(stored[sequence[i]]);
  });
}

}  // namespace

void Graphics_D3D9_LightVariants_Build() {
  static const int kSame[4] = {0, 1, 2, 3};
  static const int kSpotAsThree[3] = {0, 1, 3};
  D3D9LightVariantTables& t = g_D3D9LightVariants;
  Number<6>(4, kSame, t.six, 4096, t.sixKinds);
  Number<3>(4, kSame, t.three, 64, t.threeKinds);
  Number<3>(3, kSpotAsThree, t.threePixel, 27, t.threePixelKinds);
}

}  // namespace RuZiv
