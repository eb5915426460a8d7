#pragma once
// Packing a load's parameters into its job. Each Put takes the parameter
// area, an offset that it advances, and the value; with a null area it only
// advances the offset, so a caller first measures with a null area,
// allocates the job, then writes the same sequence. The Gets read the
// values back in the same order.
//
// A block or a text carries its own 16-bit length, so it holds at most
// 65,533 bytes. Every record takes an even number of bytes (a block of odd
// length is followed by one unused byte), so texts read back in place are
// aligned for char16_t.

#include <cstdint>

namespace RuZiv {

void AsyncParams_PutInt(unsigned char* area, int* offset, std::int32_t value);
// Low half first.
void AsyncParams_PutInt64(unsigned char* area, int* offset, std::int64_t value);
// A 16-bit field n + 2, then the n bytes.
void AsyncParams_PutBytes(unsigned char* area, int* offset, const void* data, int n);
// A 16-bit field (bytes of the text with its terminator) + 2, then those
// bytes; a null text writes only the field, with the value 2.
void AsyncParams_PutWideText(unsigned char* area, int* offset, const char16_t* text);

std::int32_t AsyncParams_GetInt(const unsigned char* area, int* offset);
std::int64_t AsyncParams_GetInt64(const unsigned char* area, int* offset);
// The bytes in place; their count, when wanted, through `size`.
const unsigned char* AsyncParams_GetBytes(const unsigned char* area, int* offset, int* size = nullptr);
// The text in place, or null when it was put as null.
const char16_t* AsyncParams_GetWideText(const unsigned char* area, int* offset);

}  // namespace RuZiv
