#pragma once
// Character codes: the layer's default code pages and conversion of whole
// texts between code pages.
//
// For now conversion goes through the platform's converter and knows the
// code pages it knows (932, 936, 949, 950, 1252, 65001) and UTF-16 (1200);
// the layer's own tables and per-code-page text routines take over behind
// the same functions.

#include <cstdint>

namespace RuZiv {

// The code page of the layer's 8-bit and 16-bit text; 0 until
// CharCode_InitDefaults has run.
extern std::int32_t g_NarrowCodePage;
extern std::int32_t g_WideCodePage;

// Once: the wide code page 1200 (UTF-16) and the narrow one from the
// system's OEM code page (936, 949, 950, 1252 or 32764 as they are,
// anything else 932).
void CharCode_InitDefaults();

// Converts a text; a negative source length converts up to the terminator,
// otherwise that many source code units. The result is cut to whole
// characters that fit the destination with its terminator, and always
// terminated. Returns the bytes written including the terminator, or with a
// null destination the bytes the whole conversion needs; 0 for a code page
// that is not known.
int CharCode_ConvertString(const void* source, int sourceUnits, int sourceCodePage, void* destination,
                           int destinationSize, int destinationCodePage);

}  // namespace RuZiv
