#pragma once
// File contents for the file layer's tests: bytes of every value in no
// order, so that a byte read from the wrong place shows.

#include <cstddef>
#include <random>
#include <string>

namespace file_test {

inline std::string RandomContent(std::size_t size) {
  std::string bytes(size, '\0');
  std::mt19937 random(1234);
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

}  // namespace file_test
