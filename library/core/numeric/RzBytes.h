#pragma once
// Byte and word fills, copies and comparison, and the length of a UTF-16
// text: the small memory routines the layer uses in place of the C library.

#include <cstddef>
#include <cstdint>

namespace RuZiv {

// Sets n bytes to the low 8 bits of value.
void Bytes_Fill(void* buffer, int value, std::size_t n);
// Sets n consecutive 32-bit words (the buffer need not be aligned).
void Dwords_Fill(void* buffer, std::uint32_t value, std::size_t n);
// Copies n bytes; the ranges must not overlap.
void Bytes_Copy(void* destination, const void* source, std::size_t n);
// Copies n bytes of ranges that may overlap.
void Bytes_Move(void* destination, const void* source, std::size_t n);
// Compares n bytes as unsigned values: at the first difference -1 when a's
// byte is the greater and 1 when it is the smaller (the reverse of memcmp;
// callers only test for 0); 0 when all are equal or n is 0.
int Bytes_Compare(const void* a, const void* b, std::size_t n);
// 16-bit units before the terminating 0.
int WideLength(const char16_t* text);

}  // namespace RuZiv
