#include "library/file/archive/RzArchive_DecodedBlock.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <new>
#include <utility>

#include "library/core/winapi/RzWinApi.h"

namespace RuZiv {

namespace {

// From this size on a block is whole pages: one huge page.
constexpr std::size_t kWholePagesBytes = std::size_t{2} << 20;

// Released blocks of whole pages kept for the next members: a new block's
// pages are faulted in and cleared by the system page by page, which costs
// a large member a fifth of its load, while a kept block is written
// straight away. Two, for a member's decoded bytes and the stored bytes of
// one in a partial form read from a file or a scrambled image (other coded
// members take theirs through a small window); at most as many bytes idle
// as the heap keeps of its chunks.
constexpr int kKeptBlocks = 2;
constexpr std::size_t kKeptBytesLimit = std::size_t{64} << 20;

struct KeptBlock {
  std::uint8_t* bytes = nullptr;
  std::size_t size = 0;
};

struct KeptBlocks {
  std::mutex mutex;
  KeptBlock blocks[kKeptBlocks];
};

// Never destroyed: blocks may be released while the program ends.
KeptBlocks& Kept() {
  static KeptBlocks* const kept = new KeptBlocks;
  return *kept;
}

void FreePages(std::uint8_t* bytes) { g_WinApi.VirtualFree(bytes, 0, win32::MEM_RELEASE); }

// The smallest kept block of at least size bytes, taken out; null if none.
KeptBlock TakeKept(std::size_t size) {
  KeptBlocks& kept = Kept();
  std::lock_guard lock(kept.mutex);
  KeptBlock* best = nullptr;
  for (KeptBlock& block : kept.blocks) {
    if (block.bytes != nullptr && block.size >= size && (best == nullptr || block.size < best->size)) best = &block;
  }
  if (best == nullptr) return {};
  const KeptBlock taken = *best;
  *best = KeptBlock{};
  return taken;
}

// Keeps the largest blocks that fit in the limit, the given one among them:
// a streamed member's stored bytes and its decoded bytes together can pass
// the limit, and then the larger block saves the more page faults. What is
// not kept goes back to the system.
void Keep(KeptBlock given) {
  KeptBlock candidates[kKeptBlocks + 1];
  {
    KeptBlocks& kept = Kept();
    std::lock_guard lock(kept.mutex);
    std::copy(std::begin(kept.blocks), std::end(kept.blocks), candidates);
    candidates[kKeptBlocks] = given;
    std::sort(std::begin(candidates), std::end(candidates),
              [](const KeptBlock& a, const KeptBlock& b) { return a.size > b.size; });
    std::size_t keptBytes = 0;
    int slot = 0;
    for (KeptBlock& candidate : candidates) {
      if (candidate.bytes == nullptr || slot == kKeptBlocks || keptBytes + candidate.size > kKeptBytesLimit) continue;
      keptBytes += candidate.size;
      kept.blocks[slot++] = std::exchange(candidate, KeptBlock{});
    }
    while (slot < kKeptBlocks) kept.blocks[slot++] = KeptBlock{};
  }
  for (const KeptBlock& dropped : candidates) {
    if (dropped.bytes != nullptr) FreePages(dropped.bytes);
  }
}

}  // namespace

void RzaBlockRelease::operator()(std::uint8_t* bytes) const {
  if (wholePagesSize != 0) {
    Keep({bytes, wholePagesSize});
  } else {
    delete[] bytes;
  }
}

RzaDecodedBlock RzaDecodedBlock_Allocate(std::size_t size) {
  if (size >= kWholePagesBytes) {
    if (const KeptBlock kept = TakeKept(size); kept.bytes != nullptr) {
      return RzaDecodedBlock(kept.bytes, RzaBlockRelease{kept.size});
    }
    WinApi_EnsureBound();
    if (g_WinApi.VirtualAlloc != nullptr && g_WinApi.VirtualFree != nullptr) {
      void* pages = g_WinApi.VirtualAlloc(nullptr, size, win32::MEM_COMMIT, win32::PAGE_READWRITE);
      if (pages != nullptr) return RzaDecodedBlock(static_cast<std::uint8_t*>(pages), RzaBlockRelease{size});
    }
  }
  return RzaDecodedBlock(new (std::nothrow) std::uint8_t[size ? size : 1]);
}

void RzaDecodedBlock_ForgetKept() {
  KeptBlock dropped[kKeptBlocks];
  {
    KeptBlocks& kept = Kept();
    std::lock_guard lock(kept.mutex);
    for (int i = 0; i < kKeptBlocks; ++i) dropped[i] = std::exchange(kept.blocks[i], KeptBlock{});
  }
  for (const KeptBlock& block : dropped) {
    if (block.bytes != nullptr) FreePages(block.bytes);
  }
}

}  // namespace RuZiv
