/*
 * Flattens a load's parameters into one byte area and reads them back, the caller's offset being
 * the only state carried between calls. Integers are copied bare, while blocks and texts share one
 * record form. No types or bounds are stored or checked, so a read out of step misreads what
 * follows.
 */
#include "library/core/threads/RzASyncParams.h"

#include <cstring>

namespace RuZiv {
namespace {

// A record's whole size: its length field's value, rounded up to even.
int RecordSize(int field) { return (field + 1) & ~1; }

void PutRecord(unsigned char* area, int* offset, const void* data, int n) {
  const std::uint16_t field = static_cast<std::uint16_t>(n + 2);
  if (area != nullptr) {
    std::memcpy(area + *offset, &field, 2);
    // A null text arrives with n = 0, and memcpy must not be given a null source.
    if (n > 0) std::memcpy(area + *offset + 2, data, static_cast<std::size_t>(n));
  }
  *offset += RecordSize(n + 2);
}

int GetField(const unsigned char* area, int offset) {
  std::uint16_t field;
  std::memcpy(&field, area + offset, 2);
  return field;
}

}  // namespace

void AsyncParams_PutInt(unsigned char* area, int* offset, std::int32_t value) {
  // After a record the offset may be even but no multiple of 4, hence the byte copy.
  if (area != nullptr) std::memcpy(area + *offset, &value, 4);
  *offset += 4;
}

void AsyncParams_PutInt64(unsigned char* area, int* offset, std::int64_t value) {
  AsyncParams_PutInt(area, offset, static_cast<std::int32_t>(value & 0xFFFFFFFF));
  AsyncParams_PutInt(area, offset, static_cast<std::int32_t>(static_cast<std::uint64_t>(value) >> 32));
}

void AsyncParams_PutBytes(unsigned char* area, int* offset, const void* data, int n) {
  PutRecord(area, offset, data, n);
}

void AsyncParams_PutWideText(unsigned char* area, int* offset, const char16_t* text) {
  int bytes = 0;
  if (text != nullptr) {
    while (text[bytes / 2] != 0) bytes += 2;
    // Counting the terminator gives an empty text the field 4, distinct from null's 2.
    bytes += 2;
  }
  PutRecord(area, offset, text, bytes);
}

std::int32_t AsyncParams_GetInt(const unsigned char* area, int* offset) {
  std::int32_t value;
  std::memcpy(&value, area + *offset, 4);
  *offset += 4;
  return value;
}

std::int64_t AsyncParams_GetInt64(const unsigned char* area, int* offset) {
  // Unsigned, so that a low half with its top bit set does not overwrite the high half with ones.
  const std::uint32_t low = static_cast<std::uint32_t>(AsyncParams_GetInt(area, offset));
  const std::uint32_t high = static_cast<std::uint32_t>(AsyncParams_GetInt(area, offset));
  return static_cast<std::int64_t>((std::uint64_t{high} << 32) | low);
}

const unsigned char* AsyncParams_GetBytes(const unsigned char* area, int* offset, int* size) {
  const int field = GetField(area, *offset);
  const unsigned char* bytes = area + *offset + 2;
  // The padding is left out: a field of 5 reports 3 bytes, while the offset moves 6.
  if (size != nullptr) *size = field - 2;
  *offset += RecordSize(field);
  return bytes;
}

const char16_t* AsyncParams_GetWideText(const unsigned char* area, int* offset) {
  const int field = GetField(area, *offset);
  const unsigned char* bytes = area + *offset + 2;
  *offset += RecordSize(field);
  return field == 2 ? nullptr : reinterpret_cast<const char16_t*>(bytes);
}

}  // namespace RuZiv
