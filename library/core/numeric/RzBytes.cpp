/*
 * Small memory helpers, thin wrappers over the C library or plain loops; with a count of 0 they
 * touch no memory.
 */
#include "library/core/numeric/RzBytes.h"

#include <cstring>

namespace RuZiv {

void Bytes_Fill(void* buffer, int value, std::size_t n) {
  // The C library wants valid pointers even for 0 bytes; this test lets a null buffer with n 0
  // through.
  if (n != 0) std::memset(buffer, value & 0xFF, n);
}

void Dwords_Fill(void* buffer, std::uint32_t value, std::size_t n) {
  auto* out = static_cast<unsigned char*>(buffer);
  // n counts words, so 3 words fill 12 bytes.
  for (std::size_t i = 0; i < n; ++i) std::memcpy(out + i * 4, &value, 4);
}

void Bytes_Copy(void* destination, const void* source, std::size_t n) {
  if (n != 0) std::memcpy(destination, source, n);
}

void Bytes_Move(void* destination, const void* source, std::size_t n) {
  if (n != 0) std::memmove(destination, source, n);
}

int Bytes_Compare(const void* a, const void* b, std::size_t n) {
  const auto* left = static_cast<const unsigned char*>(a);
  const auto* right = static_cast<const unsigned char*>(b);
  for (std::size_t i = 0; i < n; ++i) {
    if (left[i] != right[i]) return left[i] > right[i] ? -1 : 1;
  }
  return 0;
}

int WideLength(const char16_t* text) {
  int length = 0;
  while (text[length] != 0) ++length;
  return length;
}

}  // namespace RuZiv
