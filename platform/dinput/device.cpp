/*
 * Keeps the state that gates access to an input device: a data format and a window must be set
 * before it can be acquired, and reads need it acquired. While it is acquired, the format, event,
 * co-operative level and buffer size are locked. Derived devices supply the reading, and take part
 * through Attached, Notify and SetAxisProperty.
 */
#include "platform/dinput/device.h"

#include "platform/win32/windows/window.h"

namespace dinput::detail {

HRESULT Device::Acquire() {
  if (!formatSet_ || window_ == nullptr) return DIERR_INVALIDPARAM;
  if (!Attached()) return DIERR_INPUTLOST;
  // Focus is tested before the already-acquired case, so a foreground device asked again from the
  // background is refused rather than told DI_NOEFFECT.
  if ((level_ & DISCL_FOREGROUND) != 0 && win32::GetForegroundWindow() != window_)
    return DIERR_OTHERAPPHASPRIO;
  if (acquired_) return DI_NOEFFECT;
  acquired_ = true;
  return DI_OK;
}

HRESULT Device::Unacquire() {
  if (!acquired_) return DI_NOEFFECT;
  acquired_ = false;
  return DI_OK;
}

HRESULT Device::SetDataFormat(const DIDATAFORMAT* format) {
  if (acquired_) return DIERR_ACQUIRED;
  // Compares addresses, not contents: an equal copy of the format is refused.
  if (format != &format_) return DIERR_INVALIDPARAM;
  formatSet_ = true;
  return DI_OK;
}

HRESULT Device::SetEventNotification(HANDLE event) {
  if (acquired_) return DIERR_ACQUIRED;
  Notify(event);
  return DI_OK;
}

HRESULT Device::SetCooperativeLevel(HWND window, DWORD flags) {
  const DWORD exclusive = flags & (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE);
  const DWORD foreground = flags & (DISCL_FOREGROUND | DISCL_BACKGROUND);
  // Exactly one flag of each pair must be given; neither or both is an error.
  if (exclusive == 0 || exclusive == (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE)) return DIERR_INVALIDPARAM;
  if (foreground == 0 || foreground == (DISCL_FOREGROUND | DISCL_BACKGROUND)) return DIERR_INVALIDPARAM;
  if (!win32::IsWindow(window)) return DIERR_INVALIDPARAM;
  if (acquired_) return DIERR_ACQUIRED;
  window_ = window;
  level_ = flags;
  return DI_OK;
}

HRESULT Device::SetProperty(DIPROPERTY property, const DIPROPHEADER* header) {
  if (header == nullptr || header->dwHeaderSize != sizeof(DIPROPHEADER)) return DIERR_INVALIDPARAM;
  if (property == DIPROP_BUFFERSIZE) {
    if (header->dwSize != sizeof(DIPROPDWORD) || header->dwHow != DIPH_DEVICE) return DIERR_INVALIDPARAM;
    return acquired_ ? DIERR_ACQUIRED : DI_OK;  // nothing is buffered: immediate reads only
  }
  return SetAxisProperty(property, header);
}

HRESULT Device::SetAxisProperty(DIPROPERTY, const DIPROPHEADER*) { return DIERR_UNSUPPORTED; }

HRESULT Device::CreateEffect(const GUID&, const DIEFFECT*, IDirectInputEffect** out, win32::IUnknown*) {
  if (out != nullptr) *out = nullptr;
  return DIERR_UNSUPPORTED;
}

HRESULT Device::Poll() {
  if (!acquired_) return DIERR_NOTACQUIRED;
  return Attached() ? DI_NOEFFECT : DIERR_INPUTLOST;
}

// Derived devices call this before they touch the caller's buffer; the size must equal the
// format's data size exactly.
HRESULT Device::CheckRead(DWORD size, const void* data) const {
  if (!acquired_) return DIERR_NOTACQUIRED;
  if (data == nullptr || size != format_.dwDataSize) return DIERR_INVALIDPARAM;
  return DI_OK;
}

}  // namespace dinput::detail
