#pragma once
// What a hardware back end logs when the platform made it no device because
// the machine has no GPU: its OpenGL draws on the processor, where the
// software screens draw the same frames faster.

#include "platform/directx/availability.h"

namespace RuZiv {

// When the last device creation of `which` declined a processor
// rasteriser, logs "<apiName> が使えない理由：..." with the rasteriser's
// name and how to draw on it all the same, and returns 1; else logs
// nothing and returns 0.
int GraphicsApi_LogNoGpu(const char16_t* apiName, directx::Interface which);

}  // namespace RuZiv
