/*
 * Lets code written for the Win32 clipboard calls exchange text with the desktop through SDL, with
 * a private copy used when SDL offers no text. Text is held as UTF-8 and turned into UTF-16 only
 * at the edges, in blocks that carry their size in front. A caller opens the clipboard, sets or
 * gets data on the same thread, then closes it; asking whether a format is available needs no
 * opening. One mutex guards the shared state, and the helpers that read that state expect it to be
 * held already.
 */
#include "platform/win32/clipboard.h"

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
  // Fills the header up to two size_t, 16 bytes on a 64-bit build, so that the bytes after it keep
  // the alignment calloc gave the whole.
  std::size_t padding;
};

// Valid only for a non-null block from GlobalAlloc, as it steps back over the header; callers test
// for null first.
BlockHeader* HeaderOf(HGLOBAL block) { return static_cast<BlockHeader*>(block) - 1; }

struct ClipboardState {
  std::mutex lock;
  // Means something only while `open` is true, as closing leaves the last value in place.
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

bool OpenedHere() {
  ClipboardState& s = State();
  return s.open && s.owner == std::this_thread::get_id();
}

// SDL's clipboard belongs to its video part; until that is started only localText is used.
bool SdlHasClipboard() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

std::string Utf16ToUtf8(const char16_t* text) {
  std::string out;
  for (std::size_t i = 0; text[i] != 0; ++i) {
    char32_t c = text[i];
    // Looking at text[i + 1] stays inside the string: at the last unit it is the terminating zero,
    // which is no low surrogate. The pair D83D DE00 joins to 0x1F600 and comes out as F0 9F 98 80.
    if (c >= 0xD800 && c < 0xDC00 && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The length of a sequence by its first byte; 0 for a byte that cannot start one, such as the
// continuation byte 0x80.
int SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 6) return 2;
  if ((lead >> 4) == 14) return 3;
  if ((lead >> 3) == 30) return 4;
  return 0;
}

// Malformed bytes become U+FFFD.
std::u16string Utf8ToUtf16(const std::string& text) {
  static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  std::u16string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const int length = SequenceLength(lead);
    bool valid = length != 0 && i + length <= text.size();
    char32_t c = valid ? (lead & kLeadMask[length]) : 0;
    for (int k = 1; valid && k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) valid = false;
      c = (c << 6) | (next & 0x3F);
    }
    if (!valid || c > 0x10FFFF) {
      out += u'\uFFFD';
      // Only one byte is given up, so reading resumes at the very next one: E3 41 becomes U+FFFD
      // and then "A".
      ++i;
      continue;
    }
    i += length;
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

bool ReadText(std::string* text) {
  ClipboardState& s = State();
  // SDL comes first, so text copied in another program wins over localText.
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
  // The thread that has it open may open it again; there is no count, so a single close ends it.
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
  // Handles from GetClipboardData end here; GlobalFree returns null, which also clears the field.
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
  if (format != CF_TEXT && format != CF_UNICODETEXT) return FALSE;
  std::string text;
  return ReadText(&text) && !text.empty() ? TRUE : FALSE;
}

HANDLE SetClipboardData(UINT format, HANDLE block) {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  // A refusal leaves the block with the caller. On success it is freed below once its text is
  // copied, so the caller must not use or free it again.
  if (!OpenedHere() || block == nullptr || (format != CF_TEXT && format != CF_UNICODETEXT)) return nullptr;
  const std::size_t bytes = GlobalSize(block);
  std::string text;
  if (format == CF_UNICODETEXT) {
    // An odd last byte is dropped, and c_str() ends the text even when the block holds no
    // terminator.
    std::u16string units(bytes / 2, u'\0');
    std::memcpy(units.data(), block, units.size() * 2);
    text = Utf16ToUtf8(units.c_str());
  } else {
    text.assign(static_cast<const char*>(block), strnlen(static_cast<const char*>(block), bytes));
  }
  GlobalFree(block);
  s.localText = text;
  s.hasLocalText = true;
  if (SdlHasClipboard()) SDL_SetClipboardText(text.c_str());
  return block;
}

HANDLE GetClipboardData(UINT format) {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!OpenedHere() || (format != CF_TEXT && format != CF_UNICODETEXT)) return nullptr;
  std::string text;
  if (!ReadText(&text)) return nullptr;
  // Only one block is out at a time: a second call on the same opening ends the first call's
  // handle.
  s.readBlock = GlobalFree(s.readBlock);
  if (format == CF_UNICODETEXT) {
    const std::u16string units = Utf8ToUtf16(text);
    // Room for the terminator too: "ab" takes (2 + 1) * 2 = 6 bytes.
    s.readBlock = GlobalAlloc(GMEM_MOVEABLE, (units.size() + 1) * 2);
    if (s.readBlock != nullptr) std::memcpy(s.readBlock, units.c_str(), (units.size() + 1) * 2);
  } else {
    s.readBlock = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (s.readBlock != nullptr) std::memcpy(s.readBlock, text.c_str(), text.size() + 1);
  }
  return s.readBlock;
}

}  // namespace win32
