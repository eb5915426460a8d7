#pragma once
// Whether each DirectX stand-in offers a device, and which drawing path a
// normal run takes.
//
// The drawing path is chosen outside the program, by the environment
// variable RUZIV_DRAWING, so that every run (a player's, a test's, an
// end-to-end scenario's) can say which one it takes:
// - "software": Direct3D 11 and Direct3D 9 report themselves unavailable
//   (D3D11CreateDevice fails with DXGI_ERROR_UNSUPPORTED, Direct3DCreate9
//   returns null) and the program takes its software path;
// - "hardware": Direct3D 11 and Direct3D 9 are available and draw with
//   OpenGL, whatever OpenGL is. Where no OpenGL context can be made, their
//   device creation still fails and the program falls back to software,
//   saying why (the player on its standard error stream).
// Unset or empty, the program's own default holds: software, unless the
// program asked for another (the player asks for hardware, as a game gets
// Direct3D on the system it was made for; tests and tools keep software
// unless they say). A default hardware path draws only on a GPU: where
// OpenGL runs on the processor, device creation fails as on a machine
// without a GPU (hardware_context.h), since the software screens draw
// faster there.
//
// DirectDraw is available: it only serves the vertical-blank wait, which
// runs on the platform clock at the display's refresh rate. Tests switch
// each interface on or off; switched on, the Direct3D stand-ins draw with
// OpenGL unless the test asks for recording devices (see d3d11.h, d3d9.h).

#include <string>

namespace directx {

enum class Interface { Direct3D11, Direct3D9, DirectDraw };

void SetAvailable(Interface which, bool available);
bool IsAvailable(Interface which);
// Back to the normal run's answers (the drawing path chosen then).
void RestoreAvailability();

enum class DrawingPath { Software, Hardware };
inline constexpr char kDrawingPathVariable[] = "RUZIV_DRAWING";
// The path RUZIV_DRAWING names; the program's default when it is unset or
// empty, software when it names no path (such a value is also reported
// once on the standard error stream).
DrawingPath ChosenDrawingPath();
// Whether the hardware path for `which` was asked for outright (by
// RUZIV_DRAWING=hardware or a test's switch) rather than taken as the
// program's default.
bool HardwareAskedFor(Interface which);
// The path taken when RUZIV_DRAWING is unset or empty (software until a
// program asks for another, before anything opens a device).
void SetDefaultDrawingPath(DrawingPath path);

// Why an interface offers no device, in one line, for the program's log:
// the drawing path that leaves it off, or a test's switch. Empty while it
// is available (Direct3D 11 may still fail to make a device then: see
// d3d11::LastDeviceFailure).
std::string WhyUnavailable(Interface which);

}  // namespace directx
