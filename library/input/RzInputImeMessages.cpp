// The input method's window messages: composition start, updates and end,
// the candidate notifications and the open status.

#include <cstring>

#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"
#include "library/core/system/RzSystem.h"
#include "library/core/text/RzTextFormat.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/input/RzInput.h"
#include "library/input/RzInputCharBuffer.h"
#include "library/input/RzInputIme.h"
#include "library/input/RzInputString.h"

namespace RuZiv {

namespace {

using win32::HWND;

// The line as it stands, with no line break added.
void LogFormatted(const char16_t* format, int value) {
  char16_t line[256];
  WideText_Format(line, 256, format, value);
  Log_Add(line);
}

// Reads one part of the composition into `buffer`; the bytes read, 0 when
// there is none.
int ReadPart(imm::HIMC context, win32::DWORD part, void* buffer, int bytes) {
  const win32::LONG read =
      g_WinApi.ImmGetCompositionStringW(context, part, buffer, static_cast<win32::DWORD>(bytes));
  return read > 0 ? static_cast<int>(read) : 0;
}

void ReadComposition(imm::HIMC context) {
  ImeState& s = g_ImeState;
  const int bytes = ReadPart(context, imm::GCS_COMPSTR, s.composition, sizeof s.composition - sizeof(char16_t));
  s.composition[bytes / sizeof(char16_t)] = 0;
}

// The result string goes into the character ring unit by unit.
void TakeResult(imm::HIMC context) {
  const win32::LONG bytes = g_WinApi.ImmGetCompositionStringW(context, imm::GCS_RESULTSTR, nullptr, 0);
  if (bytes <= 0) return;
  auto* result = static_cast<char16_t*>(Memory_Alloc(static_cast<std::size_t>(bytes), __FILE__, __LINE__));
  if (result == nullptr) return;
  const int read = ReadPart(context, imm::GCS_RESULTSTR, result, bytes);
  for (int i = 0; i < read / static_cast<int>(sizeof(char16_t)); ++i) CharBuffer_Put(result[i]);
  Memory_Free(result);
}

void ReadCursor(imm::HIMC context) {
  ImeState& s = g_ImeState;
  const win32::LONG units = g_WinApi.ImmGetCompositionStringW(context, imm::GCS_CURSORPOS, nullptr, 0);
  const int cursor = units > 0 ? Text_CountUtf16Chars(s.composition, units) : 0;
  if (cursor != s.cursor) Ime_FreeCandidates();
  s.cursor = cursor;
}

void OnComposition(HWND window, std::intptr_t flags) {
  ImeState& s = g_ImeState;
  const imm::HIMC context = Ime_GetContext(window);
  if (context == nullptr) return;
  if ((flags & imm::GCS_COMPSTR) != 0) ReadComposition(context);
  if ((flags & imm::GCS_RESULTSTR) != 0) {
    TakeResult(context);
    s.composition[0] = 0;
    ReadComposition(context);
    Ime_FreeCandidates();
  }
  if ((flags & imm::GCS_CURSORPOS) != 0) ReadCursor(context);
  if ((flags & imm::GCS_COMPCLAUSE) != 0)
    s.clauseCount = ReadPart(context, imm::GCS_COMPCLAUSE, s.clauses, sizeof s.clauses) / 4;
  if ((flags & imm::GCS_COMPATTR) != 0)
    s.attributeCount = ReadPart(context, imm::GCS_COMPATTR, s.attributes, sizeof s.attributes);
  g_WinApi.ImmReleaseContext(window, context);
}

void ReadCandidates(HWND window) {
  const imm::HIMC context = Ime_GetContext(window);
  if (context == nullptr) return;
  Ime_FreeCandidates();
  const win32::DWORD bytes = g_WinApi.ImmGetCandidateListW(context, 0, nullptr, 0);
  auto* copy = bytes >= imm::kCandidateListHeaderBytes
                   ? static_cast<std::uint8_t*>(Memory_Alloc(bytes, __FILE__, __LINE__))
                   : nullptr;
  if (bytes >= imm::kCandidateListHeaderBytes && copy == nullptr) {
    LogFormatted(u"漢字変換候補を保存するメモリの確保に失敗しました( 確保しようとしたサイズ %d バイト )",
                 static_cast<int>(bytes));
  } else if (copy == nullptr ||
             g_WinApi.ImmGetCandidateListW(context, 0, reinterpret_cast<imm::CANDIDATELIST*>(copy), bytes) !=
                 bytes) {
    LogFormatted(u"漢字変換候補の取得に失敗しました  BufSize:%d\n", static_cast<int>(bytes));
    Memory_Free(copy);
  } else {
    g_ImeState.candidates = copy;
    g_ImeState.candidateBytes = bytes;
  }
  g_WinApi.ImmReleaseContext(window, context);
}

int ReadOpenStatus(HWND window) {
  const imm::HIMC context = Ime_GetContext(window);
  if (context == nullptr) return 0;
  const int open = g_WinApi.ImmGetOpenStatus(context) != 0 ? 1 : 0;
  g_WinApi.ImmReleaseContext(window, context);
  return open;
}

// The input method may announce the switch before it reports the new
// status: messages are pumped for up to 2 ms until the status changes.
void WaitForOpenStatus(HWND window) {
  constexpr int kOpenStatusWaitMs = 2;
  for (int slept = 0; slept < kOpenStatusWaitMs && ReadOpenStatus(window) == g_ImeFlags.open; ++slept) {
    if (SystemWin_ProcessMessages() != 0) return;
    g_WinApi.Sleep(1);
  }
}

// Passed on to the default procedure once: the system's own handling may
// send the same notification again.
std::intptr_t OnOpenStatus(HWND window, unsigned message, std::uintptr_t parameter, std::intptr_t second) {
  static bool passing = false;
  if (passing) return 0;
  passing = true;
  const std::intptr_t result = g_WinApi.DefWindowProcA(window, message, parameter, second);
  WaitForOpenStatus(window);
  passing = false;
  g_ImeFlags.open = ReadOpenStatus(window);
  return result;
}

std::intptr_t OnNotify(HWND window, unsigned message, std::uintptr_t command, std::intptr_t second) {
  switch (command) {
    case imm::IMN_OPENCANDIDATE:
    case imm::IMN_CHANGECANDIDATE:
    case imm::IMN_SETCANDIDATEPOS:
      ReadCandidates(window);
      return 0;
    case imm::IMN_CLOSECANDIDATE:
      Ime_FreeCandidates();
      return 0;
    case imm::IMN_SETOPENSTATUS:
      return OnOpenStatus(window, message, command, second);
    default:
      return g_WinApi.DefWindowProcA(window, message, command, second);
  }
}

}  // namespace

std::intptr_t Ime_OnMessage(void* window, unsigned message, std::uintptr_t parameter,
                            std::intptr_t secondParameter) {
  const auto hwnd = static_cast<HWND>(window);
  // Typing in the input method keeps the input string's cursor lit.
  InputString_ResetBlink();
  switch (message) {
    case win32::WM_IME_STARTCOMPOSITION:
      g_ImeState.cursor = 0;
      g_ImeFlags.composing = 1;
      return 0;
    case win32::WM_IME_ENDCOMPOSITION:
      g_ImeState.composition[0] = 0;
      g_ImeFlags.composing = 0;
      return 0;
    case win32::WM_IME_COMPOSITION:
      OnComposition(hwnd, secondParameter);
      return 0;
    case win32::WM_IME_SETCONTEXT:
      // Without the show flags the input method draws none of its windows.
      return g_WinApi.DefWindowProcA(hwnd, message, parameter, 0);
    case win32::WM_IME_NOTIFY:
      return OnNotify(hwnd, message, parameter, secondParameter);
    default:
      return g_WinApi.DefWindowProcA(hwnd, message, parameter, secondParameter);
  }
}

}  // namespace RuZiv
