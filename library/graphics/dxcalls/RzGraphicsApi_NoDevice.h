#pragma once
// Why a hardware back end got no device from the platform although the
// platform offers it: the machine has no GPU (its OpenGL draws on the
// processor, where the software screens draw the same frames faster), or no
// OpenGL context can be made there.

#include <string>

#include "platform/directx/availability.h"

namespace RuZiv {

// When the last device creation of `which` declined a processor
// rasteriser, logs "<apiName> が使えない理由：..." with the rasteriser's
// name and how to draw on it all the same, and returns 1; else logs
// nothing and returns 0.
int GraphicsApi_LogNoGpu(const char16_t* apiName, directx::Interface which);

// Why the last device creation of `which` made no device, in one line of
// English as the platform says it (d3d11::LastDeviceFailure,
// d3d9::LastDeviceFailure). Empty when it made one, or when the platform
// does not offer `which` at all (software drawing chosen, a test's switch:
// directx::WhyUnavailable says so).
std::string GraphicsApi_DeviceFailure(directx::Interface which);

}  // namespace RuZiv
