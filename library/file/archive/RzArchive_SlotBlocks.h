#pragma once
// A table of records by slot number whose slots are made in blocks, each
// when its first slot is needed. The open files' table has 0x8000 slots
// (256 KiB of pointers): made whole, it cost the first open of a process a
// page fault for every 4 KiB of it, far more than the open itself.
//
// Slots are filled and emptied under the caller's lock; the holder of a
// slot's number, which learnt it after the slot was filled, may read its
// record without that lock. Blocks are never given back: records may be
// read until the very end of the process.

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>

namespace RuZiv {

template <class Record, std::size_t kSlots, std::size_t kBlockSlots = 1024>
class SlotBlocks {
  static_assert(kSlots % kBlockSlots == 0, "whole blocks");

 public:
  // The record in a slot; null for an empty slot or a number out of range.
  Record* Get(std::size_t slot) const {
    if (slot >= kSlots) return nullptr;
    const Block* block = blocks_[slot / kBlockSlots].load(std::memory_order_acquire);
    return block == nullptr ? nullptr : (*block)[slot % kBlockSlots].get();
  }

  // The lowest empty slot, its block made when it was not yet; kSlots when
  // every slot is taken. Blocks are made in order, so the first one
  // missing starts with the lowest empty slot.
  std::size_t LowestEmpty() {
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
      Block* block = blocks_[b].load(std::memory_order_relaxed);
      if (block == nullptr) {
        blocks_[b].store(new Block(), std::memory_order_release);
        return b * kBlockSlots;
      }
      for (std::size_t i = 0; i < kBlockSlots; ++i) {
        if ((*block)[i] == nullptr) return b * kBlockSlots + i;
      }
    }
    return kSlots;
  }

  // Fills or empties a slot that LowestEmpty has given out.
  void Put(std::size_t slot, std::unique_ptr<Record> record) { SlotOf(slot) = std::move(record); }
  void Empty(std::size_t slot) { SlotOf(slot).reset(); }

 private:
  using Block = std::array<std::unique_ptr<Record>, kBlockSlots>;
  std::unique_ptr<Record>& SlotOf(std::size_t slot) {
    return (*blocks_[slot / kBlockSlots].load(std::memory_order_relaxed))[slot % kBlockSlots];
  }
  std::array<std::atomic<Block*>, kSlots / kBlockSlots> blocks_{};
};

}  // namespace RuZiv
