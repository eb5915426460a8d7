// Text on the clipboard, as UTF-16, with the main window as its owner.

#include <algorithm>
#include <cstring>
#include <string>

#include "library/core/system/RzSystem.h"
#include "library/core/window/RzWindow.h"
#include "platform/win32/windows/clipboard.h"

namespace RuZiv {

namespace {

// Units before the terminator, looking at no more than `limit` units: a
// block need not hold a terminator.
std::size_t Utf16Length(const char16_t* text, std::size_t limit) {
  std::size_t length = 0;
  while (length < limit && text[length] != 0) ++length;
  return length;
}

}  // namespace

int Clipboard_ReadText(char16_t* buffer, int bufferBytes) {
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
  } else if (bufferBytes < static_cast<int>(sizeof(char16_t))) {
    result = -1;
  } else {
    // The text may have grown since the caller asked for its size: it is
    // cut to the buffer, which always ends with a terminator.
    const auto* text = static_cast<const char16_t*>(win32::GlobalLock(block));
    const std::size_t room = static_cast<std::size_t>(bufferBytes) / sizeof(char16_t) - 1;
    const std::size_t length = Utf16Length(text, std::min(room, win32::GlobalSize(block) / sizeof(char16_t)));
    std::memcpy(buffer, text, length * sizeof(char16_t));
    buffer[length] = 0;
    win32::GlobalUnlock(block);
  }
  win32::CloseClipboard();
  return result;
}

int Clipboard_WriteText(const char16_t* text) {
  const std::size_t bytes = (std::char_traits<char16_t>::length(text) + 1) * sizeof(char16_t);
  win32::HGLOBAL block = win32::GlobalAlloc(win32::GMEM_FIXED, bytes);
  if (block == nullptr) return 0;
  std::memcpy(win32::GlobalLock(block), text, bytes);
  win32::GlobalUnlock(block);
  if (!win32::OpenClipboard(g_WindowState.mainWindow)) {
    win32::GlobalFree(block);
    return 0;
  }
  win32::EmptyClipboard();
  if (win32::SetClipboardData(win32::CF_UNICODETEXT, block) == nullptr) win32::GlobalFree(block);
  win32::CloseClipboard();
  return 0;
}

}  // namespace RuZiv
