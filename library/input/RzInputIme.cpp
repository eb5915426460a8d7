/*
 * Decides whether the window's input method is on, applies that by detaching or reattaching the
 * window's input context, and places, cancels or refreshes the composition. The program's setting
 * and the active input string's wish meet in Ime_SetEnabledInternal, which records the outcome in
 * g_ImeFlags.inUse for the other functions to test. While the context is detached,
 * g_ImeState.savedContext holds its handle, so that field must survive a reset of the state.
 */
#include "library/input/RzInputIme.h"

#include "library/core/memory/RzMemory.h"
#include "library/core/system/RzCallTrace.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/core/window/RzWindow.h"
#include "library/input/RzInput.h"

namespace RuZiv {

ImeState g_ImeState = {};

namespace {

win32::HWND Window() { return g_WindowState.mainWindow; }

// The input method is on and the user has it open.
bool OnAndOpen() { return g_ImeFlags.inUse != 0 && g_ImeFlags.open != 0; }

// Detaching twice would overwrite the saved handle with the null now associated with the window,
// so a handle already saved ends the call.
void DetachContext() {
  if (g_WinApi.ImmAssociateContext == nullptr || g_ImeState.savedContext != nullptr) return;
  g_ImeState.savedContext = g_WinApi.ImmAssociateContext(Window(), nullptr);
}

void AttachContext() {
  if (g_WinApi.ImmAssociateContext == nullptr || g_ImeState.savedContext == nullptr) return;
  g_WinApi.ImmAssociateContext(Window(), g_ImeState.savedContext);
  g_ImeState.savedContext = nullptr;
}

}  // namespace

int Ime_Init() {
  WinApi_EnsureBound();
  ImeState& s = g_ImeState;
  // Must come before the reset, which nulls the pointer and would leak the block.
  Ime_FreeCandidates();
  // Carried across the reset: without the handle AttachContext does nothing and the window could
  // not get its context back.
  void* const saved = s.savedContext;
  s = ImeState{};
  s.savedContext = saved;
  s.drawFont = -1;
  g_ImeFlags.open = 0;
  g_ImeFlags.composing = 0;
  g_ImeFlags.refresh = 0;
  if (g_ImeFlags.inUse == 0) DetachContext();
  return 0;
}

int Ime_End() {
  CallTrace_Record("Ime_End");
  Ime_FreeCandidates();
  return 0;
}

int Ime_SetEnabled(int allowed) {
  g_ImeFlags.enabledForWindow = allowed;
  return Ime_SetEnabledInternal(0);
}

int Ime_IsEnabled() { return g_ImeFlags.enabledForWindow; }

void Ime_SetStringWantsIme(int wants) { g_ImeState.stringWantsIme = wants; }

int Ime_SetEnabledInternal(int force) {
  WinApi_EnsureBound();
  // Either wish is enough: a setting of 0 with an input string that wants the input method still
  // gives 1.
  const int wanted = g_ImeFlags.enabledForWindow != 0 || g_ImeState.stringWantsIme != 0 ? 1 : 0;
  if (wanted == g_ImeFlags.inUse && force == 0) return 0;
  if (g_WinApi.WINNLSEnableIME != nullptr && Window() != nullptr)
    g_WinApi.WINNLSEnableIME(Window(), wanted != 0 ? win32::TRUE : win32::FALSE);
  g_ImeFlags.inUse = wanted;
  if (wanted == 0) {
    DetachContext();
    Ime_FreeCandidates();
  } else {
    AttachContext();
  }
  return 0;
}

void* Ime_GetContext(void* window) {
  if (g_WinApi.ImmGetContext == nullptr) return nullptr;
  return g_WinApi.ImmGetContext(static_cast<win32::HWND>(window));
}

void Ime_SetCompositionArea(int x, int y, int height) {
  if (g_ImeFlags.inUse == 0 || g_WinApi.ImmSetCompositionWindow == nullptr) return;
  const imm::HIMC context = Ime_GetContext(Window());
  if (context == nullptr) return;
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  Window_ClientPositionOf(x, y, &left, &top);
  // Each corner is converted from game to window coordinates on its own. For x 100, y 50 and
  // height 16 the corners are (100, 50) and (101, 66).
  Window_ClientPositionOf(x + 1, y + height, &right, &bottom);
  imm::COMPOSITIONFORM form{imm::CFS_RECT, {left, top}, {left, top, right, bottom}};
  g_WinApi.ImmSetCompositionWindow(context, &form);
  g_WinApi.ImmReleaseContext(Window(), context);
}

void Ime_FreeCandidates() {
  Memory_Free(g_ImeState.candidates);
  g_ImeState.candidates = nullptr;
  g_ImeState.candidateBytes = 0;
}

void Ime_CancelComposition() {
  if (!OnAndOpen()) return;
  // Emptied before the context is fetched, so Ime_DrawComposition stops drawing the text even when
  // there is no context.
  g_ImeState.composition[0] = 0;
  const imm::HIMC context = Ime_GetContext(Window());
  if (context == nullptr) return;
  g_WinApi.ImmNotifyIME(context, imm::NI_COMPOSITIONSTR, imm::CPS_CANCEL, 0);
  g_WinApi.ImmReleaseContext(Window(), context);
}

int Ime_RunRefresh() {
  if (g_ImeFlags.refresh == 0) return 0;
  // Cleared before anything can fail, so one request leads to one attempt.
  g_ImeFlags.refresh = 0;
  const imm::HIMC context = Ime_GetContext(Window());
  if (context == nullptr) return 0;
  // The composition is taken down and put back with the input method closed
  // and opened again, so that the input method shows it afresh.
  char16_t kept[kImeCompositionUnits] = {};
  // The text has to be read before the cancel discards it. The size passed leaves the last unit of
  // `kept` zero, and a negative result is an error code, which skips the restore below.
  const win32::LONG bytes =
      g_WinApi.ImmGetCompositionStringW(context, imm::GCS_COMPSTR, kept, sizeof kept - sizeof(char16_t));
  g_WinApi.ImmNotifyIME(context, imm::NI_COMPOSITIONSTR, imm::CPS_CANCEL, 0);
  g_WinApi.ImmSetOpenStatus(context, win32::FALSE);
  g_WinApi.ImmSetOpenStatus(context, win32::TRUE);
  g_WinApi.ImmSetOpenStatus(context, win32::TRUE);
  if (bytes > 0)
    g_WinApi.ImmSetCompositionStringW(context, imm::SCS_SETSTR, kept, static_cast<win32::DWORD>(bytes), nullptr,
                                      0);
  g_WinApi.ImmReleaseContext(Window(), context);
  return 0;
}

}  // namespace RuZiv
