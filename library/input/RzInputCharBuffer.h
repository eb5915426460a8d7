#pragma once
// The ring of typed UTF-16 units: characters, the control codes of the
// editing keys and the input method's result strings, kept by the window
// procedure for the input strings (RzInputString.h).
//
// The ring has 1025 places of which 1024 are usable: it is full when the
// write index stands just before the read index.

#include <cstdint>

namespace RuZiv {

inline constexpr int kCharBufferSize = 1025;

// At library start: clears the ring, the composition and the input strings'
// shared state, detaches the window's input context when the input method
// is off. 0.
int CharBuffer_Init();
// 0, or -1 when the ring is full (the unit is dropped).
int CharBuffer_Put(char16_t unit);
// 1 when the next put would be dropped.
int CharBuffer_IsFull();
// The next byte of the next character in the narrow code page, 0 when the
// ring is empty; with `consume` the byte is taken.
int CharBuffer_Get(int consume);
// The next character as 1 or 2 units into `out` (the count, 0 when
// empty). A leading surrogate whose partner has not arrived stays and 0 is
// returned. Without `take` the character stays in the ring.
int CharBuffer_GetForInputString(char16_t* out, int take);
// 1 for the control codes of the editing keys (Delete, the arrows, Home,
// End, Page Up and Page Down), else 0.
int CharBuffer_IsStopChar(char16_t unit);
// Pumps the messages that are still queued, then empties the ring and the
// pending bytes; a composition under way is cancelled. 0.
int CharBuffer_Clear();

}  // namespace RuZiv
