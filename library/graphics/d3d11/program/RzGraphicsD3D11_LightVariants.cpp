// The numbering of light-kind combinations that the 3D and model shader
// variants are laid out by.

#include <algorithm>

#include "library/graphics/RzGraphicsLightSequences.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ShaderPackage.h"

namespace RuZiv {

D3D11LightVariantMaps g_D3D11LightVariants;

namespace {

// Every non-increasing sequence of `length` kinds below `kinds`, in
// nested-loop order with the first kind outermost; `stored` maps a kind to
// the value kept. Numbers the map (base-4 digits, first kind lowest) and
// lists the kept values per number.
template <int Length, int Count>
void Number(int kinds, const int* stored, std::int16_t* map, int mapSize,
            std::uint8_t (&list)[Count][Length]) {
  std::fill(map, map + mapSize, static_cast<std::int16_t>(-1));
  Graphics_LightSequences_Walk<Length>(kinds, [&](const int (&sequence)[Length], int number) {
    int index = 0;
    for (int i = Length - 1; i >= 0; --i) index = index * 4 + stored[sequence[i]];
    map[index] = static_cast<std::int16_t>(number);
    for (int i = 0; i < Length; ++i) list[number][i] = static_cast<std::uint8_t>(stored[sequence[i]]);
  });
}

}  // namespace

void Graphics_D3D11_LightVariants_Build() {
  static const int kSame[4] = {0, 1, 2, 3};
  static const int kSpotless[3] = {0, 1, 3};
  D3D11LightVariantMaps& maps = g_D3D11LightVariants;
  Number<6>(4, kSame, maps.sixMap, 4096, maps.sixKinds);
  Number<3>(4, kSame, maps.threeMap, 64, maps.threeKinds);
  Number<3>(3, kSpotless, maps.threeNoSpotMap, 64, maps.threeNoSpotKinds);
}

}  // namespace RuZiv
