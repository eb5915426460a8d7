/*
 * Stores typed UTF-16 units in one global ring and hands them out as whole characters or, after
 * conversion, byte by byte. CharBuffer_Get draws its characters through
 * CharBuffer_GetForInputString and keeps the converted bytes beside the ring, so a character half
 * read as bytes has already left the ring. Putting moves only the write index and taking only the
 * read index; equal indices mean an empty ring.
 */
#include "library/input/RzInputCharBuffer.h"

#include <cstring>

#include "library/core/log/RzLog.h"
#include "library/core/system/RzCallTrace.h"
#include "library/core/system/RzSystem.h"
#include "library/core/text/RzChar.h"
#include "library/input/RzInputIme.h"
#include "library/input/RzInputString.h"

namespace RuZiv {

namespace {

struct CharRing {
  char16_t units[kCharBufferSize];
  int write;
  int read;
  // The narrow bytes of the character that CharBuffer_Get hands out byte
  // by byte.
  char pending[16];
  int pendingCount;
  int pendingNext;
};
CharRing g_CharRing = {};

constexpr char16_t kStopChars[] = {0x10, 0x1D, 0x1C, 0x1E, 0x1F, 0x1A, 0x19, 0x17, 0x15};

int Next(int index) { return index + 1 == kCharBufferSize ? 0 : index + 1; }

bool IsLeadSurrogate(char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }

}  // namespace

int CharBuffer_Put(char16_t unit) {
  if (CharBuffer_IsFull() != 0) return -1;
  g_CharRing.units[g_CharRing.write] = unit;
  g_CharRing.write = Next(g_CharRing.write);
  return 0;
}

int CharBuffer_IsFull() { return Next(g_CharRing.write) == g_CharRing.read ? 1 : 0; }

int CharBuffer_GetForInputString(char16_t* out, int take) {
  CharRing& r = g_CharRing;
  if (r.read == r.write) return 0;
  const char16_t first = r.units[r.read];
  int count = 1;
  out[0] = first;
  if (IsLeadSurrogate(first)) {
    // With a lone 0xD83D at place 1024 and the write index at 0, the partner's place wraps to 0,
    // equals the write index, and nothing is handed out.
    const int second = Next(r.read);
    if (second == r.write) return 0;
    out[1] = r.units[second];
    count = 2;
  }
  if (take != 0) {
    for (int i = 0; i < count; ++i) r.read = Next(r.read);
  }
  return count;
}

int CharBuffer_Get(int consume) {
  CharRing& r = g_CharRing;
  // Bytes left from the last character go out before the ring is read again. The refill takes the
  // character even when `consume` is 0: its bytes wait in `pending`, so repeated peeks return the
  // same byte.
  if (r.pendingNext >= r.pendingCount) {
    char16_t units[3] = {};
    const int count = CharBuffer_GetForInputString(units, 1);
    if (count == 0) return 0;
    CharCode_InitDefaults();
    const int bytes = CharCode_ConvertString(units, count, kCodePageUtf16, r.pending, sizeof r.pending,
                                             g_NarrowCodePage);
    // Without the terminator; a character the code page lacks gives none.
    r.pendingCount = bytes > 0 ? bytes - 1 : 0;
    r.pendingNext = 0;
    if (r.pendingCount == 0) return 0;
  }
  // Without the unsigned cast, bytes from 0x80 up could come back as negative numbers.
  const int byte = static_cast<unsigned char>(r.pending[r.pendingNext]);
  if (consume != 0) ++r.pendingNext;
  return byte;
}

int CharBuffer_IsStopChar(char16_t unit) {
  for (char16_t stop : kStopChars)
    if (unit == stop) return 1;
  return 0;
}

int CharBuffer_Clear() {
  // Pumping comes first so that characters still queued land in the ring before it is emptied, not
  // after.
  SystemWin_ProcessMessages();
  g_CharRing = CharRing{};
  Ime_CancelComposition();
  return 0;
}

int CharBuffer_Init() {
  CallTrace_Record("CharBuffer_Init");
  Log_Add(u"文字コードバッファの初期化を行います... ");
  g_CharRing = CharRing{};
  Ime_Init();
  InputString_InitShared();
  Log_Add(u"完了しました\n");
  return 0;
}

}  // namespace RuZiv
