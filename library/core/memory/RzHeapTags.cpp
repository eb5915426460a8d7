// The heap's cold tag routines: cutting a caller's file name, copying a
// tag that may be stale, and the fatal stop. The hot ones are inline in
// RzHeapTags.h.

#include <atomic>
#include <cstdlib>

#include "library/core/memory/RzHeapPoison.h"
#include "library/core/memory/RzHeap_Internal.h"

namespace RuZiv::heap_detail {

MemTag SnapshotTag(const MemTag* tag) {
  MemTag seen;
  poison::ReadUnchecked(&seen, tag, sizeof seen);
  return seen;
}

void StoreFileName(MemTag* tag, const char* file) {
  if (file == nullptr) file = "NoName";
  std::size_t length = std::strlen(file);
  constexpr std::size_t kKept = kMemTagFileNameSize - 1;
  if (length > kKept) {
    file += length - kKept;
    length = kKept;
  }
  std::memcpy(tag->fileName, file, length);
  std::memset(tag->fileName + length, 0, kMemTagFileNameSize - length);
}

bool BeginFatalReport() {
  static std::atomic<bool> reporting{false};
  return !reporting.exchange(true);
}

void StopProgram(const MemTag* tag) {
  if (tag != nullptr) Heap_DumpTag(tag);
  std::abort();
}

}  // namespace RuZiv::heap_detail
