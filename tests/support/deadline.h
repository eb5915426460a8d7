#pragma once
// Waiting with a deadline. A test that waits for another thread to get
// somewhere fails (or lets its thread go on) when that never happens,
// instead of hanging until the test runner kills it. The time is the
// machine's steady clock, not the platform clock that tests replace.

#include <functional>
#include <thread>

namespace test_support {

// Far longer than any wait of a working test takes.
inline constexpr int kWaitLimitMs = 10000;

// Calls `done`, yielding between calls, until it holds or the limit has
// passed; true when it held.
inline bool SpinUntil(const std::function<bool()>& done, int limitMs = kWaitLimitMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

// Calls `done` about every millisecond, sleeping between calls (and calling
// `eachTurn`, when given, before each sleep), until it holds or the limit
// has passed; true when it held. For waits on a thread that needs the
// processor the waiting one would spin on.
inline bool PollUntil(const std::function<bool()>& done, int limitMs = kWaitLimitMs,
                      const std::function<void()>& eachTurn = {}) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (eachTurn) eachTurn();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace test_support
