#pragma once
// What the movie operations share: the handle check and the movie clock.

#include <cstdint>

#include "library/movie/RzMovie.h"

namespace RuZiv {

// The record of a valid movie handle, after its pending open (if any) has
// ended; null for an invalid handle or an open that failed meanwhile.
MovieHandleData* Movie_Lookup(ObjectHandle movie);
// The clock movies run on, in microseconds.
std::uint64_t Movie_Now();

}  // namespace RuZiv
