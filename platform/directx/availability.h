#pragma once
// Whether each DirectX stand-in offers a device.
//
// Linux has no Direct3D, so in a normal run Direct3D 11 and Direct3D 9
// report themselves unavailable (D3D11CreateDevice fails with
// DXGI_ERROR_UNSUPPORTED, Direct3DCreate9 returns null) and the program
// takes its software path. DirectDraw is available: it only serves the
// vertical-blank wait, which runs on the platform clock at the display's
// refresh rate. Tests switch each interface on or off; switched on, the
// Direct3D stand-ins are recording devices (see d3d11.h, d3d9.h).

namespace directx {

enum class Interface { Direct3D11, Direct3D9, DirectDraw };

void SetAvailable(Interface which, bool available);
bool IsAvailable(Interface which);
// Back to the normal run's answers.
void RestoreAvailability();

}  // namespace directx
