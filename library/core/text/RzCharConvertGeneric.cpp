// The generic conversion with the reading, mapping and writing rules of
// each code page chosen once per text rather than once per character: the
// common code pages are read and written inline, the others through the
// per-character routines, with the same results.

#include "library/core/text/RzCharConvertGeneric.h"

#include <cstdint>

#include "library/core/text/RzChar.h"
#include "library/core/text/RzCharConvertBytesToUtf8.h"
#include "library/core/text/RzCharTables.h"

namespace RuZiv {
namespace {

// ---- Readers: as CharCode_ReadChar, code 0 for the end ----

struct Read {
  // Zero is the only sign of the end that Convert looks at; bytes and units are ignored then.
  std::uint32_t code;
  int bytes;
  int units;
};

// The lead-byte test is the only difference between Shift-JIS and the other double-byte pages,
// where every byte from 0x80 up starts a pair. The code keeps the page's own numbering, lead byte
// high, and CodeMap translates it later.
template <bool kShiftJis>
struct DoubleByteReader {
  static Read At(const unsigned char* p) {
    const std::uint32_t first = p[0];
    if (first == 0) return {0, 1, 0};
    const bool leads = kShiftJis ? CharCode_IsShiftJisLead(p[0]) : first >= 0x80;
    if (!leads) return {first, 1, 1};
    if (p[1] == 0) return {0, 1, 0};  // a lead byte cut short reads as the end
    return {(first << 8) | p[1], 2, 2};
  }
};

struct SingleByteReader {
  // A zero byte comes out as code 0, so it ends the text without a test of its own.
  static Read At(const unsigned char* p) { return {p[0], 1, 1}; }
};

struct Utf16Reader {
  static Read At(const unsigned char* p) {
    const std::uint32_t unit = p[0] | (p[1] << 8);
    if (unit < 0xD800 || unit > 0xDBFF) return {unit, 2, 1};
    const std::uint32_t low = p[2] | (p[3] << 8);
    // A high surrogate followed by the terminator reads as the end, so the pair's 4 bytes are
    // never stepped over.
    if (low == 0) return {0, 2, 0};
    return {(((unit & 0x3FF) << 10) | (low & 0x3FF)) + 0x10000, 4, 2};
  }
};

// Two- and three-byte characters inline (continuation bytes are not
// checked, only that none is the terminator), the rest as in general.
struct Utf8Reader {
  static Read At(const unsigned char* p) {
    const std::uint32_t lead = p[0];
    if (lead < 0x80) return {lead, 1, 1};
    // A zero among the following bytes fails these conditions and falls to CharCode_ReadChar
    // below, as do longer forms. For example, 0xC3 0xA9 gives (0x3 << 6) | 0x29 = 0xE9.
    if ((lead & 0xE0) == 0xC0 && p[1] != 0) return {((lead & 0x1F) << 6) | (p[1] & 0x3F), 2, 2};
    if ((lead & 0xF0) == 0xE0 && p[1] != 0 && p[2] != 0) {
      return {((lead & 0x0F) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3F), 3, 3};
    }
    Read read{0, 0, 0};
    read.code = CharCode_ReadChar(p, kCodePageUtf8, &read.bytes, &read.units);
    return read;
  }
};

struct AnyReader {
  int codePage;
  Read At(const unsigned char* p) const {
    Read read{0, 0, 0};
    read.code = CharCode_ReadChar(p, codePage, &read.bytes, &read.units);
    return read;
  }
};

// ---- Writers: as CharCode_WriteChar, 0 when the code cannot be written ----

struct DoubleByteWriter {
  // In each writer, Size must return exactly the number of bytes Put stores for the same code,
  // because Convert checks the room with the one and then writes with the other. Code 0 counts as
  // one byte here, so an unmapped character takes up room like any other.
  static int Size(std::uint32_t code) { return code < 0x100 ? 1 : 2; }
  static void Put(std::uint32_t code, unsigned char* out) {
    if (code < 0x100) {
      out[0] = static_cast<unsigned char>(code);
      return;
    }
    out[0] = static_cast<unsigned char>((code >> 8) & 0xFF);
    out[1] = static_cast<unsigned char>(code & 0xFF);
  }
};

struct SingleByteWriter {
  static int Size(std::uint32_t) { return 1; }
  static void Put(std::uint32_t code, unsigned char* out) {
    out[0] = static_cast<unsigned char>(code & 0xFF);
  }
};

struct Utf16Writer {
  static int Size(std::uint32_t code) {
    // Codes above 0xFFFF are measured by CharCode_WriteChar with a null output, and a size of 0
    // makes Convert stop.
    return code <= 0xFFFF ? 2 : CharCode_WriteChar(code, kCodePageUtf16, nullptr);
  }
  static void Put(std::uint32_t code, unsigned char* out) {
    if (code > 0xFFFF) {
      CharCode_WriteChar(code, kCodePageUtf16, out);
      return;
    }
    out[0] = static_cast<unsigned char>(code & 0xFF);
    out[1] = static_cast<unsigned char>(code >> 8);
  }
};

struct Utf8Writer {
  static int Size(std::uint32_t code) {
    if (code < 0x80) return 1;
    if (code < 0x800) return 2;
    if (code <= 0xFFFF) return 3;
    return CharCode_WriteChar(code, kCodePageUtf8, nullptr);
  }
  static void Put(std::uint32_t code, unsigned char* out) {
    if (code < 0x80) {
      out[0] = static_cast<unsigned char>(code);
    } else if (code < 0x800) {
      out[0] = static_cast<unsigned char>(0xC0 | (code >> 6));
      out[1] = static_cast<unsigned char>(0x80 | (code & 0x3F));
    } else if (code <= 0xFFFF) {
      // Splits 16 bits as 4, 6 and 6: 0x3042 becomes 0xE3 0x81 0x82.
      out[0] = static_cast<unsigned char>(0xE0 | (code >> 12));
      out[1] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
      out[2] = static_cast<unsigned char>(0x80 | (code & 0x3F));
    } else {
      CharCode_WriteChar(code, kCodePageUtf8, out);
    }
  }
};

// Serves the destinations ConvertFrom has no inline writer for, measuring and writing through the
// same routine so that both agree.
struct AnyWriter {
  int codePage;
  int Size(std::uint32_t code) const { return CharCode_WriteChar(code, codePage, nullptr); }
  void Put(std::uint32_t code, unsigned char* out) const { CharCode_WriteChar(code, codePage, out); }
};

// ---- The code of a character in the destination: CharCode_ConvertCodePoint ----

class CodeMap {
 public:
  // Looks up the tables and properties of both pages once per text. The table pointers are kept,
  // not copied, so the tables must be built before this runs and stay in place while the map is
  // used.
  CodeMap(int source, int destination)
      : sourceIsRaw8_(source == kCodePageRaw8),
        destinationIsRaw8_(destination == kCodePageRaw8),
        sourceIsUnicode_(CharCode_IsUnicodeCodePage(source)),
        destinationIsUnicode_(CharCode_IsUnicodeCodePage(destination)),
        toUnicode_(CharCode_ToUnicodeTable(source)),
        fromUnicode_(CharCode_FromUnicodeTable(destination)) {}

  std::uint32_t operator()(std::uint32_t code) const {
    // Raw bytes are taken over as the destination's own codes, with no table consulted: 0xE9 stays
    // 0xE9, which a UTF-8 writer then stores as 0xC3 0xA9.
    if (sourceIsRaw8_) return code;
    std::uint32_t unicode;
    if (toUnicode_ != nullptr) {
      // From a page with a table to raw 8-bit the page's own code is kept rather than its Unicode
      // value, so single bytes survive unchanged and a double-byte code such as 0x82A0 becomes 0.
      if (destinationIsRaw8_) return code < 0x100 ? code : 0;
      // The tables cover 16-bit values, and the range checks here and on the way back keep a
      // larger code from indexing past them.
      unicode = code < 0x10000 ? toUnicode_[code] : 0;
    } else if (sourceIsUnicode_) {
      unicode = code;
    } else {
      return 0;
    }
    // Second half of the mapping, from Unicode to the destination: a table comes first, then the
    // Unicode forms unchanged, then raw 8-bit for values below 0x100.
    if (fromUnicode_ != nullptr) return unicode < 0x10000 ? fromUnicode_[unicode] : 0;
    if (destinationIsUnicode_) return unicode;
    if (destinationIsRaw8_) return unicode < 0x100 ? unicode : 0;
    return 0;
  }

 private:
  bool sourceIsRaw8_;
  bool destinationIsRaw8_;
  bool sourceIsUnicode_;
  bool destinationIsUnicode_;
  const std::uint16_t* toUnicode_;
  const std::uint16_t* fromUnicode_;
};

// Reads, maps, measures and writes one character per turn until the end, the unit limit or the
// room stops it. Room always equals destinationSize less what is written, and the result counts
// the terminator whether or not anything was stored.
template <typename Reader, typename Writer>
int Convert(const Reader& reader, const Writer& writer, const CodeMap& map, const void* source,
            int sourceUnits, void* destination, int destinationSize, int destinationCodePage,
            int terminator) {
  auto* out = static_cast<unsigned char*>(destination);
  const auto* in = static_cast<const unsigned char*>(source);
  int room = destinationSize;
  int written = 0;
  int unitsRead = 0;
  for (;;) {
    if (sourceUnits >= 0 && unitsRead >= sourceUnits) break;
    const Read read = reader.At(in);
    // The end is judged on the code as read, before mapping. A character that merely maps to 0
    // does not end the loop here; it goes on to the writer.
    if (read.code == 0) break;
    unitsRead += read.units;
    const std::uint32_t converted = map(read.code);
    const int size = writer.Size(converted);
    // Applies to a measurement too, so measuring stops at the first character that exceeds
    // destinationSize.
    if (size == 0 || size > room) break;
    if (out != nullptr) {
      // Only a real write holds back the terminator's bytes. With 3 bytes of room left and a
      // 1-byte terminator, a 3-byte character is refused and a 2-byte one is taken.
      if (size + terminator > room) break;
      writer.Put(converted, out + written);
    }
    in += read.bytes;
    written += size;
    room -= size;
    // Nothing more can fit once only the terminator's room is left, so the next character need not
    // be read.
    if (out != nullptr && room <= terminator) break;
  }
  // The check before each write leaves at least the terminator's bytes free, so this fits,
  // provided the caller passed at least that much room.
  if (out != nullptr) CharCode_WriteChar(0, destinationCodePage, out + written);
  return written + terminator;
}

// Carries the arguments that stay the same for whichever reader and writer are chosen, so that
// ConvertFrom can pass them on together.
struct Request {
  const void* source;
  int sourceUnits;
  void* destination;
  int destinationSize;
  int destinationCodePage;
  int terminator;
};

template <typename Reader>
int ConvertFrom(const Reader& reader, const CodeMap& map, const Request& r) {
  // Generic over the writer: each case below instantiates Convert for its own reader and writer
  // pair, which lets their calls be inlined in the loop.
  auto run = [&](const auto& writer) {
    return Convert(reader, writer, map, r.source, r.sourceUnits, r.destination, r.destinationSize,
                   r.destinationCodePage, r.terminator);
  };
  switch (r.destinationCodePage) {
    case kCodePageShiftJis:
    case kCodePageSimplifiedChinese:
    case kCodePageKorean:
    case kCodePageTraditionalChinese:
      return run(DoubleByteWriter{});
    case kCodePageWestern:
    case kCodePageWesternEuro:
    case kCodePageRaw8:
      return run(SingleByteWriter{});
    case kCodePageUtf16:
      return run(Utf16Writer{});
    case kCodePageUtf8:
      return run(Utf8Writer{});
    // The big-endian and 32-bit Unicode forms end up here, as does any page not named above.
    default:
      return run(AnyWriter{r.destinationCodePage});
  }
}

// Character by character, for a destination whose terminator takes
// `terminator` bytes.
int ConvertEachCharacter(const void* source, int sourceUnits, int sourceCodePage, void* destination,
                         int destinationSize, int destinationCodePage, int terminator) {
  const CodeMap map(sourceCodePage, destinationCodePage);
  const Request request{source, sourceUnits, destination, destinationSize, destinationCodePage, terminator};
  switch (sourceCodePage) {
    case kCodePageShiftJis:
      return ConvertFrom(DoubleByteReader<true>{}, map, request);
    case kCodePageSimplifiedChinese:
    case kCodePageKorean:
    case kCodePageTraditionalChinese:
      return ConvertFrom(DoubleByteReader<false>{}, map, request);
    case kCodePageWestern:
    case kCodePageWesternEuro:
    case kCodePageRaw8:
      return ConvertFrom(SingleByteReader{}, map, request);
    case kCodePageUtf16:
      return ConvertFrom(Utf16Reader{}, map, request);
    case kCodePageUtf8:
      return ConvertFrom(Utf8Reader{}, map, request);
    // Sources without an inline reader keep their code page in the reader, since CharCode_ReadChar
    // needs it for every character.
    default:
      return ConvertFrom(AnyReader{sourceCodePage}, map, request);
  }
}

}  // namespace

int CharCode_ConvertGeneric(const void* source, int sourceUnits, int sourceCodePage, void* destination,
                            int destinationSize, int destinationCodePage) {
  // Asks for the size of the terminator without writing it. If that is 0 the whole conversion
  // returns 0 and leaves the destination alone.
  const int terminator = CharCode_WriteCharBounded(0, destinationCodePage, nullptr, destinationSize);
  if (terminator == 0) return 0;
  const std::uint32_t* utf8Forms = CharCode_Utf8FormsOfBytes(sourceCodePage);
  // The fast prefix stores its output as it goes, so a measurement with a null destination has to
  // take the character loop from the start.
  if (utf8Forms != nullptr && destinationCodePage == kCodePageUtf8 && destination != nullptr) {
    // The bulk of the text at a table lookup per character, then the rest
    // as the character loop would have gone on from there.
    const ConvertedPrefix done = CharCode_ConvertBytesToUtf8Prefix(utf8Forms, source, sourceUnits,
                                                                   destination, destinationSize, terminator);
    // The second call starts where the prefix stopped, with the limit and the room reduced by what
    // was used; a negative limit stays as it is. It also writes the terminator and counts it, so
    // the sum includes it once. For a long ASCII text and 20 bytes of room, the prefix takes 16
    // characters, the loop 3 more, and the result is 16 + 4 = 20.
    return done.bytesWritten +
           ConvertEachCharacter(static_cast<const unsigned char*>(source) + done.bytesRead,
                                sourceUnits >= 0 ? sourceUnits - done.bytesRead : sourceUnits, sourceCodePage,
                                static_cast<unsigned char*>(destination) + done.bytesWritten,
                                destinationSize - done.bytesWritten, destinationCodePage, terminator);
  }
  return ConvertEachCharacter(source, sourceUnits, sourceCodePage, destination, destinationSize,
                              destinationCodePage, terminator);
}

}  // namespace RuZiv
