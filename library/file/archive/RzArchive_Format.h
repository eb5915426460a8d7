#pragma once
// The records of a data archive: the 64-byte header, and the name, file and
// directory records of the decoded head. Every read is checked against the
// bytes it is given; all fields are little-endian.

#include <cstddef>
#include <cstdint>

namespace RuZiv {

inline constexpr std::uint16_t kRzaMagic = 0x5844;
inline constexpr std::uint16_t kRzaVersion = 8;
inline constexpr std::size_t kRzaHeaderSize = 64;
inline constexpr std::size_t kRzaFileEntrySize = 72;
inline constexpr std::size_t kRzaDirectoryEntrySize = 32;
// An offset or size field with every bit set: none (the root's parent, a
// member that is not LZ- or Huffman-coded).
inline constexpr std::uint64_t kRzaNone = ~std::uint64_t{0};
inline constexpr std::uint8_t kRzaFlagNotScrambled = 0x01;
inline constexpr std::uint8_t kRzaFlagHeadPlain = 0x02;
// Huffman kilobytes meaning the whole member is Huffman-coded.
inline constexpr std::uint8_t kRzaHuffmanWhole = 255;
inline constexpr std::uint64_t kRzaAttributeDirectory = 0x10;
inline constexpr std::uint32_t kRzaDefaultCodePage = 932;

struct RzaHeader {
  std::uint16_t magic;
  std::uint16_t version;
  std::uint32_t headSize;
  std::uint64_t dataStart;
  std::uint64_t headPosition;
  std::uint64_t fileTableOffset;
  std::uint64_t directoryTableOffset;
  std::uint32_t codePage;  // as stored; see RzaHeader_CodePage
  std::uint8_t flags;      // only the first byte of the field is read
  std::uint8_t huffmanKilobytes;
};

struct RzaFileEntry {
  std::uint64_t nameOffset;
  std::uint64_t attributes;
  std::uint64_t creationTime;
  std::uint64_t lastAccessTime;
  std::uint64_t lastWriteTime;
  std::uint64_t dataOffset;  // a directory's: its RzaDirectoryEntry's offset
  std::uint64_t dataSize;
  std::uint64_t lzSize;       // kRzaNone = not LZ-coded
  std::uint64_t huffmanSize;  // kRzaNone = not Huffman-coded
};

struct RzaDirectoryEntry {
  std::uint64_t fileEntryOffset;
  std::uint64_t parentOffset;  // kRzaNone for the root
  std::uint64_t memberCount;
  std::uint64_t firstMemberOffset;
};

// A name record inside the head: both copies are units x 4 bytes long.
struct RzaNameEntry {
  std::uint16_t units;
  std::uint16_t checkValue;
  const std::uint8_t* upperCased;
  const std::uint8_t* stored;
};

enum class RzaHeaderResult { kOk, kTooShort, kWrongMagic, kWrongVersion };

RzaHeaderResult RzaHeader_Read(const void* bytes, std::size_t size, RzaHeader* header);
// The code page names are read in: the stored one when it is known, else 932.
std::uint32_t RzaHeader_CodePage(std::uint32_t stored);

// Each reads a record at an offset from its table's start inside the decoded
// head; false when the record does not lie wholly inside the head.
bool RzaFileEntry_Read(const std::uint8_t* head, std::size_t headSize, std::uint64_t tableOffset,
                       std::uint64_t entryOffset, RzaFileEntry* entry);
bool RzaDirectoryEntry_Read(const std::uint8_t* head, std::size_t headSize, std::uint64_t tableOffset,
                            std::uint64_t entryOffset, RzaDirectoryEntry* entry);
bool RzaNameEntry_Read(const std::uint8_t* head, std::size_t headSize, std::uint64_t nameOffset,
                       RzaNameEntry* entry);

// The units of a name of length bytes: length / 4 + 1.
std::uint16_t RzaName_Units(std::size_t length);
// The 16-bit wrapping sum of the bytes.
std::uint16_t RzaName_CheckValue(const std::uint8_t* bytes, std::size_t length);

}  // namespace RuZiv
