#pragma once
// The input method manager (imm32): the input context of a window, its
// composition, candidate list and open status.
//
// There is one input context, which every window has until it is detached
// with ImmAssociateContext. What the user composes comes from outside: in a
// normal run SDL's text-editing and text-input events (the window stand-in
// feeds them here), in tests a script. Each feed changes the context and
// answers with the window messages that announce the change, which the
// caller posts or sends to the window, as the system's input method would.
// SDL reports no clauses, attributes, candidates or reconversion: its
// compositions have one clause, all of it being entered (attribute 0), and
// no candidate list.
//
// SDL's text input (and with it the system's input method) runs only while
// the window lets the input method work: enabled (WINNLSEnableIME) and with
// a context. Otherwise a system input method in kana mode would take the
// game's keys and commit text the game did not ask for. Where the
// composition goes (ImmSetCompositionWindow) becomes SDL's text-input
// rectangle, so that the system's own windows open beside it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/types.h"
#include "platform/win32/windows/window_types.h"

namespace imm {

using win32::BOOL;
using win32::DWORD;
using win32::HWND;
using win32::LONG;
using win32::LPARAM;
using win32::UINT;
using win32::WPARAM;

using HIMC = void*;

// ImmGetCompositionStringW's parts (also the flags of WM_IME_COMPOSITION).
inline constexpr DWORD GCS_COMPREADSTR = 0x0001;
inline constexpr DWORD GCS_COMPSTR = 0x0008;
inline constexpr DWORD GCS_COMPATTR = 0x0010;
inline constexpr DWORD GCS_COMPCLAUSE = 0x0020;
inline constexpr DWORD GCS_CURSORPOS = 0x0080;
inline constexpr DWORD GCS_RESULTSTR = 0x0800;
inline constexpr DWORD SCS_SETSTR = GCS_COMPREADSTR | GCS_COMPSTR;
inline constexpr LONG IMM_ERROR_NODATA = -1;
inline constexpr LONG IMM_ERROR_GENERAL = -2;

// Attributes, one byte per unit of the composition.
inline constexpr std::uint8_t ATTR_INPUT = 0;
inline constexpr std::uint8_t ATTR_TARGET_CONVERTED = 1;
inline constexpr std::uint8_t ATTR_CONVERTED = 2;

// ImmSetCompositionWindow's styles.
inline constexpr DWORD CFS_DEFAULT = 0x0000;
inline constexpr DWORD CFS_RECT = 0x0001;
inline constexpr DWORD CFS_POINT = 0x0002;
inline constexpr DWORD CFS_FORCE_POSITION = 0x0020;

struct COMPOSITIONFORM {
  DWORD dwStyle;
  win32::POINT ptCurrentPos;
  win32::RECT rcArea;
};

// ImmNotifyIME's actions and indices.
inline constexpr DWORD NI_COMPOSITIONSTR = 0x0015;
inline constexpr DWORD NI_SETCANDIDATE_PAGESTART = 0x0016;
inline constexpr DWORD NI_SETCANDIDATE_PAGESIZE = 0x0017;
inline constexpr DWORD CPS_CANCEL = 0x0004;

// WM_IME_NOTIFY's commands.
inline constexpr WPARAM IMN_CHANGECANDIDATE = 0x0003;
inline constexpr WPARAM IMN_CLOSECANDIDATE = 0x0004;
inline constexpr WPARAM IMN_OPENCANDIDATE = 0x0005;
inline constexpr WPARAM IMN_SETOPENSTATUS = 0x0008;
inline constexpr WPARAM IMN_SETCANDIDATEPOS = 0x0009;

// The block of ImmGetCandidateListW: six fields, `dwCount` offsets from the
// start of the block, then the candidates, each terminated.
struct CANDIDATELIST {
  DWORD dwSize;
  DWORD dwStyle;
  DWORD dwCount;
  DWORD dwSelection;
  DWORD dwPageStart;
  DWORD dwPageSize;
  DWORD dwOffset[1];
};
inline constexpr DWORD kCandidateListHeaderBytes = 24;

// The window's context; null once it was detached.
HIMC ImmGetContext(HWND window);
BOOL ImmReleaseContext(HWND window, HIMC context);
// Gives the window `context` (null detaches it) and returns the one it had.
HIMC ImmAssociateContext(HWND window, HIMC context);
// Bytes of the part (the cursor: its unit position), or the bytes it needs
// when `bytes` is 0; IMM_ERROR_NODATA for an unknown part, IMM_ERROR_GENERAL
// for an unknown context. A buffer too small gets what fits.
LONG ImmGetCompositionStringW(HIMC context, DWORD part, void* buffer, DWORD bytes);
// SCS_SETSTR: the composition becomes the text (one clause being entered,
// the cursor at its end).
BOOL ImmSetCompositionStringW(HIMC context, DWORD index, const void* composition, DWORD compositionBytes,
                              const void* reading, DWORD readingBytes);
BOOL ImmNotifyIME(HIMC context, DWORD action, DWORD index, DWORD value);
// Where the composition is shown, in the window's client coordinates:
// CFS_RECT the area it takes, CFS_POINT and CFS_FORCE_POSITION its top left.
BOOL ImmSetCompositionWindow(HIMC context, const COMPOSITIONFORM* form);
BOOL ImmGetOpenStatus(HIMC context);
BOOL ImmSetOpenStatus(HIMC context, BOOL open);
// The candidate list's bytes (copied when `bytes` holds them), 0 when there
// is none or the buffer is too small.
DWORD ImmGetCandidateListW(HIMC context, DWORD index, CANDIDATELIST* list, DWORD bytes);

// ---- The window's side ---------------------------------------------------------

// user32's WINNLSEnableIME: lets the window's input method work or not; the
// previous state.
BOOL EnableForWindow(HWND window, BOOL enable);
// The window lets the input method compose: enabled and with a context.
bool ComposesIn(HWND window);
// The rectangle last given to SDL's text input, in client coordinates;
// empty before the first.
std::optional<win32::RECT> TextInputRectangle();

// ---- Feeding the context ------------------------------------------------------

// A window message that announces a change of the context.
struct Announcement {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

struct Composition {
  std::u16string text;
  // Unit offsets of the clause starts and the end (0 ... text length);
  // empty makes one clause of the whole text.
  std::vector<std::int32_t> clauses;
  // One per unit; empty makes every unit ATTR_INPUT.
  std::vector<std::uint8_t> attributes;
  // In units.
  std::int32_t cursor = 0;
};

struct Candidates {
  std::vector<std::u16string> texts;
  DWORD selection = 0;
  DWORD pageStart = 0;
  DWORD pageSize = 9;
};

// The text being composed; starts a composition when none runs.
std::vector<Announcement> Compose(const Composition& composition);
// The result string of the running composition (one is started when none
// runs), which then ends.
std::vector<Announcement> Commit(std::u16string_view result);
// Ends the running composition without a result.
std::vector<Announcement> EndComposition();
// Opens or changes the candidate list.
std::vector<Announcement> ShowCandidates(const Candidates& candidates);
std::vector<Announcement> CloseCandidates();
// Switches the open status as the user would. With `answerAfterMs` the
// context reports the new status only once that many milliseconds of the
// platform clock have passed since the switch, as a slow input method
// does; the announcement comes at once.
std::vector<Announcement> SetOpenByUser(bool open, DWORD answerAfterMs = 0);
// True while a composition runs.
bool IsComposing();

// An ImmNotifyIME call.
struct Notification {
  DWORD action;
  DWORD index;
  DWORD value;
};
// The calls since the last reset.
std::vector<Notification> Notifications();
// No composition, candidates or notifications, closed, attached to and
// enabled for every window (SDL's text input running), no rectangle.
void Reset();

}  // namespace imm
