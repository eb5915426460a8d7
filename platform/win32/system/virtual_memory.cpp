#include "platform/win32/system/virtual_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <mutex>

namespace win32 {
namespace {

// A region as the caller sees it (the request in whole pages) and as it is
// mapped (see MapRegion).
struct Mapping {
  std::size_t size;
  std::size_t mapped;
};

// The regions handed out, by start address.
struct Regions {
  std::mutex mutex;
  std::map<std::uintptr_t, Mapping> sizes;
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

// Maps `size` bytes (whole pages); `mapped` receives the length actually
// mapped. A region of a huge page or more starts on a huge-page boundary,
// reaches to the next one and is offered huge pages where the system gives
// them on request: the heap spreads its blocks over regions of megabytes,
// and with small pages nearly every block of a large heap costs an address
// translation miss of its own. Without the tail up to the boundary the last
// part of every region (a heap chunk is a few MiB and a bit) would stay in
// small pages. The price is memory: a huge page in that tail is backed
// whole once the region's own last bytes are touched, up to 2 MiB more per
// region than it was asked for. The head and tail mapped only to find the
// boundary go back at once.
void* MapRegion(std::size_t size, std::size_t& mapped) {
  constexpr int kProtection = PROT_READ | PROT_WRITE;
  constexpr int kFlags = MAP_PRIVATE | MAP_ANONYMOUS;
  mapped = size;
  if (size < kHugePage || size > SIZE_MAX - 2 * kHugePage)
    return mmap(nullptr, size, kProtection, kFlags, -1, 0);
  const std::size_t whole = (size + kHugePage - 1) / kHugePage * kHugePage;
  void* raw = mmap(nullptr, whole + kHugePage, kProtection, kFlags, -1, 0);
  // Where the margin does not fit, the region itself still may.
  if (raw == MAP_FAILED) return mmap(nullptr, size, kProtection, kFlags, -1, 0);
  auto* bytes = static_cast<std::uint8_t*>(raw);
  const std::size_t head = (kHugePage - reinterpret_cast<std::uintptr_t>(bytes) % kHugePage) % kHugePage;
  std::uint8_t* start = bytes + head;
  if (head != 0) munmap(bytes, head);
  if (kHugePage - head != 0) munmap(start + whole, kHugePage - head);
  madvise(start, whole, MADV_HUGEPAGE);
  mapped = whole;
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
  std::size_t mapped = 0;
  void* region = MapRegion(rounded, mapped);
  if (region == MAP_FAILED) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  Regions& r = regions();
  std::lock_guard lock(r.mutex);
  r.sizes[reinterpret_cast<std::uintptr_t>(region)] = Mapping{rounded, mapped};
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
    regionSize = found->second.mapped;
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
    const std::size_t size = region->second.size;
    if (wanted - region->first < size) {
      *buffer = {reinterpret_cast<void*>(page),
                 reinterpret_cast<void*>(region->first),
                 PAGE_READWRITE,
                 region->first + size - page,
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
