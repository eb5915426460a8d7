/*
 * Picks one conversion loop per pair of code pages and runs it over the whole text.
 * CharCode_ConvertDirect asks FindConverter, which fixes the source type and passes on to
 * ConverterTo, which fixes the destination type; the result is a pointer to one instance of
 * Convert. In that loop the source decodes a character to a code point, the destination encodes
 * it, and Convert alone tracks positions, room and the terminator. Shift-JIS goes through lookup
 * tables, which must exist before the loop's source and destination objects are created.
 */
#include "library/core/text/RzCharConvertDirect.h"

#include <cstdint>
#include <cstring>

#include "library/core/text/RzChar.h"
#include "library/core/text/RzCharTables.h"

namespace RuZiv {
namespace {

struct Decoded {
  std::uint32_t code;
  // Bytes move the read pointer, while units count against the caller's limit: a UTF-16 surrogate
  // pair is 4 bytes but 2 units.
  int bytes;
  int units;
  bool end;  // the terminator, or a character cut short by it
};

constexpr Decoded kEnd{0, 0, 0, true};

std::uint32_t Load16(const unsigned char* p, bool bigEndian) {
  return bigEndian ? (p[0] << 8) | p[1] : p[0] | (p[1] << 8);
}

std::uint32_t Load32(const unsigned char* p, bool bigEndian) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(p[bigEndian ? 3 - i : i]) << (8 * i);
  return value;
}

// ---- Decoders: the Unicode code point of the character at p ----

struct ShiftJisSource {
  const std::uint16_t* toUnicode = CharCode_ToUnicodeTable(kCodePageShiftJis);
  Decoded Read(const unsigned char* p) const {
    if (p[0] == 0) return kEnd;
    // Bytes 0xA0 to 0xDF lie between the two lead ranges and are looked up as single-byte
    // characters.
    const bool lead = (p[0] >= 0x81 && p[0] <= 0x9F) || (p[0] >= 0xE0 && p[0] <= 0xFC);
    if (!lead) return {toUnicode[p[0]], 1, 1, false};
    if (p[1] == 0) return kEnd;
    // The table is indexed by the whole code with the lead byte high, so bytes 0x82 0xA0 look up
    // entry 0x82A0.
    return {toUnicode[(p[0] << 8) | p[1]], 2, 2, false};
  }
};

template <bool kBigEndian>
struct Utf16Source {
  static Decoded Read(const unsigned char* p) {
    const std::uint32_t unit = Load16(p, kBigEndian);
    if (unit == 0) return kEnd;
    // Anything but a high surrogate is a whole character, and a low surrogate standing alone
    // passes through as its own value.
    if (unit < 0xD800 || unit > 0xDBFF) return {unit, 2, 1, false};
    const std::uint32_t low = Load16(p + 2, kBigEndian);
    if (low == 0) return kEnd;
    // Each surrogate carries 10 bits above 0x10000: 0xD83D and 0xDE00 give 0xF400 | 0x200 =
    // 0xF600, plus 0x10000 = 0x1F600.
    return {(((unit & 0x3FF) << 10) | (low & 0x3FF)) + 0x10000, 4, 2, false};
  }
};

struct Utf8Source {
  static Decoded Read(const unsigned char* p) {
    const unsigned char lead = p[0];
    if (lead < 0x80) return lead == 0 ? kEnd : Decoded{lead, 1, 1, false};
    int length;
    std::uint32_t code;
    if ((lead & 0xE0) == 0xC0) {
      length = 2, code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, code = lead & 0x07;
    } else if ((lead & 0xFC) == 0xF8) {
      length = 5, code = lead & 0x03;
    } else if ((lead & 0xFE) == 0xFC) {
      length = 6, code = lead & 0x01;
    } else {
      return kEnd;  // a byte that cannot lead ends the text
    }
    // Each following byte adds six bits: 0xE3 0x81 0x82 goes 0x3, 0xC1, 0x3042. Testing every byte
    // for zero before going on keeps the read from passing the terminator inside a character cut
    // short.
    for (int i = 1; i < length; ++i) {
      if (p[i] == 0) return kEnd;
      code = (code << 6) | (p[i] & 0x3F);
    }
    return {code, length, length, false};
  }
};

template <bool kBigEndian>
struct Utf32Source {
  static Decoded Read(const unsigned char* p) {
    const std::uint32_t code = Load32(p, kBigEndian);
    return code == 0 ? kEnd : Decoded{code, 4, 1, false};
  }
};

// ---- Encoders: bytes of the character, 0 when it cannot be represented ----

struct ShiftJisDestination {
  static constexpr int kUnit = 1;
  // Fetched once, when Convert creates the object, so encoding a character costs one array access.
  const std::uint16_t* fromUnicode = CharCode_FromUnicodeTable(kCodePageShiftJis);
  int Encode(std::uint32_t codePoint, unsigned char* out) const {
    // The table is indexed by 16-bit code points, so anything higher counts as not representable
    // and must be turned away before the lookup.
    if (codePoint > 0xFFFF) return 0;
    const std::uint32_t code = fromUnicode[codePoint];
    if (code < 0x100) {
      out[0] = static_cast<unsigned char>(code);
      return 1;
    }
    out[0] = static_cast<unsigned char>(code >> 8);
    out[1] = static_cast<unsigned char>(code & 0xFF);
    return 2;
  }
};

struct Raw8Destination {
  static constexpr int kUnit = 1;
  static int Encode(std::uint32_t codePoint, unsigned char* out) {
    if (codePoint >= 0x100) return 0;
    out[0] = static_cast<unsigned char>(codePoint);
    return 1;
  }
};

void Store16(unsigned char* p, std::uint32_t unit, bool bigEndian) {
  p[bigEndian ? 1 : 0] = static_cast<unsigned char>(unit);
  p[bigEndian ? 0 : 1] = static_cast<unsigned char>(unit >> 8);
}

template <bool kBigEndian>
struct Utf16Destination {
  static constexpr int kUnit = 2;
  static int Encode(std::uint32_t codePoint, unsigned char* out) {
    if (codePoint <= 0xFFFF) {
      Store16(out, codePoint, kBigEndian);
      return 2;
    }
    if (codePoint > 0x10FFFF) return 0;
    // Subtracting 64 is subtracting 0x10000 after the shift by 10: 0x1F600 gives 0x7D - 0x40 =
    // 0x3D, hence 0xD83D, and its low ten bits 0x200 give 0xDC00 | 0x200 = 0xDE00.
    Store16(out, (((codePoint >> 10) - 64) & 0x3FF) | 0xD800, kBigEndian);
    Store16(out + 2, (codePoint & 0x3FF) | 0xDC00, kBigEndian);
    return 4;
  }
};

template <bool kBigEndian>
struct Utf32Destination {
  static constexpr int kUnit = 4;
  static int Encode(std::uint32_t codePoint, unsigned char* out) {
    for (int i = 0; i < 4; ++i)
      out[kBigEndian ? 3 - i : i] = static_cast<unsigned char>(codePoint >> (8 * i));
    return 4;
  }
};

struct Utf8Destination {
  static constexpr int kUnit = 1;
  static int Encode(std::uint32_t codePoint, unsigned char* out) {
    if (codePoint < 0x80) {
      out[0] = static_cast<unsigned char>(codePoint);
      return 1;
    }
    return CharCode_WriteChar(codePoint, kCodePageUtf8, out);
  }
};

// Returns the bytes written including the terminator, or with a null destination the bytes the
// whole text would need, whatever destinationSize says. An empty text gives just the terminator's
// size.
template <typename Source, typename Destination>
int Convert(const void* sourceText, int sourceUnits, void* destinationText, int destinationSize) {
  constexpr int terminator = Destination::kUnit;
  auto* out = static_cast<unsigned char*>(destinationText);
  // Without room for even a terminator nothing is written. Past this check, written + terminator
  // <= destinationSize holds throughout a real conversion.
  if (out != nullptr && destinationSize < terminator) return 0;
  const auto* in = static_cast<const unsigned char*>(sourceText);
  const Source source;
  const Destination destination;
  int written = 0;
  int unitsRead = 0;
  // A negative limit means reading runs until the source reports the end.
  while (sourceUnits < 0 || unitsRead < sourceUnits) {
    const Decoded character = source.Read(in);
    if (character.end) break;
    in += character.bytes;
    // Both positions move on before encoding, so skipping a character below cannot read the same
    // one again.
    unitsRead += character.units;
    // Straight into the destination when even the longest character fits.
    const bool roomy = out != nullptr && written + 8 + terminator <= destinationSize;
    // Near the end of the destination the character is encoded here first, since its length is
    // known only afterwards and may be too much.
    unsigned char encoded[8];
    const int length = destination.Encode(character.code, roomy ? out + written : encoded);
    if (length == 0) continue;
    if (out == nullptr) {
      written += length;
    } else if (roomy) {
      written += length;
    } else if (written + length + terminator <= destinationSize) {
      // A character too long for the rest is dropped, yet a later shorter one may still go in:
      // with 6 bytes of UTF-8 room and 3 written, a 3-byte character needs 7 in all and is
      // dropped, while a following ASCII letter needs 5 and is stored.
      std::memcpy(out + written, encoded, static_cast<std::size_t>(length));
      written += length;
    }
  }
  if (out != nullptr) std::memset(out + written, 0, terminator);
  return written + terminator;
}

using Converter = int (*)(const void*, int, void*, int);

template <typename Source>
Converter ConverterTo(int destinationCodePage) {
  switch (destinationCodePage) {
    case kCodePageShiftJis:
      return &Convert<Source, ShiftJisDestination>;
    case kCodePageRaw8:
      return &Convert<Source, Raw8Destination>;
    case kCodePageUtf16:
      return &Convert<Source, Utf16Destination<false>>;
    case kCodePageUtf16BigEndian:
      return &Convert<Source, Utf16Destination<true>>;
    case kCodePageUtf32:
      return &Convert<Source, Utf32Destination<false>>;
    case kCodePageUtf32BigEndian:
      return &Convert<Source, Utf32Destination<true>>;
    case kCodePageUtf8:
      return &Convert<Source, Utf8Destination>;
    default:
      return nullptr;
  }
}

Converter FindConverter(int sourceCodePage, int destinationCodePage) {
  // Equal code pages have no converter here, even where a source and a destination type both exist
  // for them.
  if (sourceCodePage == destinationCodePage) return nullptr;
  switch (sourceCodePage) {
    case kCodePageShiftJis:
      return ConverterTo<ShiftJisSource>(destinationCodePage);
    case kCodePageUtf16:
      return ConverterTo<Utf16Source<false>>(destinationCodePage);
    case kCodePageUtf16BigEndian:
      return ConverterTo<Utf16Source<true>>(destinationCodePage);
    case kCodePageUtf32:
      return ConverterTo<Utf32Source<false>>(destinationCodePage);
    case kCodePageUtf32BigEndian:
      return ConverterTo<Utf32Source<true>>(destinationCodePage);
    case kCodePageUtf8:
      return ConverterTo<Utf8Source>(destinationCodePage);
    default:
      return nullptr;
  }
}

}  // namespace

// When this returns false, *result and the destination are left untouched, so the caller can go on
// to another path.
bool CharCode_ConvertDirect(const void* source, int sourceUnits, int sourceCodePage, void* destination,
                            int destinationSize, int destinationCodePage, int* result) {
  const Converter converter = FindConverter(sourceCodePage, destinationCodePage);
  if (converter == nullptr) return false;
  *result = converter(source, sourceUnits, destination, destinationSize);
  return true;
}

}  // namespace RuZiv
