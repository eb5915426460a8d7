#pragma once
// Text routines for any code page. They work on code units of the code
// page's unit size (1, 2 or 4 bytes); every size is a buffer size in bytes.
// Given a code page that is not known they do nothing and return their
// failure value (null, or -1 for a length).
//
// The NarrowText_ and WideText_ wrappers take the layer's narrow and wide
// code page (choosing the defaults first when needed); the wide one is
// always UTF-16.

#include <cstdint>

namespace RuZiv {

// Copies up to and including the terminator; returns dst.
void* Text_Copy(int codePage, void* dst, const void* src);
// Copies units while one unit of room for the terminator remains; always
// terminated. A size below one unit writes nothing. Returns dst.
void* Text_CopyBounded(int codePage, void* dst, int size, const void* src);
// Copies at most n units; after an early terminator the rest of the n
// units are zeros; no terminator when n units were copied. Returns dst.
void* Text_CopyPadded(int codePage, void* dst, const void* src, int n);
// As Text_CopyPadded with n limited to the units that fit in size, but
// always terminated within size: a text cut by the size loses its last
// unit to the terminator. Returns dst.
void* Text_CopyCharsBounded(int codePage, void* dst, int size, const void* src, int n);
// Copies src behind dst's terminator; returns dst.
void* Text_Append(int codePage, void* dst, const void* src);
// When dst already fills size less one unit, nothing; else
// Text_CopyBounded into the rest. Returns dst.
void* Text_AppendBounded(int codePage, void* dst, int size, const void* src);
// Code units before the terminator.
int Text_Length(int codePage, const void* text);
// Unit by unit, unsigned: -1, 0 or 1.
int Text_Compare(int codePage, const void* a, const void* b);
// The units of a against the bytes of an 8-bit text, unsigned: -1, 0 or 1.
int Text_CompareWithAscii(int codePage, const void* a, const char* bytes);
// As Text_Compare over at most n units; 0 when the first n units agree.
int Text_CompareN(int codePage, const void* a, const void* b, int n);
// Character by character with ASCII a-z folded to A-Z; of two different
// characters of different byte length the shorter sorts first, else the
// smaller code. -1, 0 or 1.
int Text_CompareNoCase(int codePage, const void* a, const void* b);
// First position of needle, or null. An empty haystack gives null, an
// empty needle the haystack's start.
const void* Text_FindText(int codePage, const void* haystack, const void* needle);
// The first character whose code equals code, or null.
const void* Text_FindChar(int codePage, const void* text, std::uint32_t code);
// ASCII letters only, in place; every other character is left alone.
void Text_ToUpper(int codePage, void* text);
void Text_ToLower(int codePage, void* text);

char* NarrowText_Copy(char* dst, const char* src);
char16_t* WideText_Copy(char16_t* dst, const char16_t* src);
char* NarrowText_CopyBounded(char* dst, int size, const char* src);
char16_t* WideText_CopyBounded(char16_t* dst, int size, const char16_t* src);
char16_t* WideText_CopyChars(char16_t* dst, int size, const char16_t* src, int n);
char16_t* WideText_Append(char16_t* dst, const char16_t* src);
char* NarrowText_AppendBounded(char* dst, int size, const char* src);
char16_t* WideText_AppendBounded(char16_t* dst, int size, const char16_t* src);
const char16_t* WideText_FindText(const char16_t* haystack, const char16_t* needle);
int NarrowText_Length(const char* text);
const char16_t* WideText_FindChar(const char16_t* text, std::uint32_t code);
int NarrowText_Compare(const char* a, const char* b);
int WideText_Compare(const char16_t* a, const char16_t* b);
int WideText_CompareNoCase(const char16_t* a, const char16_t* b);
void WideText_ToUpper(char16_t* text);

}  // namespace RuZiv
