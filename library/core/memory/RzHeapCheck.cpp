// The heap's consistency check and its block dumps.

#include "library/core/memory/RzHeapPoison.h"
#include "library/core/memory/RzHeapTags.h"
#include "library/core/memory/RzHeap_Internal.h"
#include "library/core/text/RzTextFormat.h"

namespace RuZiv {

using namespace heap_detail;

// Logs descriptions of blocks and verifies a whole heap. HeapErrorCheck runs its passes in a fixed
// order under the lock: the tags one by one, the totals, physical neighbours, the used list, the
// class lists and finally the user addresses. A finding ends the program through Fatal, so later
// passes can build on what earlier ones established, such as valid tag places and sizes. Dumping
// must also cope with a stale tag in freed memory, so it peeks at the tag first and then formats a
// snapshot of it.
void Heap_DumpTag(const MemTag* tag) {
  // A block freed last shows the block it is merged into, as the heap's
  // other observers see it. (A used block is never the one.)
  if (poison::Peek(&tag->MagicID) == kMemTagMagic && !StillInUse(tag)) {
    // A tag that names no heap has no lock to take and no merge to finish, so it is dumped as it
    // stands.
    if (HeapRecord* heap = poison::Peek(&tag->heap); heap != nullptr) {
      HeapLock lock(heap, __FILE__, __LINE__);
      // Compared only under the lock, since another thread may settle the merge before then.
      if (heap->deferredMerge == tag) CompleteDeferredMerge(heap);
    }
  }
  // The tag may be a stale one inside freed memory (a double free).
  const MemTag seen = SnapshotTag(tag);
  // One byte longer than the tag's field and zeroed, so a name filling all 18 bytes still ends in
  // a NUL.
  char fileName[kMemTagFileNameSize + 1] = {};
  std::memcpy(fileName, seen.fileName, kMemTagFileNameSize);
  char line[512];
  int length = NarrowText_Format(
      line, sizeof line,
      "\tsize:%10d(%10.3fkb)  user size:%10d(%10.3fkb)  time:%05d  file:%-26s  "
      "line:%-6d  ID:%-5d  addr:%08llx",
      static_cast<int>(seen.Size), seen.Size / 1024.0, static_cast<int>(seen.userSize),
      seen.userSize / 1024.0, static_cast<int>(seen.time), fileName, TagLine(&seen),
      static_cast<int>(TagId(&seen)), static_cast<unsigned long long>(AddressOf(seen.UserAddress)));
  std::uint8_t data[16] = {};
  // At most 16 bytes, fewer for a smaller user area: 5 user bytes show 5, and a user size of 0
  // prints empty brackets.
  const std::size_t shown = seen.userSize < sizeof data ? seen.userSize : sizeof data;
  poison::ReadUnchecked(data, seen.UserAddress, shown);
  length += NarrowText_Format(line + length, static_cast<int>(sizeof line) - length, "  data:[");
  for (std::size_t i = 0; i < shown; ++i) {
    length += NarrowText_Format(line + length, static_cast<int>(sizeof line) - length, "%02x ", data[i]);
  }
  // Each byte was written with a blank after it; stepping back one makes "01 02 " end as "01 02]".
  if (shown != 0) --length;  // the last blank gives way to the bracket
  NarrowText_Format(line + length, static_cast<int>(sizeof line) - length, "]");
  // Passed as an argument and not as the format, so a percent sign in a file name stays plain
  // text.
  Log_Printf(u"%S", line);
}

void Heap_DumpAll(HeapRecord* heap) {
  HeapLock lock(heap, __FILE__, __LINE__);
  SettleDeferredMerge(heap);
  // LinkUsed places a block after the nearest used tag before it, so this list already has the
  // order of the tag list and needs no sorting.
  for (const MemTag* tag = heap->usedHead; tag != nullptr; tag = tag->listNext) Heap_DumpTag(tag);
}

namespace {

constexpr const char16_t* kBadMagic =
    u"HeapErrorCheck Error : メモリタグの MagicID が不正です、誤ったメモリアドレスが渡されたか、"
    u"メモリが破壊されています";

// Values and addresses go to the 64-bit fields of the messages. Addresses
// are written with "%016llx": the formatter takes no width after the
// length modifier, so "%ll016x" would print no address at all.
long long Wide(std::uint64_t value) { return static_cast<long long>(value); }

// Compares pointers without reading through `chunk`, so a damaged UseHeapMem can be tested here
// before anyone follows it.
bool ChunkListed(const HeapRecord* heap, const HeapMemInfo* chunk) {
  for (const HeapMemInfo* c = heap->chunks; c != nullptr; c = c->next) {
    if (c == chunk) return true;
  }
  return false;
}

// Each tag in itself: magic, place, guards, alignment. Returns the sum of
// the tag sizes.
std::uint64_t CheckTags(const HeapRecord* heap) {
  std::uint64_t total = 0;
  for (MemTag* tag = heap->firstTag; tag != nullptr; tag = tag->Next) {
    // Without the magic no other field can be relied on, so Fatal gets no tag to dump.
    if (tag->MagicID != kMemTagMagic) Fatal(nullptr, kBadMagic);
    const HeapMemInfo* chunk = tag->UseHeapMem;
    // The order matters: the chunk must be a listed one before its fields are read. The block then
    // has to lie wholly within the usable bytes and be no smaller than the smallest block.
    if (!ChunkListed(heap, chunk) || AddressOf(tag) < AddressOf(chunk->firstTagAddress) ||
        AddressOf(tag) + tag->Size > AddressOf(chunk->firstTagAddress) + chunk->usableSize ||
        tag->Size < kHeapMinBlockSize) {
      Fatal(tag,
            u"HeapErrorCheck Error : メモリタグが確保したヒープメモリの範囲にありません  "
            u"Heap->UseSeparateInfo = FALSE");
    }
    // Comes after the range test because guard 2 is found through Size, and a wrong size would
    // lead outside the chunk.
    if (!GuardsIntact(tag)) {
      Fatal(tag,
            u"HeapErrorCheck Error : デバッグ領域の破壊を確認しました、メモリの不正なアクセスが発生した"
            u"ことが考えられます");
    }
    if (AddressOf(tag) % 16 != 0) {
      Fatal(tag, u"HeapErrorCheck Error : メモリタグのアラインが不正です  Heap->UseSeparateInfo = FALSE");
    }
    total += tag->Size;
  }
  return total;
}

void CheckTotals(const HeapRecord* heap, std::uint64_t total) {
  // The sum over the tag list is compared with two independent figures: the running totals kept by
  // allocation and free, and below, the usable bytes of the chunks. A used block of 160 bytes and
  // a free one of 864 need both to come to 1024.
  if (total != heap->TotalUseSize + heap->TotalFreeSize) {
    Fatal(nullptr,
          u"HeapErrorCheck Error : 総メモリサイズが一致しません  TotalSize:%lld   ( Heap->TotalUseSize + "
          u"Heap->TotalFreeSize ):%lld",
          Wide(total), Wide(heap->TotalUseSize + heap->TotalFreeSize));
  }
  std::uint64_t usable = 0;
  for (const HeapMemInfo* c = heap->chunks; c != nullptr; c = c->next) usable += c->usableSize;
  if (total != usable) {
    Fatal(nullptr, u"HeapErrorCheck Error : 総メモリサイズが一致しません  TotalSize:%lld   TotalSize2:%lld",
          Wide(total), Wide(usable));
  }
}

// Physical links between neighbours, and no two free blocks side by side.
void CheckNeighbours(const HeapRecord* heap) {
  for (MemTag* tag = heap->firstTag; tag != nullptr; tag = tag->Next) {
    // Null means no physical neighbour on that side, as at a chunk's edge, and the tests for that
    // side are skipped.
    MemTag* prev = PhysicalPrev(tag);
    MemTag* next = PhysicalNext(tag);
    // A predecessor at 0x1000 with a Size of 0x140 requires this tag at 0x1140.
    if (prev != nullptr && BytesOf(prev) + prev->Size != BytesOf(tag)) {
      Fatal(tag,
            u"HeapErrorCheck Error : メモリタグの連結情報が不正です  ( MemTag->Prev + MemTag->Prev->Size "
            u"):0x%016llx"
            u"  MemTag:0x%016llx",
            Wide(AddressOf(prev) + prev->Size), Wide(AddressOf(tag)));
    }
    // The same rule upwards. Both sides are tested because each block carries its own flag for
    // either side.
    if (next != nullptr && BytesOf(tag) + tag->Size != BytesOf(next)) {
      Fatal(tag,
            u"HeapErrorCheck Error : メモリタグの連結情報が不正です  MemTag->Next:0x%016llx  ( MemTag + "
            u"MemTag->Size ):0x%016llx",
            Wide(AddressOf(next)), Wide(AddressOf(tag) + tag->Size));
    }
    // Freed blocks merge with free neighbours, so two in a row mean a missed merge. A deferred
    // merge would look just like that, which is why it is settled before this pass.
    if (IsFree(tag) && prev != nullptr && IsFree(prev)) {
      Fatal(tag, u"HeapErrorCheck Error : 空きメモリタグが下位メモリアドレス方向に連続しています");
    }
    if (IsFree(tag) && next != nullptr && IsFree(next)) {
      Fatal(tag, u"HeapErrorCheck Error : 空きメモリタグが上位メモリアドレス方向に連続しています");
    }
  }
}

void CheckUsedList(const HeapRecord* heap) {
  std::int32_t count = 0;
  std::uint64_t size = 0;
  for (MemTag* tag = heap->usedHead; tag != nullptr; tag = tag->listNext) {
    if (IsFree(tag))
      Fatal(tag, u"HeapErrorCheck Error : 使用メモリタグのリストの中に空きメモリタグがありました");
    ++count;
    size += tag->Size;
  }
  // A used block missing from the list shows up as a count below UseTagNum.
  if (count != heap->UseTagNum) {
    Fatal(nullptr, u"HeapErrorCheck Error : 使用メモリタグの数が一致しません  UseNum:%d  Heap->UseTagNum:%d",
          count, heap->UseTagNum);
  }
  // Whole block sizes are summed, tags and guards included, as CarveBlock adds them to
  // TotalUseSize.
  if (size != heap->TotalUseSize) {
    Fatal(nullptr,
          u"HeapErrorCheck Error : 使用メモリのサイズが一致しません  TotalUseSize:%lld  "
          u"Heap->TotalUseSize:%lld",
          Wide(size), Wide(heap->TotalUseSize));
  }
}

void CheckClasses(const HeapRecord* heap) {
  std::int32_t count = 0;
  std::uint64_t size = 0;
  for (int i = 0; i < kTlsfClassCount; ++i) {
    for (int j = 0; j < kTlsfClassCount; ++j) {
      // A set bit promises a block in that list; the class search goes by the bits and would
      // otherwise arrive at a null head.
      if (((heap->secondLevelBitmaps[i] >> j) & 1) != 0 && heap->classHeads[i][j] == nullptr) {
        Fatal(nullptr, u"HeapErrorCheck Error : TLSFエラー　　カテゴリ２テーブルエラー");
      }
      for (MemTag* tag = heap->classHeads[i][j]; tag != nullptr; tag = tag->listNext) {
        // Computed afresh from Size, so that both the list the block sits in and the class noted
        // in its tag are measured against the same value.
        const SizeClass c = ClassOf(tag->Size);
        if (c.fli != i || c.sli != j) {
          Fatal(
              tag,
              u"HeapErrorCheck Error : TLSFエラー　　空きメモリタグサイズエラー  MSB:%d  i:%d  SLI:%d  j:%d",
              c.fli, i, c.sli, j);
        }
        // The block may be in the right list and still carry a wrong class in its tag, hence a
        // test of its own.
        if (tag->FLI != c.fli || tag->SLI != c.sli) {
          Fatal(tag,
                u"HeapErrorCheck Error : TLSFエラー　　空きメモリタグカテゴリ情報エラー  MemTag->FLI:%d  "
                u"MSB:%d  "
                u"MemTag->SLI:%d  SLI:%d",
                static_cast<int>(tag->FLI), c.fli, static_cast<int>(tag->SLI), c.sli);
        }
        if (IsUsed(tag)) {
          Fatal(
              tag,
              u"HeapErrorCheck Error : TLSFエラー　　空きメモリタグリストに使用メモリタグが含まれていました");
        }
        ++count;
        size += tag->Size;
      }
    }
    // One level up: a first-level bit promises at least one second-level bit in its row.
    if (((heap->firstLevelBitmap >> i) & 1) != 0 && heap->secondLevelBitmaps[i] == 0) {
      Fatal(nullptr, u"HeapErrorCheck Error : TLSFエラー　　カテゴリ１テーブルエラー");
    }
  }
  // Every class list has been walked by now, so a free block that is in none of them leaves the
  // count short.
  if (count != heap->FreeTagNum) {
    Fatal(nullptr,
          u"HeapErrorCheck Error : 空きメモリタグの数が一致しません  FreeNum:%d  Heap->FreeTagNum:%d", count,
          heap->FreeTagNum);
  }
  if (size != heap->TotalFreeSize) {
    Fatal(nullptr,
          u"HeapErrorCheck Error : 空きメモリのサイズが一致しません  TotalFreeSize:%lld  "
          u"Heap->TotalFreeSize:%lld",
          Wide(size), Wide(heap->TotalFreeSize));
  }
}

void CheckUserAddresses(const HeapRecord* heap) {
  for (MemTag* tag = heap->firstTag; tag != nullptr; tag = tag->Next) {
    if (IsFree(tag)) continue;
    // The tag does not record the alignment its allocation asked for, so the heap's default is the
    // measure.
    if (AddressOf(tag->UserAddress) % heap->Aligned != 0) {
      Fatal(tag,
            u"HeapErrorCheck Error : ユーザーメモリのアラインが指定されたアラインと異なります  "
            u"MemTag->UserAddress:0x%016llx  Heap->Aligned:0x%08x",
            Wide(AddressOf(tag->UserAddress)), heap->Aligned);
    }
    // The lowest place that leaves room for tag, guard 1 and back offset: 96 + 16 + 4 = 116 bytes
    // past the tag with 64-bit pointers, so a 16-aligned user area starts at 128 or later.
    const std::uint8_t* lowest = BytesOf(tag) + kMemTagSize + kHeapGuardSize + kHeapBackOffsetSize;
    // The user area must also end early enough to leave guard 2 its 16 bytes inside the block.
    bool leadsBack =
        tag->UserAddress >= lowest &&
        AddressOf(tag->UserAddress) + tag->userSize + kHeapGuardSize <= AddressOf(tag) + tag->Size;
    // The back offset is read only once the user address is known to lie in the block; otherwise
    // the read could touch foreign memory.
    if (leadsBack) {
      std::uint32_t offset = 0;
      std::memcpy(&offset, tag->UserAddress - kHeapBackOffsetSize, sizeof offset);
      // A user area 128 bytes past the tag must hold 128 here, since freeing and resizing find the
      // tag this way.
      leadsBack = tag->UserAddress - offset == BytesOf(tag);
    }
    if (!leadsBack) {
      Fatal(tag,
            u"HeapErrorCheck Error : ユーザーメモリが確保したヒープメモリの範囲にありません  "
            u"Heap->UseSeparateInfo = FALSE");
    }
  }
}

}  // namespace

int HeapErrorCheck(HeapRecord* heap) {
  HeapLock lock(heap, __FILE__, __LINE__);
  // The counts already treat a deferred pair as merged while its two tags still exist, so checking
  // before this would report a sound heap as broken.
  SettleDeferredMerge(heap);
  // CheckTags runs first, as the argument, and its sum of block sizes feeds the totals.
  CheckTotals(heap, CheckTags(heap));
  CheckNeighbours(heap);
  CheckUsedList(heap);
  CheckClasses(heap);
  CheckUserAddresses(heap);
  return 0;
}

}  // namespace RuZiv
