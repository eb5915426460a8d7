#include "library/input/RzInputLife.h"

#include "library/core/RzCallTrace.h"

namespace RuZiv {

int Input_SetupPads() { return CallTrace_Record("Input_SetupPads"); }

int Ime_OnMessage(void* /*window*/, unsigned /*message*/, std::uintptr_t /*parameter*/,
                  std::intptr_t /*secondParameter*/) {
  return CallTrace_Record("Ime_OnMessage");
}

namespace {

struct CharRing {
  char16_t units[kCharBufferSize];
  int read;
  int count;
};
CharRing g_CharRing = {};

}  // namespace

int CharBuffer_Init() {
  CallTrace_Record("CharBuffer_Init");
  g_CharRing = CharRing{};
  return 0;
}

int CharBuffer_Put(char16_t unit) {
  if (CharBuffer_IsFull() != 0) return -1;
  g_CharRing.units[(g_CharRing.read + g_CharRing.count) % kCharBufferSize] = unit;
  ++g_CharRing.count;
  return 0;
}

int CharBuffer_IsFull() { return g_CharRing.count >= kCharBufferSize ? 1 : 0; }

char16_t CharBuffer_Get() {
  if (g_CharRing.count == 0) return 0;
  const char16_t unit = g_CharRing.units[g_CharRing.read];
  g_CharRing.read = (g_CharRing.read + 1) % kCharBufferSize;
  --g_CharRing.count;
  return unit;
}

int Input_Start() { return CallTrace_Record("Input_Start"); }

int Input_End() { return CallTrace_Record("Input_End"); }

int Ime_End() { return CallTrace_Record("Ime_End"); }

int InputWin_Reacquire() { return CallTrace_Record("InputWin_Reacquire"); }

int Input_ApplyVibration() { return CallTrace_Record("Input_ApplyVibration"); }

int Input_PollKeyboard(int /*flag*/) { return CallTrace_Record("Input_PollKeyboard"); }

int Input_UpdateVibrationTimers() { return CallTrace_Record("Input_UpdateVibrationTimers"); }

int InputString_Process() { return CallTrace_Record("InputString_Process"); }

int Input_LogMouseClick(int /*button*/, int /*x*/, int /*y*/) {
  return CallTrace_Record("Input_LogMouseClick");
}

int Input_LogMouseButtonEvent(int /*button*/, int /*x*/, int /*y*/, int /*release*/, int /*flag*/) {
  return CallTrace_Record("Input_LogMouseButtonEvent");
}

}  // namespace RuZiv
