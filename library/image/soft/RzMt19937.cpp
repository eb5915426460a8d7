#include "library/image/soft/RzMt19937.h"

#include <atomic>

namespace RuZiv {
namespace {

std::atomic<std::uint32_t> g_seed{0};

}  // namespace

void Mt19937_Seed(std::uint32_t seed) { g_seed.store(seed); }

std::uint32_t Mt19937_GetSeed() { return g_seed.load(); }

}  // namespace RuZiv
