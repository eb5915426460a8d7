#include "platform/win32/modules/com_classes.h"

#include "platform/dinput/dinput.h"
#include "platform/directx/ddraw/ddraw.h"
#include "platform/dshow/dshow.h"
#include "platform/dsound/dsound.h"
#include "platform/wmi/wbem.h"

namespace win32 {

const BuiltInClass* FindBuiltInClass(const CLSID& classId) {
  // Static, because callers get a pointer into the table that must outlive the call.
  static const BuiltInClass kClasses[] = {
      {ddraw::CLSID_DirectDraw7, ddraw::CreateDirectDraw},
      {dinput::CLSID_DirectInput8, dinput::CreateDirectInput8},
      {wmi::CLSID_WbemLocator, wmi::CreateWbemLocator},
      {dsound::CLSID_DirectSound, dsound::CreateDirectSound},
      {dshow::CLSID_FilterGraph, dshow::CreateFilterGraph},
      {dshow::CLSID_NullRenderer, dshow::CreateNullRenderer},
  };
  for (const BuiltInClass& entry : kClasses) {
    if (entry.classId == classId) return &entry;
  }
  return nullptr;
}

}  // namespace win32
