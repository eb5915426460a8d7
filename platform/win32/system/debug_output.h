#pragma once
// Text for a debugger (kernel32's OutputDebugStringA). Without a debugger
// Windows drops it; here it goes to the handler a test installs, and is
// dropped otherwise.

namespace win32 {

void OutputDebugStringA(const char* text);

// For tests: receives every text (CP932) from now on; null drops them again.
using DebugOutputHandler = void (*)(const char* text, void* context);
void SetDebugOutputHandler(DebugOutputHandler handler, void* context);

}  // namespace win32
