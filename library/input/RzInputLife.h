#pragma once
// Input's start and end and the calls the pump, the window procedure and
// the activation handling make. For now every call records itself
// (RzCallTrace); the character ring keeps what is put into it. The input
// subsystem fills them in.

#include <cstdint>

namespace RuZiv {

int Input_Start();
int Input_End();
int Ime_End();
int InputWin_Reacquire();
int Input_ApplyVibration();
int Input_PollKeyboard(int flag);
int Input_UpdateVibrationTimers();
int InputString_Process();
// Re-enumerates the pads after a device change.
int Input_SetupPads();
// The input method's window messages. 0.
int Ime_OnMessage(void* window, unsigned message, std::uintptr_t parameter, std::intptr_t secondParameter);
int Input_LogMouseClick(int button, int x, int y);
int Input_LogMouseButtonEvent(int button, int x, int y, int release, int flag);

inline constexpr int kCharBufferSize = 1024;

// The ring of typed characters and control codes.
int CharBuffer_Init();
// 0, or -1 when the ring is full.
int CharBuffer_Put(char16_t unit);
int CharBuffer_IsFull();
// The next unit, or 0 when the ring is empty.
char16_t CharBuffer_Get();

}  // namespace RuZiv
