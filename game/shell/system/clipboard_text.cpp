/*
 * Copies plain text between strings and the system clipboard. Each function closes the clipboard
 * on every path once it has opened it, since other programs cannot open it meanwhile.
 */
#include "game/shell/system/clipboard_text.h"

#include <cstring>

#include "platform/win32/windows/clipboard.h"

std::string g_ClipboardStartText;
std::string g_LastClipboardWrite;

std::int32_t SetClipboardText(std::string_view text) {
  if (text.empty() || !win32::OpenClipboard(nullptr)) return 0;
  win32::HGLOBAL block = win32::GlobalAlloc(win32::GMEM_FIXED, text.size() + 1);
  if (block == nullptr) {
    win32::CloseClipboard();
    return 0;
  }
  auto* bytes = static_cast<char*>(win32::GlobalLock(block));
  if (bytes == nullptr) {
    win32::GlobalFree(block);
    win32::CloseClipboard();
    return 0;
  }
  std::memcpy(bytes, text.data(), text.size());
  bytes[text.size()] = '\0';
  win32::GlobalUnlock(block);
  // Emptied only once the new block is filled, so a failed allocation or lock leaves the old
  // contents in place.
  win32::EmptyClipboard();
  // On success the system owns the block; it is freed here only when the call returns null.
  if (win32::SetClipboardData(win32::CF_TEXT, block) == nullptr) win32::GlobalFree(block);
  win32::CloseClipboard();
  return 1;
}

std::string GetClipboardText() {
  if (!win32::IsClipboardFormatAvailable(win32::CF_TEXT) || !win32::OpenClipboard(nullptr)) return "";
  std::string text;
  // The clipboard keeps this block, so its text is copied out before closing and it is not freed.
  if (win32::HANDLE block = win32::GetClipboardData(win32::CF_TEXT)) {
    const auto* bytes = static_cast<const char*>(win32::GlobalLock(block));
    // The block need not end with a terminator: never read past it.
    if (bytes != nullptr) {
      text.assign(bytes, strnlen(bytes, win32::GlobalSize(block)));
      win32::GlobalUnlock(block);
    }
  }
  win32::CloseClipboard();
  return text;
}
