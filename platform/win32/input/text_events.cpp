// SDL's text events and the editing keys as the input method's messages and
// character messages: what Windows' input method and TranslateMessage make
// of typing.
//
// Typed text is WM_CHAR per UTF-16 unit while the window has no input
// method in use. While the window's input method is off, SDL's text input
// is stopped (see imm) and the keys themselves become characters. A composition that SDL reports
// (SDL_TEXTEDITING) goes to the input context, which announces it with WM_IME_* messages, and the text that
// ends it (SDL_TEXTINPUT) is its result string.

#include <SDL.h>

#include <string>

#include "platform/imm/imm.h"
#include "platform/win32/system/clock.h"
#include "platform/win32/system/codepage.h"
#include "platform/win32/windows/window_registry.h"

namespace win32::window_detail {
namespace {

void Post(const WindowRecord& record, UINT message, WPARAM wParam, LPARAM lParam) {
  PostToThread(record.threadId, MSG{record.handle, message, wParam, lParam, GetTickCount(), {0, 0}});
}

void Announce(const WindowRecord& record, const std::vector<imm::Announcement>& messages) {
  for (const imm::Announcement& m : messages) Post(record, m.message, m.wParam, m.lParam);
}

std::u16string Utf16Of(const char* text) {
  const int units = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  if (units <= 1) return {};
  std::u16string wide(static_cast<std::size_t>(units), u'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), units);
  wide.pop_back();
  return wide;
}

// Units before the character `characters` (a pair counts once).
std::int32_t UnitsBefore(const std::u16string& text, int characters) {
  std::size_t unit = 0;
  for (int c = 0; c < characters && unit < text.size(); ++c) {
    const bool pair = text[unit] >= 0xD800 && text[unit] < 0xDC00 && unit + 1 < text.size();
    unit += pair ? 2 : 1;
  }
  return static_cast<std::int32_t>(unit);
}

bool ComposesIn(const WindowRecord& record) { return imm::ComposesIn(record.handle); }

void OnEditing(const WindowRecord& record, const SDL_TextEditingEvent& event) {
  if (!ComposesIn(record)) return;
  const std::u16string text = Utf16Of(event.text);
  if (text.empty()) {
    Announce(record, imm::EndComposition());
    return;
  }
  Announce(record, imm::SetOpenByUser(true));
  imm::Composition composition;
  composition.text = text;
  composition.cursor = UnitsBefore(text, event.start);
  Announce(record, imm::Compose(composition));
}

void OnText(const WindowRecord& record, const SDL_TextInputEvent& event) {
  const std::u16string text = Utf16Of(event.text);
  if (text.empty()) return;
  const imm::HIMC context = ComposesIn(record) ? imm::ImmGetContext(record.handle) : nullptr;
  if (context != nullptr && (imm::IsComposing() || imm::ImmGetOpenStatus(context))) {
    Announce(record, imm::Commit(text));
    return;
  }
  for (char16_t unit : text) Post(record, WM_CHAR, unit, 0);
}

}  // namespace

void TranslateTextEvent(const WindowRecord& record, const SDL_Event& event) {
  if (event.type == SDL_TEXTEDITING) OnEditing(record, event.edit);
  if (event.type == SDL_TEXTINPUT) OnText(record, event.text);
}

// Keypad keys that type a character, with Num Lock for the digits.
WPARAM KeypadCharacter(const SDL_Keysym& key) {
  const bool numbers = (key.mod & KMOD_NUM) != 0;
  if (key.sym >= SDLK_KP_1 && key.sym <= SDLK_KP_9) return numbers ? u'1' + (key.sym - SDLK_KP_1) : 0;
  switch (key.sym) {
    case SDLK_KP_0:
      return numbers ? u'0' : 0;
    case SDLK_KP_PERIOD:
      return numbers ? u'.' : 0;
    case SDLK_KP_DIVIDE:
      return u'/';
    case SDLK_KP_MULTIPLY:
      return u'*';
    case SDLK_KP_MINUS:
      return u'-';
    case SDLK_KP_PLUS:
      return u'+';
    default:
      return 0;
  }
}

void PostTypedCharacter(const WindowRecord& record, const SDL_Keysym& key) {
  if (SDL_IsTextInputActive() == SDL_TRUE || (key.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0) return;
  WPARAM character = KeypadCharacter(key);
  if (character == 0 && key.sym >= 0x20 && key.sym < 0x7F) {
    const bool shift = (key.mod & KMOD_SHIFT) != 0;
    if (key.sym >= 'a' && key.sym <= 'z') {
      const bool upper = shift != ((key.mod & KMOD_CAPS) != 0);
      character = static_cast<WPARAM>(upper ? key.sym - 'a' + 'A' : key.sym);
    } else if (!shift) {
      // What Shift makes of other keys depends on the layout, which SDL
      // does not tell: no guess.
      character = static_cast<WPARAM>(key.sym);
    }
  }
  if (character != 0) Post(record, WM_CHAR, character, 0);
}

void PostControlCharacter(const WindowRecord& record, const SDL_Keysym& key) {
  const bool ctrl = (key.mod & KMOD_CTRL) != 0;
  WPARAM character = 0;
  switch (key.scancode) {
    case SDL_SCANCODE_BACKSPACE:
      character = 0x08;
      break;
    case SDL_SCANCODE_TAB:
      character = 0x09;
      break;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      character = 0x0D;
      break;
    case SDL_SCANCODE_ESCAPE:
      character = 0x1B;
      break;
    case SDL_SCANCODE_C:
      character = ctrl ? 0x03 : 0;
      break;
    case SDL_SCANCODE_V:
      character = ctrl ? 0x16 : 0;
      break;
    case SDL_SCANCODE_X:
      character = ctrl ? 0x18 : 0;
      break;
    default:
      break;
  }
  if (character != 0) Post(record, WM_CHAR, character, 0);
}

}  // namespace win32::window_detail
