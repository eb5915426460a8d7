#pragma once
// How an _ASync form of the call layer reaches the device from a loading
// thread: the call's arguments travel in a MainThreadRequest built on the
// loading thread's stack, the main thread runs the call while it serves
// requests, and the loading thread waits for the result. Because it waits,
// pointers among the arguments (into its own stack too) stay valid until
// the call has run, and the call runs exactly once.

#include <cstdint>
#include <tuple>
#include <type_traits>

#include "library/core/threads/RzASyncLoad.h"

namespace RuZiv {

// The result of calling `Function`, or int for a function without one
// (whose asynchronous form answers 0).
template <auto Function, typename... Args>
using AsyncResult = std::conditional_t<std::is_void_v<std::invoke_result_t<decltype(Function), Args...>>, int,
                                       std::invoke_result_t<decltype(Function), Args...>>;

template <auto Function, typename... Args>
AsyncResult<Function, Args...> GraphicsApi_CallNow(Args... args) {
  if constexpr (std::is_void_v<std::invoke_result_t<decltype(Function), Args...>>) {
    Function(args...);
    return 0;
  } else {
    return Function(args...);
  }
}

template <auto Function, typename... Args>
AsyncResult<Function, Args...> GraphicsApi_CallOnMainThread(Args... args) {
  struct Request : MainThreadRequest {
    std::tuple<Args...> arguments;
  };
  Request request{};
  request.callback = [](MainThreadRequest* posted) -> std::int32_t {
    auto* call = static_cast<Request*>(posted);
    return static_cast<std::int32_t>(
        std::apply([](Args... a) { return GraphicsApi_CallNow<Function, Args...>(a...); }, call->arguments));
  };
  request.arguments = std::tuple<Args...>(args...);
  return static_cast<AsyncResult<Function, Args...>>(AsyncJob_RequestOnMainThread(&request));
}

// The call at once when `onMainThread` is false, else through the main
// thread as above.
template <auto Function, typename... Args>
AsyncResult<Function, Args...> GraphicsApi_CallAsync(bool onMainThread, Args... args) {
  if (!onMainThread) return GraphicsApi_CallNow<Function, Args...>(args...);
  return GraphicsApi_CallOnMainThread<Function, Args...>(args...);
}

}  // namespace RuZiv
