#include "library/file/archive/RzArchive_DecodedBlock.h"

#include <new>

#include "library/core/winapi/RzWinApi.h"

namespace RuZiv {

namespace {

// From this size on a block is whole pages: one huge page.
constexpr std::size_t kWholePagesBytes = std::size_t{2} << 20;

}  // namespace

void RzaBlockRelease::operator()(std::uint8_t* bytes) const {
  if (wholePages) {
    g_WinApi.VirtualFree(bytes, 0, win32::MEM_RELEASE);
  } else {
    delete[] bytes;
  }
}

RzaDecodedBlock RzaDecodedBlock_Allocate(std::size_t size) {
  if (size >= kWholePagesBytes) {
    WinApi_EnsureBound();
    if (g_WinApi.VirtualAlloc != nullptr && g_WinApi.VirtualFree != nullptr) {
      void* pages = g_WinApi.VirtualAlloc(nullptr, size, win32::MEM_COMMIT, win32::PAGE_READWRITE);
      if (pages != nullptr) return RzaDecodedBlock(static_cast<std::uint8_t*>(pages), RzaBlockRelease{true});
    }
  }
  return RzaDecodedBlock(new (std::nothrow) std::uint8_t[size ? size : 1]);
}

}  // namespace RuZiv
