#pragma once
// The largest block asked of the global operator new since the last reset.
// Linking largest_allocation.cpp replaces operator new for the whole test
// program, so it belongs in a program of its own.

#include <cstddef>

void ResetLargestAllocation();
std::size_t LargestAllocation();
