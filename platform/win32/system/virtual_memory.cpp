#include "platform/win32/system/virtual_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <mutex>

namespace win32 {
namespace {

// The regions handed out, by start address, with their sizes.
struct Regions {
  std::mutex mutex;
  std::map<std::uintptr_t, std::size_t> sizes;
};

Regions& regions() {
  static Regions* instance = new Regions;  // lives to the end of the process
  return *instance;
}

std::size_t PageSize() {
  static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Maps `size` bytes (whole pages). A region of a huge page or more starts
// on a huge-page boundary and is offered huge pages where the system gives
// them on request: the heap spreads its blocks over regions of megabytes,
// and with small pages nearly every block of a large heap costs an address
// translation miss of its own. The head and tail mapped only to find the
// boundary go back at once.
void* MapRegion(std::size_t size) {
  constexpr int kProtection = PROT_READ | PROT_WRITE;
  constexpr int kFlags = MAP_PRIVATE | MAP_ANONYMOUS;
  if (size < kHugePage || size > SIZE_MAX - kHugePage) return mmap(nullptr, size, kProtection, kFlags, -1, 0);
  void* mapped = mmap(nullptr, size + kHugePage, kProtection, kFlags, -1, 0);
  // Where the margin does not fit, the region itself still may.
  if (mapped == MAP_FAILED) return mmap(nullptr, size, kProtection, kFlags, -1, 0);
  auto* raw = static_cast<std::uint8_t*>(mapped);
  const std::size_t head = (kHugePage - reinterpret_cast<std::uintptr_t>(raw) % kHugePage) % kHugePage;
  std::uint8_t* start = raw + head;
  if (head != 0) munmap(raw, head);
  if (kHugePage - head != 0) munmap(start + size, kHugePage - head);
  madvise(start, size, MADV_HUGEPAGE);
  return start;
}

}  // namespace

void* VirtualAlloc(void* address, std::size_t size, DWORD allocationType, DWORD protect) {
  if (address != nullptr || size == 0 || (allocationType & MEM_COMMIT) == 0 ||
      (allocationType & ~(MEM_COMMIT | MEM_RESERVE)) != 0 || protect != PAGE_READWRITE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::size_t page = PageSize();
  if (size > SIZE_MAX - page) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  const std::size_t rounded = (size + page - 1) / page * page;
  void* region = MapRegion(rounded);
  if (region == MAP_FAILED) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  Regions& r = regions();
  std::lock_guard lock(r.mutex);
  r.sizes[reinterpret_cast<std::uintptr_t>(region)] = rounded;
  return region;
}

BOOL VirtualFree(void* address, std::size_t size, DWORD freeType) {
  Regions& r = regions();
  std::size_t regionSize = 0;
  {
    std::lock_guard lock(r.mutex);
    auto found = r.sizes.find(reinterpret_cast<std::uintptr_t>(address));
    if (freeType != MEM_RELEASE || size != 0 || found == r.sizes.end()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    regionSize = found->second;
    r.sizes.erase(found);
  }
  munmap(address, regionSize);
  return TRUE;
}

std::size_t VirtualQuery(const void* address, MEMORY_BASIC_INFORMATION* buffer, std::size_t length) {
  if (buffer == nullptr || length < sizeof(MEMORY_BASIC_INFORMATION)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const auto wanted = reinterpret_cast<std::uintptr_t>(address);
  Regions& r = regions();
  std::lock_guard lock(r.mutex);
  auto after = r.sizes.upper_bound(wanted);
  if (after != r.sizes.begin()) {
    auto region = std::prev(after);
    const std::uintptr_t page = wanted / PageSize() * PageSize();
    if (wanted - region->first < region->second) {
      *buffer = {reinterpret_cast<void*>(page),
                 reinterpret_cast<void*>(region->first),
                 PAGE_READWRITE,
                 region->first + region->second - page,
                 MEM_COMMIT,
                 PAGE_READWRITE,
                 MEM_PRIVATE};
      return sizeof(MEMORY_BASIC_INFORMATION);
    }
  }
  const std::uintptr_t page = wanted / PageSize() * PageSize();
  *buffer = {reinterpret_cast<void*>(page), nullptr, 0, PageSize(), MEM_FREE, PAGE_NOACCESS, 0};
  return sizeof(MEMORY_BASIC_INFORMATION);
}

}  // namespace win32
