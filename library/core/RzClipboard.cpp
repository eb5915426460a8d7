// Text on the clipboard, as UTF-16, with the main window as its owner.

#include <cstring>

#include "library/core/RzSystem.h"
#include "library/core/RzWindow.h"
#include "platform/win32/clipboard.h"

namespace RuZiv {

namespace {

std::size_t Utf16Length(const char16_t* text) {
  std::size_t length = 0;
  while (text[length] != 0) ++length;
  return length;
}

}  // namespace

// The buffer comes without a size, so it must already have room for the whole text and its
// terminator. A null buffer copies nothing and gets the block's size in bytes plus one; a copy
// returns 0, and a clipboard without Unicode text gives -1.
int Clipboard_ReadText(char16_t* buffer) {
  if (!win32::OpenClipboard(g_WindowState.mainWindow)) return -1;
  win32::HANDLE block = win32::IsClipboardFormatAvailable(win32::CF_UNICODETEXT)
                            ? win32::GetClipboardData(win32::CF_UNICODETEXT)
                            : nullptr;
  if (block == nullptr) {
    win32::CloseClipboard();
    return -1;
  }
  int result = 0;
  if (buffer == nullptr) {
    result = static_cast<int>(win32::GlobalSize(block)) + 1;
  } else {
    const auto* text = static_cast<const char16_t*>(win32::GlobalLock(block));
    std::memcpy(buffer, text, (Utf16Length(text) + 1) * sizeof(char16_t));
    win32::GlobalUnlock(block);
  }
  win32::CloseClipboard();
  return result;
}

int Clipboard_WriteText(const char16_t* text) {
  const std::size_t bytes = (Utf16Length(text) + 1) * sizeof(char16_t);
  // The block is filled before the clipboard is opened, so a failed allocation leaves the old
  // contents in place.
  win32::HGLOBAL block = win32::GlobalAlloc(win32::GMEM_FIXED, bytes);
  if (block == nullptr) return 0;
  std::memcpy(win32::GlobalLock(block), text, bytes);
  win32::GlobalUnlock(block);
  if (!win32::OpenClipboard(g_WindowState.mainWindow)) {
    win32::GlobalFree(block);
    return 0;
  }
  win32::EmptyClipboard();
  // Once this succeeds the system owns the block and it must not be freed here; only a refused
  // block is still ours.
  if (win32::SetClipboardData(win32::CF_UNICODETEXT, block) == nullptr) win32::GlobalFree(block);
  win32::CloseClipboard();
  return 0;
}

}  // namespace RuZiv
