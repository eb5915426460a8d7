#pragma once
// Creating COM objects, also on behalf of the loader threads.

#include "library/core/winapi/RzWinApi.h"

namespace RuZiv {

// CoCreateInstance's result. With onMainThread 0 the object is created on
// the calling thread; with 1 (a loader thread) the creation is posted to the
// main thread, whose COM apartment then owns the object, and the caller
// waits for it.
win32::HRESULT WinApi_CoCreateInstance(const win32::CLSID& classId, win32::IUnknown* outer,
                                       win32::DWORD context, const win32::IID& iid, void** object,
                                       int onMainThread);

}  // namespace RuZiv
