#include "platform/win32/threads/kernel_object.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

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
