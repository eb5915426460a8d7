/*
 * Answers a message box in one of three ways, tried in order: an installed script, a box shown by
 * SDL, or text on standard error with a fixed answer. ShowWithSdl returns 0, which is no button's
 * id, when SDL fails, and MessageBoxA then goes on to standard error. The script is shared between
 * threads behind a mutex.
 */
#include "platform/win32/windows/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include "platform/win32/system/codepage.h"

namespace win32 {
namespace {

std::mutex& ScriptMutex() {
  static std::mutex mutex;
  return mutex;
}

MessageBoxScript& Script() {
  static MessageBoxScript script;
  return script;
}

// The drivers under which no one sees a box.
bool NobodyToAnswer() {
  // The driver in use counts before the environment variable, which is read only while SDL has
  // none running. With neither known, someone is assumed to be there.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) driver = std::getenv("SDL_VIDEODRIVER");
  if (driver == nullptr) return false;
  const std::string_view name(driver);
  return name == "dummy" || name == "offscreen";
}

int ShowWithSdl(const std::string& text, const std::string& caption, UINT type) {
  // Both converted strings must outlive the SDL call, because the box data only points into them.
  const std::string utf8Text = ConvertTextForDisplay(CP_ACP, CP_UTF8, text);
  const std::string utf8Caption = ConvertTextForDisplay(CP_ACP, CP_UTF8, caption);
  // The low four bits of type choose the buttons and the next four the icon: 0x14 is MB_YESNO (4)
  // with MB_ICONERROR (0x10).
  const bool yesNo = (type & 0xF) == MB_YESNO;
  const bool okCancel = (type & 0xF) == MB_OKCANCEL || yesNo;
  SDL_MessageBoxButtonData buttons[2] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, yesNo ? IDYES : IDOK, yesNo ? "Yes" : "OK"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, yesNo ? IDNO : IDCANCEL, yesNo ? "No" : "Cancel"},
  };
  // A lone OK button answers Escape as well as Return.
  if (!okCancel) buttons[0].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
  Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
  if ((type & 0xF0) == MB_ICONERROR) flags = SDL_MESSAGEBOX_ERROR;
  if ((type & 0xF0) == MB_ICONWARNING) flags = SDL_MESSAGEBOX_WARNING;
  const SDL_MessageBoxData data = {flags,   nullptr, utf8Caption.c_str(), utf8Text.c_str(), okCancel ? 2 : 1,
                                   buttons, nullptr};
  int pressed = -1;
  if (SDL_ShowMessageBox(&data, &pressed) != 0) return 0;
  // Closed without a button: the escape answer.
  if (pressed < 0) return yesNo ? IDNO : okCancel ? IDCANCEL : IDOK;
  return pressed;
}

}  // namespace

void SetMessageBoxScript(MessageBoxScript script) {
  std::lock_guard lock(ScriptMutex());
  Script() = std::move(script);
}

int MessageBoxA(HWND, const char* text, const char* caption, UINT type) {
  const std::string boxText = text != nullptr ? text : "";
  const std::string boxCaption = caption != nullptr ? caption : "";
  MessageBoxScript script;
  {
    std::lock_guard lock(ScriptMutex());
    // Copied so that the script runs without the lock; it may then call MessageBoxA or
    // SetMessageBoxScript itself without a deadlock.
    script = Script();
  }
  if (script) return script(boxText, boxCaption, type);
  if (!NobodyToAnswer()) {
    const int answer = ShowWithSdl(boxText, boxCaption, type);
    if (answer != 0) return answer;
  }
  std::fprintf(stderr, "[%s]\n%s\n", ConvertTextForDisplay(CP_ACP, CP_UTF8, boxCaption).c_str(),
               ConvertTextForDisplay(CP_ACP, CP_UTF8, boxText).c_str());
  // A question nobody can answer is not taken as a yes.
  return (type & 0xF) == MB_YESNO ? IDNO : IDOK;
}

}  // namespace win32
