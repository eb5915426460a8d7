#pragma once
// Character codes. Every text routine of the layer takes the number of the
// code page its text is in; two process-wide defaults, the narrow (8-bit)
// and the wide (16-bit) code page, stand behind the narrow and wide
// convenience wrappers.
//
// A character's code is, for the double-byte code pages, the lead byte
// shifted left by 8 OR the trail byte (a single byte stands for itself);
// for the single-byte code pages the byte; for UTF-8, UTF-16 and UTF-32 the
// Unicode code point. Conversion between code pages goes through Unicode
// with 64K-entry tables built on first use from the system's converter.

#include <cstdint>

namespace RuZiv {

inline constexpr int kCodePageShiftJis = 932;
inline constexpr int kCodePageSimplifiedChinese = 936;
inline constexpr int kCodePageKorean = 949;
inline constexpr int kCodePageTraditionalChinese = 950;
inline constexpr int kCodePageWestern = 1252;
inline constexpr int kCodePageUtf16 = 1200;
inline constexpr int kCodePageUtf16BigEndian = 1201;
// 1252 with eight positions of ISO-8859-15 (the euro sign and its kin).
inline constexpr int kCodePageWesternEuro = 32764;
// Raw 8-bit: the byte value is the character code.
inline constexpr int kCodePageRaw8 = 32765;
inline constexpr int kCodePageUtf32 = 32766;
inline constexpr int kCodePageUtf32BigEndian = 32767;
inline constexpr int kCodePageUtf8 = 65001;

// The code page of the layer's 8-bit and 16-bit text; 0 until the defaults
// are chosen.
extern std::int32_t g_NarrowCodePage;
extern std::int32_t g_WideCodePage;

// ---- Defaults -------------------------------------------------------------

// Once (while the character-set id is 0): the wide code page 1200 and the
// narrow one from the system's OEM code page (936, 949, 950, 1252 or 32764
// as they are, anything else 932), with its character-set id.
void CharCode_InitDefaults();
// Sets the narrow code page and its character-set id (1 = 932, 2 = 949,
// 3 = 950, 4 = 936, 5 = 1252, 6 = 32764, 7 = 65001; another code page
// leaves a non-zero id alone and sets 1 when it was 0), and the wide code
// page to 1200 when it was still 0.
void CharCode_SetNarrowCodePage(int codePage);
void CharCode_SetWideCodePage(int codePage);
void CharCode_SetCharSetId(int id);
// 0 before the defaults are chosen.
int CharCode_GetCharSetId();

// ---- One character --------------------------------------------------------

// A Shift-JIS byte that leads a two-byte character.
inline bool CharCode_IsShiftJisLead(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Bytes of one code unit: 1, 2 or 4; -1 for a code page that is not known.
int CharCode_GetUnitSize(int codePage);
int CharCode_GetUnitSizePublic(int codePage);

// Bytes of the character at `text` judged by its first unit (a lead byte,
// a high surrogate, a UTF-8 lead byte); -1 for a UTF-8 byte that cannot
// lead and for a code page that is not known.
int CharCode_GetCharByteCount(const void* text, int codePage);
int CharCode_GetCharByteCount2(const void* text, int codePage);
int CharCode_GetCharByteCountPublic(int codePage, const void* text);

// The code of the character at `text`; its bytes go to *byteCount and the
// code units read are added to *unitCounter (when given). A terminator
// gives 0 with the unit size as byte count; a character that cannot be
// read (unknown code page, UTF-8 byte that cannot lead) gives 0 with byte
// count 0. A character cut short by the terminator (a lead byte, a high
// surrogate or a UTF-8 lead byte followed by zero) reads as the
// terminator: nothing past a terminator is ever read.
std::uint32_t CharCode_ReadChar(const void* text, int codePage, int* byteCount, int* unitCounter);
std::uint32_t CharCode_ReadCharSimple(const void* text, int codePage, int* byteCount);

// Writes one character and returns its bytes; 0 when the code page cannot
// hold the code (UTF-16 above 0x10FFFF, UTF-8 above 0x7FFFFFFF, unknown
// code page). A null `out` only measures.
int CharCode_WriteChar(std::uint32_t code, int codePage, void* out);
// The same, writing only when the character fits in `room` bytes; 0 when
// it does not fit or cannot be represented. A null `out` still checks the
// room.
int CharCode_WriteCharBounded(std::uint32_t code, int codePage, void* out, int room);
int CharCode_WriteCharBounded2(std::uint32_t code, int codePage, void* out, int room);

// The code of the same character in another code page; 0 when the target
// cannot hold it. The Public form builds the tables of both code pages
// first (the plain form expects them built).
std::uint32_t CharCode_ConvertCodePoint(std::uint32_t code, int sourceCodePage, int destinationCodePage);
std::uint32_t CharCode_ConvertCodePointPublic(std::uint32_t code, int sourceCodePage,
                                              int destinationCodePage);

// Decodes a whole text into character codes ending with 0 and returns
// 4 x (characters + 1); a null `out` only measures.
int CharCode_DecodeToArray(const void* text, int codePage, std::uint32_t* out);
// Characters before the terminator.
int CharCode_CountChars(const void* text, int codePage);
// The character with that index, or null when the text has no such
// character.
const void* CharCode_CharAt(const void* text, int codePage, int index);

// ---- Whole texts ----------------------------------------------------------

// Converts a text. A negative `sourceUnits` reads up to the terminator;
// otherwise reading stops once that many source code units have been read
// (a character that crosses the limit is read whole). The terminator is
// always written; returns the bytes written including it, 0 when the
// destination cannot hold even the terminator, and -1 when both sides name
// the same unknown code page. With a null destination returns the bytes
// the conversion needs.
//
// Shift-JIS and the Unicode forms convert among themselves (and into
// 32765) directly, skipping a character that does not fit or cannot be
// represented and going on with the next. Every other pair goes character
// by character through the routines above: it stops at the first character
// that does not fit, and even a measurement counts only what fits in
// `destinationSize`.
int CharCode_ConvertString(const void* source, int sourceUnits, int sourceCodePage, void* destination,
                           int destinationSize, int destinationCodePage);

}  // namespace RuZiv
