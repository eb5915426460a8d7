#pragma once
// A clock for the movie layer (Movie_SetClock(&movie_test::Now)) that reads
// microseconds the test sets: frames are then chosen by what the test says
// the time is, never by how fast the machine runs.

#include <cstdint>

namespace movie_test {

inline std::uint64_t g_Now = 0;
inline std::uint64_t Now() { return g_Now; }

}  // namespace movie_test
