/*
 * Turns raw archive bytes into header and record structs, and computes the unit count and check
 * value of a name. The three entry readers locate their record through one bounds check, then load
 * each field from a fixed byte position, so neither struct padding nor the machine's byte order
 * affects the result. No state is kept between calls. A name entry holds pointers into the head
 * rather than copies, so the head must outlive it and stay in place.
 */
#include "library/file/archive/RzArchive_Format.h"

#include <bit>
#include <cstring>

namespace RuZiv {

namespace {

// Fixed-width little-endian fields, each loaded whole.
template <typename Value>
Value ReadLe(const std::uint8_t* bytes) {
  Value value;
  // Copied rather than read through a cast pointer, since a record may start at an address not
  // aligned for Value.
  std::memcpy(&value, bytes, sizeof value);
  if constexpr (std::endian::native == std::endian::big) {
    if constexpr (sizeof value == 2) value = __builtin_bswap16(value);
    if constexpr (sizeof value == 4) value = __builtin_bswap32(value);
    if constexpr (sizeof value == 8) value = __builtin_bswap64(value);
  }
  return value;
}

std::uint16_t U16(const std::uint8_t* bytes) { return ReadLe<std::uint16_t>(bytes); }
std::uint32_t U32(const std::uint8_t* bytes) { return ReadLe<std::uint32_t>(bytes); }
std::uint64_t U64(const std::uint8_t* bytes) { return ReadLe<std::uint64_t>(bytes); }

// The record at table + offset, or null when its size bytes leave the head.
const std::uint8_t* RecordAt(const std::uint8_t* head, std::size_t headSize, std::uint64_t table,
                             std::uint64_t offset, std::size_t size) {
  // The order matters: each test keeps the next subtraction from wrapping below zero, and no sum
  // is formed that a huge offset could overflow. With a head of 100 bytes, table 40 and offset 50,
  // 10 bytes remain, so a size of 10 passes and 11 fails.
  if (table > headSize || offset > headSize - table || size > headSize - table - offset) return nullptr;
  return head + table + offset;
}

}  // namespace

RzaHeaderResult RzaHeader_Read(const void* bytes, std::size_t size, RzaHeader* header) {
  if (size < kRzaHeaderSize) return RzaHeaderResult::kTooShort;
  const auto* b = static_cast<const std::uint8_t*>(bytes);
  header->magic = U16(b + 0);
  header->version = U16(b + 2);
  header->headSize = U32(b + 4);
  header->dataStart = U64(b + 8);
  header->headPosition = U64(b + 16);
  header->fileTableOffset = U64(b + 24);
  header->directoryTableOffset = U64(b + 32);
  header->codePage = U32(b + 40);
  header->flags = b[44];
  header->huffmanKilobytes = b[48];
  // Tested after the fields are stored, so a caller told of a wrong magic or version still gets
  // the values read; a too short input leaves the header untouched.
  if (header->magic != kRzaMagic) return RzaHeaderResult::kWrongMagic;
  if (header->version != kRzaVersion) return RzaHeaderResult::kWrongVersion;
  return RzaHeaderResult::kOk;
}

std::uint32_t RzaHeader_CodePage(std::uint32_t stored) {
  switch (stored) {
    case 932:
    case 936:
    case 949:
    case 950:
    case 1200:
    case 1201:
    case 1252:
    case 32764:
    case 32766:
    case 32767:
    case 65001:
      return stored;
    default:
      return kRzaDefaultCodePage;
  }
}

bool RzaFileEntry_Read(const std::uint8_t* head, std::size_t headSize, std::uint64_t tableOffset,
                       std::uint64_t entryOffset, RzaFileEntry* entry) {
  const std::uint8_t* b = RecordAt(head, headSize, tableOffset, entryOffset, kRzaFileEntrySize);
  if (b == nullptr) return false;
  entry->nameOffset = U64(b + 0);
  entry->attributes = U64(b + 8);
  entry->creationTime = U64(b + 16);
  entry->lastAccessTime = U64(b + 24);
  entry->lastWriteTime = U64(b + 32);
  entry->dataOffset = U64(b + 40);
  entry->dataSize = U64(b + 48);
  entry->lzSize = U64(b + 56);
  entry->huffmanSize = U64(b + 64);
  return true;
}

bool RzaDirectoryEntry_Read(const std::uint8_t* head, std::size_t headSize, std::uint64_t tableOffset,
                            std::uint64_t entryOffset, RzaDirectoryEntry* entry) {
  const std::uint8_t* b = RecordAt(head, headSize, tableOffset, entryOffset, kRzaDirectoryEntrySize);
  if (b == nullptr) return false;
  entry->fileEntryOffset = U64(b + 0);
  entry->parentOffset = U64(b + 8);
  entry->memberCount = U64(b + 16);
  entry->firstMemberOffset = U64(b + 24);
  return true;
}

bool RzaNameEntry_Read(const std::uint8_t* head, std::size_t headSize, std::uint64_t nameOffset,
                       RzaNameEntry* entry) {
  const std::uint8_t* b = RecordAt(head, headSize, 0, nameOffset, 4);
  if (b == nullptr) return false;
  entry->units = U16(b + 0);
  entry->checkValue = U16(b + 2);
  // With 3 units each copy takes 12 bytes: the record is 4 + 24 = 28 bytes long and the stored
  // copy starts at byte 16.
  const std::size_t copy = static_cast<std::size_t>(entry->units) * 4;
  if (RecordAt(head, headSize, 0, nameOffset, 4 + 2 * copy) == nullptr) return false;
  entry->upperCased = b + 4;
  entry->stored = b + 4 + copy;
  return true;
}

// The added unit leaves room for at least one byte after the name: 3 bytes take 1 unit, 4 bytes
// take 2. The count fits 16 bits for lengths below 262140.
std::uint16_t RzaName_Units(std::size_t length) { return static_cast<std::uint16_t>(length / 4 + 1); }

std::uint16_t RzaName_CheckValue(const std::uint8_t* bytes, std::size_t length) {
  std::uint16_t sum = 0;
  for (std::size_t i = 0; i < length; ++i) sum = static_cast<std::uint16_t>(sum + bytes[i]);
  return sum;
}

}  // namespace RuZiv
