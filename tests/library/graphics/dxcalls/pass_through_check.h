#pragma once
// The check every pass-through table runs: each row's call under several
// answers of the fakes must give that answer back, reach its method with
// the row's arguments, and count a created object only for S_OK.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "tests/library/graphics/dxcalls/answering_fakes.h"
#include "tests/library/graphics/dxcalls/dx_globals_guard.h"

namespace dxcalls_test {

// A call, the method it must reach with these arguments, and the kind it
// counts (none: -1). Calls of methods without a result answer g_answer
// themselves (hasResult false), so that every row checks the same way.
struct PassThroughCase {
  const char* function;
  std::function<win32::HRESULT()> call;
  const char* method;
  std::vector<std::uintptr_t> args;
  int counted = -1;
  bool hasResult = true;
};

inline void CheckPassThrough(const std::vector<PassThroughCase>& cases) {
  for (const PassThroughCase& c : cases) {
    for (win32::HRESULT answer : {dxgi::DXGI_ERROR_DEVICE_REMOVED, win32::E_INVALIDARG, win32::S_FALSE, win32::S_OK}) {
      g_answer = answer;
      g_lastCall = {};
      auto expected = Counts();
      if (answer == win32::S_OK && c.counted >= 0) ++expected[c.counted];
      const win32::HRESULT result = c.call();
      if (c.hasResult) {
        EXPECT_EQ(result, answer) << c.function << " answered " << std::hex << answer;
      }
      EXPECT_EQ(g_lastCall.method, c.method) << c.function;
      EXPECT_EQ(g_lastCall.args, c.args) << c.function;
      EXPECT_EQ(Counts(), expected) << c.function << " answered " << std::hex << answer;
    }
  }
}

// A pointer as the number the call log shows.
template <typename T>
std::uintptr_t P(T* pointer) {
  return reinterpret_cast<std::uintptr_t>(pointer);
}

}  // namespace dxcalls_test
