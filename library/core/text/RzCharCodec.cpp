// Reading and writing one character in any code page, and the walks over a
// text built on them.

#include "library/core/text/RzChar.h"

namespace RuZiv {
namespace {

// Units are put together byte by byte, so the text needs no alignment and the machine's byte order
// does not matter. For the double-byte code pages and UTF-8 a unit is a single byte.
std::uint32_t ReadUnit(const unsigned char* bytes, int codePage) {
  switch (codePage) {
    case kCodePageUtf16:
      return bytes[0] | (bytes[1] << 8);
    case kCodePageUtf16BigEndian:
      return (bytes[0] << 8) | bytes[1];
    case kCodePageUtf32:
      // The top byte is widened before the shift because a value of 0x80 or more would not fit a
      // signed int.
      return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
    case kCodePageUtf32BigEndian:
      return (static_cast<std::uint32_t>(bytes[0]) << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3];
    default:
      return bytes[0];
  }
}

void PutUnit16(unsigned char* out, std::uint32_t unit, bool bigEndian) {
  out[bigEndian ? 1 : 0] = static_cast<unsigned char>(unit & 0xFF);
  out[bigEndian ? 0 : 1] = static_cast<unsigned char>((unit >> 8) & 0xFF);
}

void PutUnit32(unsigned char* out, std::uint32_t unit, bool bigEndian) {
  for (int i = 0; i < 4; ++i) out[bigEndian ? 3 - i : i] = static_cast<unsigned char>(unit >> (8 * i));
}

// The limits follow from the payload bits: 7, 11, 16, 21, 26 and 31. A code above 0x7FFFFFFF gives
// 0, which CharCode_WriteChar passes on as "cannot be represented".
int Utf8Length(std::uint32_t code) {
  if (code <= 0x7F) return 1;
  if (code <= 0x7FF) return 2;
  if (code <= 0xFFFF) return 3;
  if (code <= 0x1FFFFF) return 4;
  if (code <= 0x3FFFFFF) return 5;
  if (code <= 0x7FFFFFFF) return 6;
  return 0;
}

// Fills from the last byte back, six bits at a time, and what is left goes into the lead byte.
// 0x3042 with length 3 gives 0x82, then 0x81, and the remaining 3 with the mark 0xE0 gives 0xE3:
// E3 81 82. The length must be the one Utf8Length gives, or the rest would run into the mark.
void PutUtf8(unsigned char* out, std::uint32_t code, int length) {
  static constexpr unsigned char kLeadMarks[] = {0, 0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
  if (length == 1) {
    out[0] = static_cast<unsigned char>(code);
    return;
  }
  for (int i = length - 1; i > 0; --i) {
    out[i] = static_cast<unsigned char>(0x80 | (code & 0x3F));
    code >>= 6;
  }
  out[0] = static_cast<unsigned char>(kLeadMarks[length] | code);
}

bool IsDoubleByte(int codePage) {
  return codePage == kCodePageShiftJis || codePage == kCodePageSimplifiedChinese ||
         codePage == kCodePageKorean || codePage == kCodePageTraditionalChinese;
}

}  // namespace

std::uint32_t CharCode_ReadChar(const void* text, int codePage, int* byteCount, int* unitCounter) {
  const auto* bytes = static_cast<const unsigned char*>(text);
  const int unitSize = CharCode_GetUnitSize(codePage);
  int countDummy = 0;
  // Lets every path below store the byte count without asking whether the caller wants it.
  int& count = byteCount != nullptr ? *byteCount : countDummy;
  if (unitSize < 0) {
    count = 0;
    return 0;
  }
  const std::uint32_t first = ReadUnit(bytes, codePage);
  // The test is on a whole unit, so a zero byte inside a UTF-16 or UTF-32 unit does not end the
  // text. The unit counter is not changed for a terminator or an unreadable character.
  if (first == 0) {
    count = unitSize;
    return 0;
  }
  const int length = CharCode_GetCharByteCount(text, codePage);
  if (length < 0) {
    count = 0;
    return 0;
  }
  // A character cut short by the terminator reads as the terminator.
  for (int at = unitSize; at < length; at += unitSize) {
    // Units are checked in order and the first zero ends the check, so the bytes behind it stay
    // untouched. The UTF-8 bytes E3 81 00 give code 0 with byte count 1.
    if (ReadUnit(bytes + at, codePage) == 0) {
      count = unitSize;
      return 0;
    }
  }

  std::uint32_t code = first;
  int units = 1;
  if (IsDoubleByte(codePage) && length == 2) {
    // The lead byte goes on top: 83 41 reads as 0x8341.
    code = (first << 8) | bytes[1];
    units = 2;
  } else if ((codePage == kCodePageUtf16 || codePage == kCodePageUtf16BigEndian) && length == 4) {
    const std::uint32_t low = ReadUnit(bytes + 2, codePage);
    // Each unit gives its low 10 bits: for D83D DE00 that is 0x3D << 10 | 0x200 = 0xF600, and
    // adding 0x10000 gives 0x1F600.
    code = (((first & 0x3FF) << 10) | (low & 0x3FF)) + 0x10000;
    units = 2;
  } else if (codePage == kCodePageUtf8 && length > 1) {
    static constexpr unsigned char kLeadBits[] = {0, 0, 0x1F, 0x0F, 0x07, 0x03, 0x01};
    // The mask strips the length mark from the lead byte, then each further byte adds six bits. E3
    // 81 82 goes 0x3, 0xC1, 0x3042.
    code = first & kLeadBits[length];
    for (int i = 1; i < length; ++i) code = (code << 6) | (bytes[i] & 0x3F);
    units = length;
  }
  count = length;
  // Added rather than set, so a caller can total the units over several calls; a surrogate pair
  // counts 2, a three-byte UTF-8 character 3.
  if (unitCounter != nullptr) *unitCounter += units;
  return code;
}

std::uint32_t CharCode_ReadCharSimple(const void* text, int codePage, int* byteCount) {
  return CharCode_ReadChar(text, codePage, byteCount, nullptr);
}

int CharCode_WriteChar(std::uint32_t code, int codePage, void* out) {
  auto* bytes = static_cast<unsigned char*>(out);
  switch (codePage) {
    case kCodePageShiftJis:
    case kCodePageSimplifiedChinese:
    case kCodePageKorean:
    case kCodePageTraditionalChinese:
      // A code below 0x100 is a single byte, and this includes the terminator 0.
      if (code < 0x100) {
        if (bytes != nullptr) bytes[0] = static_cast<unsigned char>(code);
        return 1;
      }
      if (bytes != nullptr) {
        bytes[0] = static_cast<unsigned char>((code >> 8) & 0xFF);
        bytes[1] = static_cast<unsigned char>(code & 0xFF);
      }
      return 2;
    case kCodePageWestern:
    case kCodePageWesternEuro:
    case kCodePageRaw8:
      // Only the low byte is kept, so these code pages never report a code as impossible; the
      // caller must have converted it before.
      if (bytes != nullptr) bytes[0] = static_cast<unsigned char>(code & 0xFF);
      return 1;
    case kCodePageUtf16:
    case kCodePageUtf16BigEndian: {
      const bool bigEndian = codePage == kCodePageUtf16BigEndian;
      if (code <= 0xFFFF) {
        if (bytes != nullptr) PutUnit16(bytes, code, bigEndian);
        return 2;
      }
      if (code > 0x10FFFF) return 0;
      if (bytes != nullptr) {
        // Taking 64 off after the shift equals taking 0x10000 off before it. For 0x1F600, 0x7D -
        // 0x40 = 0x3D gives 0xD83D, and the low 10 bits 0x200 give 0xDC00 | 0x200 = 0xDE00.
        PutUnit16(bytes, (((code >> 10) - 64) & 0x3FF) | 0xD800, bigEndian);
        PutUnit16(bytes + 2, (code & 0x3FF) | 0xDC00, bigEndian);
      }
      return 4;
    }
    case kCodePageUtf32:
    case kCodePageUtf32BigEndian:
      if (bytes != nullptr) PutUnit32(bytes, code, codePage == kCodePageUtf32BigEndian);
      return 4;
    case kCodePageUtf8: {
      const int length = Utf8Length(code);
      if (length != 0 && bytes != nullptr) PutUtf8(bytes, code, length);
      return length;
    }
    default:
      return 0;
  }
}

// Measures before it writes, so a character that does not fit leaves the buffer untouched: one of
// 4 bytes with a room of 3 returns 0 and no part of it is stored.
int CharCode_WriteCharBounded(std::uint32_t code, int codePage, void* out, int room) {
  const int length = CharCode_WriteChar(code, codePage, nullptr);
  if (length == 0 || length > room) return 0;
  if (out != nullptr) CharCode_WriteChar(code, codePage, out);
  return length;
}

int CharCode_WriteCharBounded2(std::uint32_t code, int codePage, void* out, int room) {
  return CharCode_WriteCharBounded(code, codePage, out, room);
}

// A call with a null `out` gives the size to provide, and a second call fills it. Two characters
// need 12 bytes: two codes and the closing 0.
int CharCode_DecodeToArray(const void* text, int codePage, std::uint32_t* out) {
  const auto* bytes = static_cast<const unsigned char*>(text);
  int characters = 0;
  for (;;) {
    int length = 0;
    const std::uint32_t code = CharCode_ReadChar(bytes, codePage, &length, nullptr);
    // An unreadable character also gives 0 and ends the walk like a terminator. Its byte count is
    // 0, so going on would read the same place forever.
    if (code == 0) break;
    if (out != nullptr) out[characters] = code;
    ++characters;
    bytes += length;
  }
  if (out != nullptr) out[characters] = 0;
  return 4 * (characters + 1);
}

int CharCode_CountChars(const void* text, int codePage) {
  // Undoes the size formula: 12 bytes / 4 - 1 = 2 characters. An empty text gives 4 bytes and so
  // 0.
  return CharCode_DecodeToArray(text, codePage, nullptr) / 4 - 1;
}

// Characters differ in length, so the walk starts from the beginning each time and its cost grows
// with the index.
const void* CharCode_CharAt(const void* text, int codePage, int index) {
  if (index < 0) return nullptr;
  const auto* bytes = static_cast<const unsigned char*>(text);
  for (int i = 0;; ++i) {
    int length = 0;
    // Tested before the index, so an index equal to the character count gives null and not the
    // terminator's address.
    if (CharCode_ReadChar(bytes, codePage, &length, nullptr) == 0) return nullptr;
    if (i == index) return bytes;
    bytes += length;
  }
}

}  // namespace RuZiv
