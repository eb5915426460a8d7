/*
 * Creates COM objects either directly or by packing the arguments into a request for the main
 * thread. The posted callback unpacks them and calls the same function again in its direct mode.
 */
#include "library/core/winapi/RzWinApiCom.h"

#include "library/core/threads/RzASyncLoad.h"

namespace RuZiv {
namespace {

// The creation as posted to the main thread.
struct CoCreateRequest : MainThreadRequest {
  win32::CLSID classId;
  win32::IUnknown* outer;
  win32::DWORD context;
  win32::IID iid;
  void** object;
};

std::int32_t WinApi_CoCreateInstanceOnMain(MainThreadRequest* request) {
  // The downcast holds because this callback is installed only on a CoCreateRequest.
  auto* call = static_cast<CoCreateRequest*>(request);
  // The final 0 selects direct creation; a 1 would post the request again.
  return WinApi_CoCreateInstance(call->classId, call->outer, call->context, call->iid, call->object, 0);
}

}  // namespace

win32::HRESULT WinApi_CoCreateInstance(const win32::CLSID& classId, win32::IUnknown* outer,
                                       win32::DWORD context, const win32::IID& iid, void** object,
                                       int onMainThread) {
  WinApi_EnsureBound();
  if (onMainThread == 0) return g_WinApi.CoCreateInstance(classId, outer, context, iid, object);
  // Can live on the stack because the caller waits until the main thread has finished with it.
  CoCreateRequest request{};
  request.callback = WinApi_CoCreateInstanceOnMain;
  request.classId = classId;
  request.outer = outer;
  request.context = context;
  request.iid = iid;
  request.object = object;
  return AsyncJob_RequestOnMainThread(&request);
}

}  // namespace RuZiv
