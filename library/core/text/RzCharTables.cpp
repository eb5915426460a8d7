// Building the code-page tables from the system's converter, and converting
// one character code between code pages through them.

#include "library/core/text/RzCharTables.h"

#include <mutex>

#include "library/core/text/RzChar.h"
#include "library/core/winapi/RzWinApi.h"

namespace RuZiv {
namespace {

constexpr std::uint32_t kTableSize = 0x10000;

struct TablePair {
  std::uint16_t toUnicode[kTableSize];
  std::uint16_t fromUnicode[kTableSize];
  // Single-byte code pages only: see CharCode_Utf8FormsOfBytes.
  std::uint32_t utf8OfByte[0x100];
  std::once_flag built;
};

// Index of a table code page's pair, or -1.
int PairIndex(int codePage) {
  switch (codePage) {
    case kCodePageShiftJis:
      return 0;
    case kCodePageSimplifiedChinese:
      return 1;
    case kCodePageKorean:
      return 2;
    case kCodePageTraditionalChinese:
      return 3;
    case kCodePageWestern:
      return 4;
    case kCodePageWesternEuro:
      return 5;
    default:
      return -1;
  }
}

TablePair g_tables[6];

// Two-byte codes are those whose first byte leads: a Shift-JIS lead byte,
// or any byte with the high bit set in the other double-byte code pages. A
// text of a non-leading byte and another byte (or a zero) would read as
// one or two single-byte characters, mapping the code to an ASCII letter
// and, since later codes overwrite earlier ones, turning the reverse entry
// of that letter into a two-byte code.
bool IsTwoByteCode(int codePage, std::uint32_t i) {
  const auto lead = static_cast<unsigned char>(i >> 8);
  if ((i & 0xFF) == 0) return false;
  return codePage == kCodePageShiftJis ? CharCode_IsShiftJisLead(lead) : lead >= 0x80;
}

// Enters code i into the tables when the system decodes it as exactly one
// character.
void Enter(TablePair& tables, int codePage, std::uint32_t i) {
  char text[3] = {};
  if (i < 0x100) {
    text[0] = static_cast<char>(i);
  } else {
    text[0] = static_cast<char>(i >> 8);
    text[1] = static_cast<char>(i & 0xFF);
  }
  win32::WCHAR buffer[8];
  const int units = g_WinApi.MultiByteToWideChar(static_cast<win32::UINT>(codePage),
                                                 win32::MB_ERR_INVALID_CHARS, text, -1, buffer, 8);
  if (units != 2) return;  // one unit and the terminator
  tables.toUnicode[i] = buffer[0];
  tables.fromUnicode[buffer[0]] = static_cast<std::uint16_t>(i);
}

void BuildFromSystem(TablePair& tables, int codePage) {
  WinApi_EnsureBound();
  if (g_WinApi.MultiByteToWideChar == nullptr) return;
  const std::uint32_t end = codePage == kCodePageWestern ? 0x100 : kTableSize;
  for (std::uint32_t i = 1; i < end; ++i) {
    if (i < 0x100 || IsTwoByteCode(codePage, i)) Enter(tables, codePage, i);
  }
}

// 1252 with the eight positions that ISO-8859-15 changed.
void BuildWesternEuro(TablePair& tables) {
  CharCode_EnsureTables(kCodePageWestern);
  const TablePair& western = g_tables[PairIndex(kCodePageWestern)];
  for (std::uint32_t i = 0; i < kTableSize; ++i) {
    tables.toUnicode[i] = western.toUnicode[i];
    tables.fromUnicode[i] = western.fromUnicode[i];
  }
  static constexpr struct {
    std::uint8_t code;
    std::uint16_t unicode;
  } kChanges[] = {{0xA4, 0x20AC}, {0xA6, 0x0160}, {0xA8, 0x0161}, {0xB4, 0x017D},
                  {0xB8, 0x017E}, {0xBC, 0x0152}, {0xBD, 0x0153}, {0xBE, 0x0178}};
  for (const auto& change : kChanges) {
    tables.toUnicode[change.code] = change.unicode;
    tables.fromUnicode[change.unicode] = change.code;
  }
}

bool IsSingleByteTableCodePage(int codePage) {
  return codePage == kCodePageWestern || codePage == kCodePageWesternEuro;
}

// The UTF-8 form of every byte: converting a Western text into UTF-8 then
// takes one lookup per character instead of a lookup and a choice among
// three lengths, which mixed text mispredicts.
void FillUtf8Forms(TablePair& tables) {
  for (std::uint32_t byte = 0; byte < 0x100; ++byte) {
    const std::uint32_t code = tables.toUnicode[byte];
    std::uint32_t form;
    if (code < 0x80) {
      form = code | (1u << 24);
    } else if (code < 0x800) {
      form = (0xC0 | (code >> 6)) | ((0x80 | (code & 0x3F)) << 8) | (2u << 24);
    } else {
      form = (0xE0 | (code >> 12)) | ((0x80 | ((code >> 6) & 0x3F)) << 8) | ((0x80 | (code & 0x3F)) << 16) |
             (3u << 24);
    }
    tables.utf8OfByte[byte] = form;
  }
}

}  // namespace

bool CharCode_IsUnicodeCodePage(int codePage) {
  return codePage == kCodePageUtf16 || codePage == kCodePageUtf16BigEndian || codePage == kCodePageUtf32 ||
         codePage == kCodePageUtf32BigEndian || codePage == kCodePageUtf8;
}

bool CharCode_IsTableCodePage(int codePage) { return PairIndex(codePage) >= 0; }

void CharCode_EnsureTables(int codePage) {
  const int index = PairIndex(codePage);
  if (index < 0) return;
  TablePair& tables = g_tables[index];
  std::call_once(tables.built, [&] {
    if (codePage == kCodePageWesternEuro) {
      BuildWesternEuro(tables);
    } else {
      BuildFromSystem(tables, codePage);
    }
    if (IsSingleByteTableCodePage(codePage)) FillUtf8Forms(tables);
  });
}

const std::uint16_t* CharCode_ToUnicodeTable(int codePage) {
  const int index = PairIndex(codePage);
  return index >= 0 ? g_tables[index].toUnicode : nullptr;
}

const std::uint32_t* CharCode_Utf8FormsOfBytes(int codePage) {
  return IsSingleByteTableCodePage(codePage) ? g_tables[PairIndex(codePage)].utf8OfByte : nullptr;
}

const std::uint16_t* CharCode_FromUnicodeTable(int codePage) {
  const int index = PairIndex(codePage);
  return index >= 0 ? g_tables[index].fromUnicode : nullptr;
}

std::uint16_t CharCode_TableToUnicode(int codePage, std::uint32_t code) {
  const int index = PairIndex(codePage);
  return index >= 0 && code < kTableSize ? g_tables[index].toUnicode[code] : 0;
}

std::uint16_t CharCode_TableFromUnicode(int codePage, std::uint32_t codePoint) {
  const int index = PairIndex(codePage);
  return index >= 0 && codePoint < kTableSize ? g_tables[index].fromUnicode[codePoint] : 0;
}

std::uint32_t CharCode_ConvertCodePoint(std::uint32_t code, int sourceCodePage, int destinationCodePage) {
  if (sourceCodePage == destinationCodePage) return code;
  if (sourceCodePage == kCodePageRaw8) return code;
  std::uint32_t unicode;
  if (CharCode_IsTableCodePage(sourceCodePage)) {
    if (destinationCodePage == kCodePageRaw8) return code < 0x100 ? code : 0;
    unicode = CharCode_TableToUnicode(sourceCodePage, code);
  } else if (CharCode_IsUnicodeCodePage(sourceCodePage)) {
    unicode = code;
  } else {
    return 0;
  }
  if (CharCode_IsTableCodePage(destinationCodePage))
    return CharCode_TableFromUnicode(destinationCodePage, unicode);
  if (CharCode_IsUnicodeCodePage(destinationCodePage)) return unicode;
  if (destinationCodePage == kCodePageRaw8) return unicode < 0x100 ? unicode : 0;
  return 0;
}

std::uint32_t CharCode_ConvertCodePointPublic(std::uint32_t code, int sourceCodePage,
                                              int destinationCodePage) {
  CharCode_EnsureTables(sourceCodePage);
  CharCode_EnsureTables(destinationCodePage);
  return CharCode_ConvertCodePoint(code, sourceCodePage, destinationCodePage);
}

}  // namespace RuZiv
