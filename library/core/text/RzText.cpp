// Text routines over code units of any code page.

#include "library/core/text/RzText.h"

#include <cstring>

#include "library/core/text/RzChar.h"

namespace RuZiv {
namespace {

// One code unit of 1, 2 or 4 bytes as a number (native byte order, which is
// all that comparisons of equal code pages and tests for zero need).
std::uint32_t UnitAt(const void* text, int unitSize, int index) {
  const auto* p = static_cast<const unsigned char*>(text) + static_cast<std::size_t>(index) * unitSize;
  switch (unitSize) {
    case 1:
      return p[0];
    case 2: {
      // Copied bytewise because the text need not be aligned for its unit size.
      std::uint16_t unit;
      std::memcpy(&unit, p, 2);
      return unit;
    }
    default: {
      std::uint32_t unit;
      std::memcpy(&unit, p, 4);
      return unit;
    }
  }
}

// For comparisons: the unit as the code page orders it (big-endian code
// pages store their most significant byte first).
std::uint32_t OrderedUnitAt(const void* text, int codePage, int unitSize, int index) {
  const auto* p = static_cast<const unsigned char*>(text) + static_cast<std::size_t>(index) * unitSize;
  if (codePage == kCodePageUtf16BigEndian) return (p[0] << 8) | p[1];
  if (codePage == kCodePageUtf32BigEndian) {
    // The top byte is widened to unsigned first; as an int, a value of 0x80 or more shifted by 24
    // would not fit.
    return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
  }
  return UnitAt(text, unitSize, index);
}

void CopyUnit(void* dst, int dstIndex, const void* src, int srcIndex, int unitSize) {
  std::memcpy(static_cast<unsigned char*>(dst) + static_cast<std::size_t>(dstIndex) * unitSize,
              static_cast<const unsigned char*>(src) + static_cast<std::size_t>(srcIndex) * unitSize,
              static_cast<std::size_t>(unitSize));
}

void ZeroUnit(void* dst, int index, int unitSize) {
  std::memset(static_cast<unsigned char*>(dst) + static_cast<std::size_t>(index) * unitSize, 0,
              static_cast<std::size_t>(unitSize));
}

// Compares instead of subtracting, since an unsigned difference would wrap and lose its sign.
int Sign(std::uint32_t a, std::uint32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Units before the terminator, looking at no more than `limit` units.
int BoundedLength(const void* text, int unitSize, int limit) {
  int length = 0;
  while (length < limit && UnitAt(text, unitSize, length) != 0) ++length;
  return length;
}

// Folding goes upward, which decides where the characters between the two alphabets sort: '_'
// (0x5F) comes after every letter, as 'Z' is 0x5A.
std::uint32_t FoldAsciiCase(std::uint32_t code) {
  return code >= 'a' && code <= 'z' ? code - ('a' - 'A') : code;
}

// Walks by whole characters, so the second byte of a two-byte character is not taken for a letter
// even when its value lies in the range. The case bit is flipped in place: 'a' 0x61 ^ 0x20 is 'A'
// 0x41. That is right only while first to last spans letters of one case.
void ChangeAsciiCase(int codePage, void* text, std::uint32_t first, std::uint32_t last) {
  auto* p = static_cast<unsigned char*>(text);
  for (;;) {
    int length = 0;
    const std::uint32_t code = CharCode_ReadCharSimple(p, codePage, &length);
    if (code == 0) return;
    if (code >= first && code <= last) CharCode_WriteChar(code ^ 0x20, codePage, p);
    p += length;
  }
}

}  // namespace

void* Text_Copy(int codePage, void* dst, const void* src) {
  const int unitSize = CharCode_GetUnitSize(codePage);
  if (unitSize < 0) return nullptr;
  const int length = Text_Length(codePage, src);
  // One unit more than the length takes the terminator along. The length is measured before
  // anything is written and memmove allows overlap, so dst and src may share memory.
  std::memmove(dst, src, static_cast<std::size_t>(length + 1) * unitSize);
  return dst;
}

void* Text_CopyBounded(int codePage, void* dst, int size, const void* src) {
  const int unitSize = CharCode_GetUnitSize(codePage);
  if (unitSize < 0) return nullptr;
  if (size < unitSize) return dst;
  // One unit is held back for the terminator: size 7 with 2-byte units holds 3 units, so at most 2
  // are copied and the zero goes to index 2 at the latest. The size check above keeps this limit
  // from going negative.
  const int length = BoundedLength(src, unitSize, size / unitSize - 1);
  for (int i = 0; i < length; ++i) CopyUnit(dst, i, src, i, unitSize);
  ZeroUnit(dst, length, unitSize);
  return dst;
}

void* Text_CopyPadded(int codePage, void* dst, const void* src, int n) {
  const int unitSize = CharCode_GetUnitSize(codePage);
  if (unitSize < 0) return nullptr;
  // Reads no more than n units, so src needs no terminator when it has at least n. With n of zero
  // or less nothing is read or written.
  const int length = BoundedLength(src, unitSize, n);
  for (int i = 0; i < length; ++i) CopyUnit(dst, i, src, i, unitSize);
  for (int i = length; i < n; ++i) ZeroUnit(dst, i, unitSize);
  return dst;
}

void* Text_CopyCharsBounded(int codePage, void* dst, int size, const void* src, int n) {
  const int unitSize = CharCode_GetUnitSize(codePage);
  if (unitSize < 0) return nullptr;
  if (size < unitSize) return dst;
  const int capacity = size / unitSize;
  const int count = n < 0 ? 0 : (n < capacity ? n : capacity);
  Text_CopyPadded(codePage, dst, src, count);
  // A copy that took all its units is still terminated within the buffer.
  if (BoundedLength(dst, unitSize, count) == count)
    ZeroUnit(dst, count < capacity ? count : capacity - 1, unitSize);
  return dst;
}

void* Text_Append(int codePage, void* dst, const void* src) {
  const int unitSize = CharCode_GetUnitSize(codePage);
  if (unitSize < 0) return nullptr;
  const int length = Text_Length(codePage, dst);
  Text_Copy(codePage, static_cast<unsigned char*>(dst) + static_cast<std::size_t>(length) * unitSize, src);
  return dst;
}

void* Text_AppendBounded(int codePage, void* dst, int size, const void* src) {
  const int unitSize = CharCode_GetUnitSize(codePage);
  if (unitSize < 0) return nullptr;
  const int capacity = size / unitSize;
  const int length = BoundedLength(dst, unitSize, capacity);
  // Also covers a dst without a terminator inside size, where length equals capacity, and a size
  // below one unit; dst is left untouched in each case.
  if (length + 1 >= capacity) return dst;
  // Starts on the old terminator and passes on only the bytes left: size 10 with 2 two-byte units
  // in use leaves 6, room for 2 more units and the zero.
  Text_CopyBounded(codePage, static_cast<unsigned char*>(dst) + static_cast<std::size_t>(length) * unitSize,
                   size - length * unitSize, src);
  return dst;
}

int Text_Length(int codePage, const void* text) {
  const int unitSize = CharCode_GetUnitSize(codePage);
  if (unitSize < 0) return -1;
  // The formatter measures every string argument; the C library's search
  // reads a narrow text many bytes at a time.
  if (unitSize == 1) return static_cast<int>(std::strlen(static_cast<const char*>(text)));
  int length = 0;
  while (UnitAt(text, unitSize, length) != 0) ++length;
  return length;
}

// Stops at the first difference or at a shared terminator. A text that is the beginning of the
// other sorts first, because its zero is below any other unit.
int Text_Compare(int codePage, const void* a, const void* b) {
  const int unitSize = CharCode_GetUnitSize(codePage);
  if (unitSize < 0) return 0;
  for (int i = 0;; ++i) {
    const std::uint32_t x = OrderedUnitAt(a, codePage, unitSize, i);
    const std::uint32_t y = OrderedUnitAt(b, codePage, unitSize, i);
    if (x != y) return Sign(x, y);
    if (x == 0) return 0;
  }
}

int Text_CompareWithAscii(int codePage, const void* a, const char* bytes) {
  const int unitSize = CharCode_GetUnitSize(codePage);
  if (unitSize < 0) return 0;
  for (int i = 0;; ++i) {
    const std::uint32_t x = OrderedUnitAt(a, codePage, unitSize, i);
    // Without the cast, bytes from 0x80 up could turn negative where char is signed and become
    // huge values here.
    const std::uint32_t y = static_cast<unsigned char>(bytes[i]);
    if (x != y) return Sign(x, y);
    if (x == 0) return 0;
  }
}

int Text_CompareN(int codePage, const void* a, const void* b, int n) {
  const int unitSize = CharCode_GetUnitSize(codePage);
  if (unitSize < 0) return 0;
  for (int i = 0; i < n; ++i) {
    const std::uint32_t x = OrderedUnitAt(a, codePage, unitSize, i);
    const std::uint32_t y = OrderedUnitAt(b, codePage, unitSize, i);
    if (x != y) return Sign(x, y);
    if (x == 0) return 0;
  }
  return 0;
}

int Text_CompareNoCase(int codePage, const void* a, const void* b) {
  if (CharCode_GetUnitSize(codePage) < 0) return 0;
  const auto* p = static_cast<const unsigned char*>(a);
  const auto* q = static_cast<const unsigned char*>(b);
  for (;;) {
    int lengthA = 0;
    int lengthB = 0;
    const std::uint32_t x = FoldAsciiCase(CharCode_ReadCharSimple(p, codePage, &lengthA));
    const std::uint32_t y = FoldAsciiCase(CharCode_ReadCharSimple(q, codePage, &lengthB));
    // Length is weighed before code, and only when the folded codes differ. In Shift-JIS a
    // one-byte character thus sorts before a two-byte one.
    if (x != y) return lengthA != lengthB ? (lengthA < lengthB ? -1 : 1) : Sign(x, y);
    if (x == 0) return 0;
    p += lengthA;
    q += lengthB;
  }
}

const void* Text_FindText(int codePage, const void* haystack, const void* needle) {
  const int unitSize = CharCode_GetUnitSize(codePage);
  if (unitSize < 0) return nullptr;
  // Tested before the needle is looked at, so an empty haystack gives null even for an empty
  // needle.
  if (UnitAt(haystack, unitSize, 0) == 0) return nullptr;
  const int needleLength = Text_Length(codePage, needle);
  const auto* start = static_cast<const unsigned char*>(haystack);
  // Tries each unit position in turn: "ab" in "aab" fails at 0 after one matching unit and is
  // found at 1. The inner loop can't run past the haystack's end, since its zero never equals a
  // needle unit before the needle's terminator.
  for (int at = 0; UnitAt(haystack, unitSize, at) != 0 || needleLength == 0; ++at) {
    int i = 0;
    while (i < needleLength && UnitAt(haystack, unitSize, at + i) == UnitAt(needle, unitSize, i)) ++i;
    if (i == needleLength) return start + static_cast<std::size_t>(at) * unitSize;
  }
  return nullptr;
}

const void* Text_FindChar(int codePage, const void* text, std::uint32_t code) {
  const auto* p = static_cast<const unsigned char*>(text);
  for (;;) {
    int length = 0;
    const std::uint32_t found = CharCode_ReadCharSimple(p, codePage, &length);
    // The end is tested before the match, so searching for code 0 gives null and not the
    // terminator's position.
    if (found == 0) return nullptr;
    if (found == code) return p;
    p += length;
  }
}

void Text_ToUpper(int codePage, void* text) { ChangeAsciiCase(codePage, text, 'a', 'z'); }

void Text_ToLower(int codePage, void* text) { ChangeAsciiCase(codePage, text, 'A', 'Z'); }

}  // namespace RuZiv
