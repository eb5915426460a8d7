#pragma once
// The layer's own Mersenne Twister.
//
// For now only its seeding, which the window start calls; the generator
// comes with the images subsystem.

#include <cstdint>

namespace RuZiv {

void Mt19937_Seed(std::uint32_t seed);
// The last seed given (0 before any).
std::uint32_t Mt19937_GetSeed();

}  // namespace RuZiv
