#include "platform/win32/threads/kernel_object.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/win32/types.h"

namespace {

using namespace win32;

// Counts its own destruction.
class Probe : public KernelObject {
 public:
  explicit Probe(int* destroyed) : destroyed_(destroyed) {}
  ~Probe() override { ++*destroyed_; }

 private:
  int* destroyed_;
};

class OtherKind : public KernelObject {};

// Knows whose it is. The memory of a closed one is kept until
// ReleaseClosed(), so that no object made meanwhile gets its address (and
// with it its handle).
class Tagged : public KernelObject {
 public:
  explicit Tagged(int tag) : tag_(tag) {}
  int tag() const { return tag_; }

  // The allocation that pairs with the class's own delete.
  static void* operator new(std::size_t size) { return ::operator new(size); }
  static void operator delete(void* memory) {
    std::lock_guard lock(closedMutex_);
    closed_.push_back(memory);
  }
  static void ReleaseClosed() {
    std::lock_guard lock(closedMutex_);
    for (void* memory : closed_) ::operator delete(memory);
    closed_.clear();
  }

 private:
  int tag_;
  static inline std::mutex closedMutex_;
  static inline std::vector<void*> closed_;
};

TEST(KernelObject, LiveHandlesFindTheirObjectOfTheRightKind) {
  int destroyed = 0;
  auto* probe = new Probe(&destroyed);
  HANDLE handle = RegisterKernelObject(probe);
  EXPECT_EQ(FindKernelObjectOf<Probe>(handle), probe);

  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(FindKernelObjectOf<OtherKind>(handle), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

  ASSERT_TRUE(CloseHandle(handle));
  EXPECT_EQ(destroyed, 1);
}

TEST(KernelObject, ClosingABogusOrClosedHandleFails) {
  int destroyed = 0;
  HANDLE handle = RegisterKernelObject(new Probe(&destroyed));
  ASSERT_TRUE(CloseHandle(handle));

  int onTheStack = 0;
  HANDLE bogus[] = {handle, nullptr, INVALID_HANDLE_VALUE, &onTheStack,
                    reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(0x12345678))};
  for (HANDLE h : bogus) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(FindKernelObject(h), nullptr);
  }
  EXPECT_EQ(destroyed, 1);
}

// A thread that found a handle before finds nothing once it is closed, by
// itself or by another thread, and for every kind it was found as.
TEST(KernelObject, AHandleFoundBeforeIsRefusedOnceClosed) {
  for (const bool closedElsewhere : {false, true}) {
    HANDLE handle = RegisterKernelObject(new Tagged(7));
    for (int i = 0; i < 3; ++i) {
      ASSERT_NE(FindKernelObjectOf<Tagged>(handle), nullptr);
      ASSERT_NE(FindKernelObjectOf<KernelObject>(handle), nullptr);
    }
    if (closedElsewhere) {
      std::thread([handle] { EXPECT_TRUE(CloseHandle(handle)); }).join();
    } else {
      ASSERT_TRUE(CloseHandle(handle));
    }
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(FindKernelObjectOf<Tagged>(handle), nullptr) << closedElsewhere;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(FindKernelObjectOf<KernelObject>(handle), nullptr) << closedElsewhere;
  }
  Tagged::ReleaseClosed();
}

// Threads register, find and close handles at the same time, each also
// finding a handle that lives throughout: every find gives the object
// registered under the handle, and a closed handle is refused.
TEST(KernelObject, ThreadsRegisteringFindingAndClosingAtOnceFindOnlyLiveObjects) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 2000;
  HANDLE shared = RegisterKernelObject(new Tagged(-1));
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        const int tag = t * kRounds + round;
        HANDLE handle = RegisterKernelObject(new Tagged(tag));
        for (int i = 0; i < 3; ++i) {
          const Tagged* found = FindKernelObjectOf<Tagged>(handle);
          const Tagged* always = FindKernelObjectOf<Tagged>(shared);
          if (found == nullptr || found->tag() != tag || always == nullptr || always->tag() != -1) ++wrong;
        }
        if (FindKernelObjectOf<OtherKind>(handle) != nullptr || !CloseHandle(handle)) ++wrong;
        if (FindKernelObjectOf<Tagged>(handle) != nullptr) ++wrong;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_TRUE(CloseHandle(shared));
  Tagged::ReleaseClosed();
}

TEST(KernelObject, EachThreadHasItsOwnLastError) {
  SetLastError(ERROR_ACCESS_DENIED);
  DWORD seenByOtherThread = 12345;
  std::thread other([&] {
    seenByOtherThread = GetLastError();
    SetLastError(ERROR_FILE_NOT_FOUND);
  });
  other.join();
  EXPECT_EQ(seenByOtherThread, ERROR_SUCCESS);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

}  // namespace
