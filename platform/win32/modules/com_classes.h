#pragma once
// The COM classes installed on this system: stand-ins that code creates by
// class id. Internal to platform/win32.

#include "platform/win32/modules/com.h"

namespace win32 {

struct BuiltInClass {
  CLSID classId;
  // Makes an object and queries it for `iid` (in-process, no aggregation).
  HRESULT (*create)(const IID& iid, void** object);
};

// Null when the class is not installed.
const BuiltInClass* FindBuiltInClass(const CLSID& classId);

}  // namespace win32
