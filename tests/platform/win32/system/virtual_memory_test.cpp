#include "platform/win32/system/virtual_memory.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

using namespace win32;

TEST(VirtualMemory, ARegionIsWholePagesOfZeroesUntilReleased) {
  auto* region = static_cast<std::uint8_t*>(VirtualAlloc(nullptr, 10000, MEM_COMMIT, PAGE_READWRITE));
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(region) % 4096, 0u);
  EXPECT_EQ(region[0], 0);
  EXPECT_EQ(region[12287], 0);
  std::memset(region, 0x5A, 12288);

  MEMORY_BASIC_INFORMATION info{};
  ASSERT_EQ(VirtualQuery(region, &info, sizeof info), sizeof info);
  EXPECT_EQ(info.BaseAddress, region);
  EXPECT_EQ(info.AllocationBase, region);
  EXPECT_EQ(info.RegionSize, 12288u);
  EXPECT_EQ(info.State, MEM_COMMIT);
  EXPECT_EQ(info.Protect, PAGE_READWRITE);
  // From an address inside: its page to the end of the region.
  ASSERT_EQ(VirtualQuery(region + 5000, &info, sizeof info), sizeof info);
  EXPECT_EQ(info.BaseAddress, region + 4096);
  EXPECT_EQ(info.AllocationBase, region);
  EXPECT_EQ(info.RegionSize, 8192u);

  EXPECT_EQ(VirtualFree(region + 4096, 0, MEM_RELEASE), FALSE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(VirtualFree(region, 12288, MEM_RELEASE), FALSE);
  EXPECT_EQ(VirtualFree(region, 0, MEM_RELEASE), TRUE);
  ASSERT_EQ(VirtualQuery(region, &info, sizeof info), sizeof info);
  EXPECT_EQ(info.State, MEM_FREE);
  EXPECT_EQ(VirtualFree(region, 0, MEM_RELEASE), FALSE);
}

// Whether the page at `address` is mapped at all: mincore fails with
// ENOMEM for an address outside every mapping.
bool Mapped(const std::uint8_t* address) {
  unsigned char resident = 0;
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  void* start = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(address) / page * page);
  if (mincore(start, page, &resident) == 0) return true;
  EXPECT_EQ(errno, ENOMEM);
  return false;
}

// Regions of 2 MiB and more start on a 2 MiB boundary and are mapped up to
// the next one, so that huge pages can back them whole; the caller still
// sees the size it asked for, zero-filled, and releasing the region unmaps
// all of it.
TEST(VirtualMemory, ALargeRegionSpansWholeHugePagesAndIsReleasedWhole) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  constexpr std::size_t kHugePage = 2 * kMiB;
  for (const std::size_t size : {2 * kMiB, 5 * kMiB + 1, 9 * kMiB - 4096}) {
    auto* region = static_cast<std::uint8_t*>(VirtualAlloc(nullptr, size, MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(region, nullptr) << size;
    const std::size_t rounded = (size + 4095) / 4096 * 4096;
    const std::size_t whole = (size + kHugePage - 1) / kHugePage * kHugePage;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(region) % kHugePage, 0u) << size;
    EXPECT_TRUE(Mapped(region + whole - 1)) << size;
    EXPECT_EQ(region[0], 0);
    EXPECT_EQ(region[rounded - 1], 0);
    region[0] = 1;
    region[rounded - 1] = 1;
    MEMORY_BASIC_INFORMATION info{};
    ASSERT_EQ(VirtualQuery(region, &info, sizeof info), sizeof info);
    EXPECT_EQ(info.RegionSize, rounded) << size;
    ASSERT_EQ(VirtualQuery(region + rounded, &info, sizeof info), sizeof info);
    EXPECT_EQ(info.State, MEM_FREE) << size;

    EXPECT_EQ(VirtualFree(region, 0, MEM_RELEASE), TRUE);
    EXPECT_FALSE(Mapped(region)) << size;
    EXPECT_FALSE(Mapped(region + rounded - 1)) << size;
    EXPECT_FALSE(Mapped(region + whole - 1)) << size;
  }
}

TEST(VirtualMemory, UnsupportedRequestsFail) {
  int somewhere = 0;
  EXPECT_EQ(VirtualAlloc(&somewhere, 4096, MEM_COMMIT, PAGE_READWRITE), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(VirtualAlloc(nullptr, 4096, MEM_RESERVE, PAGE_READWRITE), nullptr);
  EXPECT_EQ(VirtualAlloc(nullptr, 0, MEM_COMMIT, PAGE_READWRITE), nullptr);
  EXPECT_EQ(VirtualAlloc(nullptr, ~std::size_t{0}, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  MEMORY_BASIC_INFORMATION info{};
  EXPECT_EQ(VirtualQuery(&somewhere, &info, sizeof info - 1), 0u);
}

}  // namespace
