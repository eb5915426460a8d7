// The text routines in the layer's narrow and wide code page.

#include "library/core/text/RzChar.h"
#include "library/core/text/RzText.h"

namespace RuZiv {
namespace {

// Looks up the code page at each call instead of keeping it, so a changed global takes effect at
// the next call. The value 0 counts as not yet set and triggers the defaults first.
int Narrow() {
  if (g_NarrowCodePage == 0) CharCode_InitDefaults();
  return g_NarrowCodePage;
}

// Tests its own global, so it works whether or not Narrow ran before.
int Wide() {
  if (g_WideCodePage == 0) CharCode_InitDefaults();
  return g_WideCodePage;
}

}  // namespace

// Like the wrappers below, this adds no checks of its own: null pointers and overlong texts are
// dealt with, or not, by the Text_ routine. The pointer type and the code page must go together,
// since the untyped call cannot notice a mismatch.
char* NarrowText_Copy(char* dst, const char* src) {
  return static_cast<char*>(Text_Copy(Narrow(), dst, src));
}

char16_t* WideText_Copy(char16_t* dst, const char16_t* src) {
  return static_cast<char16_t*>(Text_Copy(Wide(), dst, src));
}

char* NarrowText_CopyBounded(char* dst, int size, const char* src) {
  return static_cast<char*>(Text_CopyBounded(Narrow(), dst, size, src));
}

char16_t* WideText_CopyBounded(char16_t* dst, int size, const char16_t* src) {
  return static_cast<char16_t*>(Text_CopyBounded(Wide(), dst, size, src));
}

// Takes two limits, the destination's size and the count n, and passes both on.
char16_t* WideText_CopyChars(char16_t* dst, int size, const char16_t* src, int n) {
  return static_cast<char16_t*>(Text_CopyCharsBounded(Wide(), dst, size, src, n));
}

char16_t* WideText_Append(char16_t* dst, const char16_t* src) {
  return static_cast<char16_t*>(Text_Append(Wide(), dst, src));
}

char* NarrowText_AppendBounded(char* dst, int size, const char* src) {
  return static_cast<char*>(Text_AppendBounded(Narrow(), dst, size, src));
}

char16_t* WideText_AppendBounded(char16_t* dst, int size, const char16_t* src) {
  return static_cast<char16_t*>(Text_AppendBounded(Wide(), dst, size, src));
}

// The cast only restores the type lost in the untyped call; the result is otherwise passed on
// unchanged.
const char16_t* WideText_FindText(const char16_t* haystack, const char16_t* needle) {
  return static_cast<const char16_t*>(Text_FindText(Wide(), haystack, needle));
}

int NarrowText_Length(const char* text) { return Text_Length(Narrow(), text); }

const char16_t* WideText_FindChar(const char16_t* text, std::uint32_t code) {
  return static_cast<const char16_t*>(Text_FindChar(Wide(), text, code));
}

int NarrowText_Compare(const char* a, const char* b) { return Text_Compare(Narrow(), a, b); }

int WideText_Compare(const char16_t* a, const char16_t* b) { return Text_Compare(Wide(), a, b); }

int WideText_CompareNoCase(const char16_t* a, const char16_t* b) { return Text_CompareNoCase(Wide(), a, b); }

void WideText_ToUpper(char16_t* text) { Text_ToUpper(Wide(), text); }

}  // namespace RuZiv
