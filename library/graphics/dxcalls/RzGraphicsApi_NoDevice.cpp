/*
 * Passes on what the platform recorded about an interface's last device creation, as a log line or
 * as returned text, so both functions are meant to be asked after an attempt.
 */
#include "library/graphics/dxcalls/RzGraphicsApi_NoDevice.h"

#include <string>

#include "library/core/log/RzLog.h"
#include "platform/directx/d3d11/d3d11.h"
#include "platform/directx/d3d9/d3d9.h"
#include "platform/directx/hardware_context.h"

namespace RuZiv {

int GraphicsApi_LogNoGpu(const char16_t* apiName, directx::Interface which) {
  const std::string renderer = directx::DeclinedRenderer(which);
  if (renderer.empty()) return 0;
  Log_Printf(u"%s が使えない理由：GPU がありません（OpenGL は CPU で描画します：%S）。"
             u"ソフトウエア描画の方が速いため使用しません（環境変数 %S=hardware で使用します）",
             apiName, renderer.c_str(), directx::kDrawingPathVariable);
  return 1;
}

std::string GraphicsApi_DeviceFailure(directx::Interface which) {
  if (!directx::IsAvailable(which)) return "";
  // Any value other than Direct3D11 gets the Direct3D 9 answer.
  return which == directx::Interface::Direct3D11 ? d3d11::LastDeviceFailure() : d3d9::LastDeviceFailure();
}

}  // namespace RuZiv
