/*
 * Keeps one process-wide clipboard state behind a lock and holds its text as UTF-8. Opening
 * records the calling thread as owner, and setting, emptying, reading and closing then succeed
 * from that thread alone. Written text is copied into the state and, while SDL video is running,
 * to SDL too; reads ask SDL first and fall back on the copy. Global blocks are heap memory with a
 * size header in front, which tells the setter how many bytes it may read.
 */
#include "platform/win32/windows/clipboard.h"

#include "platform/win32/system/codepage.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace win32 {

namespace {

// A global block: its size in front of the bytes.
struct BlockHeader {
  std::size_t bytes;
  std::size_t padding;
};

// The block must be non-null and come from GlobalAlloc, because the header is found by stepping
// back from the pointer.
BlockHeader* HeaderOf(HGLOBAL block) { return static_cast<BlockHeader*>(block) - 1; }

struct ClipboardState {
  std::mutex lock;
  std::thread::id owner;
  bool open = false;
  // The text when SDL keeps none (UTF-8).
  std::string localText;
  bool hasLocalText = false;
  // The block handed out by GetClipboardData, freed on close.
  HGLOBAL readBlock = nullptr;
};

ClipboardState& State() {
  static ClipboardState state;
  return state;
}

// Reads the state without locking, so the caller must already hold the state's lock, which is not
// recursive.
bool OpenedHere() {
  ClipboardState& s = State();
  return s.open && s.owner == std::this_thread::get_id();
}

// Asks whether video is already running and does not start it, so using the clipboard never brings
// up SDL video by itself.
bool SdlHasClipboard() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

// Both directions go through the code-page conversion, which replaces
// malformed input with U+FFFD as Windows does.
std::string Utf16ToUtf8(const char16_t* text) {
  const int needed = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  // The length -1 makes the count include the terminator: "hi" needs 3, and the last byte is
  // popped below. A count of 1 is empty text and 0 is a failure; both give an empty string.
  if (needed <= 1) return std::string();
  std::string out(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), needed, nullptr, nullptr);
  out.pop_back();  // the terminator
  return out;
}

std::u16string Utf8ToUtf16(const std::string& text) {
  if (text.empty()) return std::u16string();
  const int length = static_cast<int>(text.size());
  const int needed = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  std::u16string out(static_cast<std::size_t>(needed), u'\0');
  if (needed > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), length, out.data(), needed);
  return out;
}

// Needs the state's lock held. Returns false when neither SDL nor the local copy has text, leaving
// the output untouched.
bool ReadText(std::string* text) {
  ClipboardState& s = State();
  if (SdlHasClipboard() && SDL_HasClipboardText()) {
    char* sdlText = SDL_GetClipboardText();
    if (sdlText != nullptr) {
      *text = sdlText;
      SDL_free(sdlText);
      return true;
    }
  }
  if (!s.hasLocalText) return false;
  *text = s.localText;
  return true;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT /*flags*/, std::size_t bytes) {
  // Zero-filled, so a block requested for text is terminated wherever the caller writes less than
  // its full size.
  auto* header = static_cast<BlockHeader*>(std::calloc(1, sizeof(BlockHeader) + bytes));
  if (header == nullptr) return nullptr;
  header->bytes = bytes;
  return header + 1;
}

void* GlobalLock(HGLOBAL block) { return block; }

BOOL GlobalUnlock(HGLOBAL /*block*/) { return FALSE; }

std::size_t GlobalSize(HGLOBAL block) { return block == nullptr ? 0 : HeaderOf(block)->bytes; }

HGLOBAL GlobalFree(HGLOBAL block) {
  if (block != nullptr) std::free(HeaderOf(block));
  return nullptr;
}

BOOL OpenClipboard(HWND /*owner*/) {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  // A thread that already owns the clipboard may open it again, but no depth is counted: a single
  // CloseClipboard ends the ownership.
  if (s.open && s.owner != std::this_thread::get_id()) return FALSE;
  s.open = true;
  s.owner = std::this_thread::get_id();
  return TRUE;
}

BOOL CloseClipboard() {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!OpenedHere()) return FALSE;
  s.open = false;
  // GlobalFree returns null, so this both frees the block and clears the pointer; a later close
  // cannot free it twice.
  s.readBlock = GlobalFree(s.readBlock);
  return TRUE;
}

BOOL EmptyClipboard() {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!OpenedHere()) return FALSE;
  s.hasLocalText = false;
  s.localText.clear();
  if (SdlHasClipboard()) SDL_SetClipboardText("");
  return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  // Text is converted on reading, so both formats get the same answer, and the clipboard need not
  // be open to ask.
  if (format != CF_TEXT && format != CF_UNICODETEXT) return FALSE;
  std::string text;
  return ReadText(&text) && !text.empty() ? TRUE : FALSE;
}

HANDLE SetClipboardData(UINT format, HANDLE block) {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!OpenedHere() || block == nullptr || (format != CF_TEXT && format != CF_UNICODETEXT)) return nullptr;
  const std::size_t bytes = GlobalSize(block);
  std::string text;
  if (format == CF_UNICODETEXT) {
    // Rounds down to whole units, so a block of 5 bytes gives 2. The copy adds its own terminator,
    // so conversion stops inside it even if the block has none.
    std::u16string units(bytes / 2, u'\0');
    std::memcpy(units.data(), block, units.size() * 2);
    text = Utf16ToUtf8(units.c_str());
  } else {
    // The bytes are taken as UTF-8 unchanged, up to the first zero byte or the end of the block.
    text.assign(static_cast<const char*>(block), strnlen(static_cast<const char*>(block), bytes));
  }
  GlobalFree(block);
  s.localText = text;
  s.hasLocalText = true;
  if (SdlHasClipboard()) SDL_SetClipboardText(text.c_str());
  // The block is already freed here; the returned value just signals success and must not be read
  // through. On the failing path above, the caller still owns the block.
  return block;
}

HANDLE GetClipboardData(UINT format) {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!OpenedHere() || (format != CF_TEXT && format != CF_UNICODETEXT)) return nullptr;
  std::string text;
  if (!ReadText(&text)) return nullptr;
  // A second read within one opening frees the block from the first, so pointers from the earlier
  // call end here.
  s.readBlock = GlobalFree(s.readBlock);
  if (format == CF_UNICODETEXT) {
    const std::u16string units = Utf8ToUtf16(text);
    // The extra unit carries the terminator: "hi" takes (2 + 1) * 2 = 6 bytes.
    s.readBlock = GlobalAlloc(GMEM_MOVEABLE, (units.size() + 1) * 2);
    if (s.readBlock != nullptr) std::memcpy(s.readBlock, units.c_str(), (units.size() + 1) * 2);
  } else {
    s.readBlock = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (s.readBlock != nullptr) std::memcpy(s.readBlock, text.c_str(), text.size() + 1);
  }
  return s.readBlock;
}

}  // namespace win32
