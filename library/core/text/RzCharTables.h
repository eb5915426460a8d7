#pragma once
// The conversion tables between the table code pages (932, 936, 949, 950,
// 1252, 32764) and Unicode: per code page one code-to-Unicode and one
// Unicode-to-code array of 65,536 16-bit entries, built once, on first
// use, from the system's converter. Entries nothing maps to are 0.

#include <cstdint>

namespace RuZiv {

bool CharCode_IsTableCodePage(int codePage);
// UTF-8, UTF-16 and UTF-32 in either byte order: codes are code points.
bool CharCode_IsUnicodeCodePage(int codePage);
// Builds the tables of the code page when it has tables and they are not
// built yet; safe to call from any thread.
void CharCode_EnsureTables(int codePage);
// The 65,536 entries of a built table pair, for converters that look up
// many characters; null for a code page without tables.
const std::uint16_t* CharCode_ToUnicodeTable(int codePage);
const std::uint16_t* CharCode_FromUnicodeTable(int codePage);
// Lookups in built tables; 0 for a code or code point above 0xFFFF.
std::uint16_t CharCode_TableToUnicode(int codePage, std::uint32_t code);
std::uint16_t CharCode_TableFromUnicode(int codePage, std::uint32_t codePoint);
// For a single-byte table code page (1252, 32764) with built tables: the
// UTF-8 form of each byte's character, its bytes in order from bit 0 and
// their count in bits 24-31 (a byte nothing maps to is one zero byte, as
// code 0 is written); null for any other code page.
const std::uint32_t* CharCode_Utf8FormsOfBytes(int codePage);

}  // namespace RuZiv
