#pragma once
// Data for the archive coders' tests, made as needed rather than kept as
// fixtures.

#include <cstddef>
#include <cstdint>

#include "tests/support/archive/archive_codecs.h"

namespace test_support {

// Deterministic data with repeats at short and long distances (beyond
// 64 KiB from 70,000 bytes on).
inline Bytes MixedData(std::size_t size) {
  Bytes data(size);
  std::uint32_t state = 12345;
  for (std::size_t i = 0; i < size; ++i) {
    state = state * 1103515245u + 12345u;
    const std::uint32_t r = state >> 16;
    if (i > 70000 && r % 5 == 0) {
      data[i] = data[i - 70000];
    } else if (i > 3 && r % 3 == 0) {
      data[i] = data[i - 3];
    } else {
      data[i] = static_cast<std::uint8_t>(r % 40);
    }
  }
  return data;
}

}  // namespace test_support
