#pragma once
// The clipboard (user32) and the global memory blocks it takes (kernel32).
//
// Text stands on SDL's clipboard: CF_UNICODETEXT and CF_TEXT blocks are
// handed to SDL as UTF-8 and read back from it. Where SDL has no clipboard
// (the dummy video driver) the text is kept inside the process. One
// thread at a time may have the clipboard open.

#include "platform/win32/types.h"
#include "platform/win32/windows/window_types.h"

namespace win32 {

using HGLOBAL = void*;

inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT CF_UNICODETEXT = 13;
inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;

// Blocks stay where they are: GlobalLock returns the block itself.
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
std::size_t GlobalSize(HGLOBAL block);
// Null when freed.
HGLOBAL GlobalFree(HGLOBAL block);

// FALSE while another thread has it open.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
BOOL IsClipboardFormatAvailable(UINT format);
// The clipboard owns the block from then on; null on failure.
HANDLE SetClipboardData(UINT format, HANDLE block);
// A block owned by the clipboard, valid until it is closed; null when the
// format is not there.
HANDLE GetClipboardData(UINT format);

}  // namespace win32
