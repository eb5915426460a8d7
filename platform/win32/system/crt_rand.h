#pragma once
// The C run time's random numbers as the Windows run time makes them. Stored
// game data is scrambled with this sequence, so it must match exactly:
// state = state * 214013 + 2531011, result (state >> 16) & 0x7FFF.
// Each thread has its own state, starting at 1, as on Windows.
// (glibc's rand is a different generator and must not be used for this.)

namespace win32 {

// The largest value rand returns (the C header's RAND_MAX is glibc's, not this).
inline constexpr int CRT_RAND_MAX = 0x7FFF;

void srand(unsigned int seed);
int rand();

}  // namespace win32
