/*
 * Moves plain text between strings and the system clipboard. Both directions lock a global memory
 * block to reach its bytes, and every path that opened the clipboard closes it again.
 */
#include "game/shell/clipboard_text.h"

#include <cstring>

#include "platform/win32/windows/clipboard.h"

std::string g_ClipboardStartText;
std::string g_LastClipboardWrite;

std::string GetClipboardText() {
  if (!win32::OpenClipboard(nullptr)) return {};
  std::string text;
  if (win32::HANDLE block = win32::GetClipboardData(win32::CF_TEXT)) {
    // The block need not end with a terminator: never read past it.
    if (const auto* bytes = static_cast<const char*>(win32::GlobalLock(block))) {
      // Stops at the first terminator or the block's end: a 16-byte block holding "abc" and a
      // terminator gives 3 characters.
      text.assign(bytes, strnlen(bytes, win32::GlobalSize(block)));
      win32::GlobalUnlock(block);
    }
  }
  win32::CloseClipboard();
  return text;
}

void SetClipboardText(const std::string& text) {
  if (text.empty()) return;
  win32::HGLOBAL block = win32::GlobalAlloc(win32::GMEM_MOVEABLE, text.size() + 1);
  if (block == nullptr) return;
  void* bytes = win32::GlobalLock(block);
  if (bytes == nullptr) {
    win32::GlobalFree(block);
    return;
  }
  std::memcpy(bytes, text.c_str(), text.size() + 1);
  win32::GlobalUnlock(block);
  if (!win32::OpenClipboard(nullptr)) {
    win32::GlobalFree(block);
    return;
  }
  win32::EmptyClipboard();
  // On success the system owns the block, so it is freed here only when the call fails.
  if (win32::SetClipboardData(win32::CF_TEXT, block) == nullptr) win32::GlobalFree(block);
  win32::CloseClipboard();
}
