#pragma once
// Inside the Media Foundation stand-in: the samples the source reader hands
// out, each one buffer of bytes with its time.

#include <vector>

#include "platform/mediafoundation/mfapi.h"

namespace mf {

// A new sample with one reference, or null when out of memory.
IMFSample* MakeSample(std::vector<BYTE> data, LONGLONG time);

}  // namespace mf
