// The handle manager: type registration, creation, lookup, resizing and
// deletion of handles.

#include "library/core/handles/RzHandle.h"

#include "library/core/threads/RzASyncLoad.h"
#include "library/core/text/RzChar.h"
#include "library/core/handles/RzHandle_Internal.h"
#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"

namespace RuZiv {

// Starts zero-filled, so a type counts as unregistered until HandleType_Register sets its
// `initialized`.
HandleTypeRecord g_HandleTypeTable[kHandleTypeCount];

namespace {

// AsyncJob_Delete's answer for a job that is running.
constexpr int kJobIsRunning = -2;

int IndexOf(ObjectHandle handle) { return handle & kHandleIndexMask; }

// Clears the record but keeps the last check number issued.
void ClearRecord(HandleTypeRecord& record) {
  const std::int32_t nextCheckNumber = record.nextCheckNumber;
  record = HandleTypeRecord{};
  record.nextCheckNumber = nextCheckNumber;
}

// With the lock held and room in the type: the index for a new entry.
// Prefers the requested index, then the ends of the used range, and scans
// only when both ends are taken.
int ChooseIndex(const HandleTypeRecord& record, int requestedIndex) {
  if (requestedIndex >= 0 && requestedIndex < record.maximum && record.slots[requestedIndex] == nullptr) {
    return requestedIndex;
  }
  // With maximum 8, highest index 7 and lowest 3, the answer is 2. With lowest 1 the test below
  // fails, since index 0 is left to the scan, which then finds it at once. The scan has no bound
  // of its own: it ends only because the caller has checked that count is below maximum.
  if (record.count == 0) return 0;
  if (record.highestIndex + 1 < record.maximum) return record.highestIndex + 1;
  if (record.lowestIndex - 1 > 0) return record.lowestIndex - 1;
  int index = 0;
  while (record.slots[index] != nullptr) ++index;
  return index;
}

// With the lock held: the next check number 1, 2, ... 254, 0, 1, ...
std::int32_t IssueCheckNumber(HandleTypeRecord& record) {
  if (++record.nextCheckNumber >= kHandleCheckNumberWrap) record.nextCheckNumber = 0;
  return record.nextCheckNumber;
}

// With the lock held: unlinks and frees the entry and narrows the used
// range.
void FreeEntry(HandleTypeRecord& record, HandleEntryHeader* entry) {
  // Read first, because the entry that holds the handle is freed before its slot is cleared.
  const int index = IndexOf(entry->handle);
  if (entry->deleteNotify != nullptr) *entry->deleteNotify = -1;
  HandleList_Remove(&entry->listNode);
  Memory_Free(entry);
  record.slots[index] = nullptr;
  // The slot must already be null here, or the scans below would stop at once and leave the range
  // too wide. They need no bound, since a count above 0 means another entry lies further in.
  if (--record.count == 0) {
    record.lowestIndex = 0;
    record.highestIndex = 0;
  } else if (index == record.highestIndex) {
    while (record.slots[record.highestIndex] == nullptr) --record.highestIndex;
  } else if (index == record.lowestIndex) {
    while (record.slots[record.lowestIndex] == nullptr) ++record.lowestIndex;
  }
}

}  // namespace

// Checks only the type part of the handle; whether the entry still exists is left to
// Handle_EntryIn.
HandleTypeRecord* Handle_RecordOf(ObjectHandle handle) {
  if (handle < 0) return nullptr;
  HandleTypeRecord& record = g_HandleTypeTable[(handle & kHandleTypeMask) >> kHandleTypeShift];
  return record.initialized != 0 ? &record : nullptr;
}

// The check number tells an old handle from a new one in the same slot. Type 1, check number 2 and
// index 5 make 0x04080005; if that entry is deleted and slot 5 is filled again with check number
// 3, the old handle gives null.
HandleEntryHeader* Handle_EntryIn(const HandleTypeRecord& record, ObjectHandle handle) {
  if (record.initialized == 0 || handle < 0 || (handle & kHandleTypeMask) != record.typeBits) return nullptr;
  const int index = IndexOf(handle);
  if (index >= record.maximum) return nullptr;
  HandleEntryHeader* entry = record.slots[index];
  if (entry == nullptr || (entry->checkNumber << kHandleCheckShift) != (handle & kHandleCheckMask))
    return nullptr;
  return entry;
}

int HandleType_Register(int type, int entrySize, int maximum, HandleCreateCallback createCallback,
                        HandleDeleteCallback deleteCallback, const void* name) {
  if (type < 0 || type >= kHandleTypeCount) return -1;
  HandleTypeRecord& record = g_HandleTypeTable[type];
  if (record.initialized != 0) return -1;
  if (entrySize < static_cast<int>(sizeof(HandleEntryHeader)) || maximum < 1 ||
      maximum > kHandleMaximumLimit) {
    return -1;
  }
  ClearRecord(record);
  record.entrySize = entrySize;
  record.maximum = maximum;
  record.typeBits = type << kHandleTypeShift;
  record.createCallback = createCallback;
  record.deleteCallback = deleteCallback;
  record.name = name;

  // The name is read in the wide code page, which is still 0 if nothing has set the defaults yet.
  if (g_WideCodePage == 0) CharCode_InitDefaults();
  if (name != nullptr) {
    CharCode_ConvertString(name, -1, g_WideCodePage, record.nameUtf16, sizeof(record.nameUtf16),
                           kCodePageUtf16);
  }

  record.slots = static_cast<HandleEntryHeader**>(
      Memory_AllocZeroed(sizeof(HandleEntryHeader*) * static_cast<std::size_t>(maximum), __FILE__, __LINE__));
  if (record.slots == nullptr) return -1;
  HandleList_InitPair(&record.listHead, &record.listTail);
  SysLock_Init(&record.lock);
  // Set last, so a failed slot allocation leaves the type unregistered and a later call can try
  // again.
  record.initialized = 1;
  return 0;
}

int HandleType_Unregister(int type) {
  if (type < 0 || type >= kHandleTypeCount) return -1;
  HandleTypeRecord& record = g_HandleTypeTable[type];
  if (record.initialized == 0) return -1;
  // The order matters: each delete uses the slots and the lock, so both must outlast this call.
  HandleType_DeleteAll(type, nullptr);
  Memory_Free(record.slots);
  SysLock_Delete(&record.lock);
  ClearRecord(record);
  return 0;
}

int HandleType_DeleteAll(int type, HandleKeepFilter keepFilter) {
  if (type < 0 || type >= kHandleTypeCount) return -1;
  HandleTypeRecord& record = g_HandleTypeTable[type];
  if (record.initialized == 0) return -1;
  SysLock_Enter(&record.lock, __FILE__, __LINE__);
  for (;;) {
    HandleEntryHeader* victim = nullptr;
    // The search starts again from the lowest index after each delete, because entries and range
    // may change while the lock is released. The filter runs with the lock held.
    for (int index = record.lowestIndex; record.count > 0 && index <= record.highestIndex; ++index) {
      HandleEntryHeader* entry = record.slots[index];
      if (entry != nullptr && (keepFilter == nullptr || keepFilter(entry) == 0)) {
        victim = entry;
        break;
      }
    }
    if (victim == nullptr) break;
    // A delete may wait for a job, which needs the lock released.
    const ObjectHandle handle = victim->handle;
    SysLock_Leave(&record.lock);
    Handle_Delete(handle);
    SysLock_Enter(&record.lock, __FILE__, __LINE__);
  }
  SysLock_Leave(&record.lock);
  return 0;
}

ObjectHandle Handle_Create(int type, int async, ObjectHandle requested) {
  if (type < 0 || type >= kHandleTypeCount) return -1;
  HandleTypeRecord& record = g_HandleTypeTable[type];
  if (record.initialized == 0) return -1;
  HandleTypeLock lock(record, __FILE__, __LINE__);

  // ChooseIndex depends on this test, as it needs at least one free slot.
  if (record.count >= record.maximum) {
    Log_Printf(u"%sハンドルの数が限界数( %d )に達していて新たなハンドルを作成できません", record.nameUtf16,
               record.maximum);
    return -1;
  }
  const bool isRequested = requested >= 0;
  const int index = ChooseIndex(record, isRequested ? IndexOf(requested) : -1);
  auto* entry = static_cast<HandleEntryHeader*>(
      Memory_AllocZeroed(static_cast<std::size_t>(record.entrySize), __FILE__, __LINE__));
  if (entry == nullptr) {
    Log_Printf(u"%sハンドルのデータを格納するメモリ領域の確保に失敗しました", record.nameUtf16);
    return -1;
  }

  // A requested handle keeps its check number even when its index was taken.
  const std::int32_t checkNumber =
      isRequested ? (requested & kHandleCheckMask) >> kHandleCheckShift : IssueCheckNumber(record);
  // Type 1, check number 1 and index 0 give 0x04040000.
  const ObjectHandle handle = (checkNumber << kHandleCheckShift) | record.typeBits | index;
  entry->checkNumber = checkNumber;
  entry->handle = handle;
  entry->entrySize = record.entrySize;
  entry->deleteWhenAsyncDone = 0;
  entry->completionCallback = nullptr;
  entry->completionArgument = nullptr;
  if (async != 0) {
    // With job number -1, Handle_Delete has no job to call off and waits for the count to end
    // instead.
    entry->asyncCount = 1;
    entry->asyncJobNumber = -1;
  }

  record.slots[index] = entry;
  // The first entry sets both ends outright. An empty type has them at 0, so a mere comparison
  // would leave the lowest index at 0 for an entry at 5.
  if (++record.count == 1) {
    record.lowestIndex = index;
    record.highestIndex = index;
  } else {
    if (index < record.lowestIndex) record.lowestIndex = index;
    if (index > record.highestIndex) record.highestIndex = index;
  }
  HandleList_InsertAfter(&record.listHead, &entry->listNode, handle, entry);
  // Runs with the type's lock held, when the entry is already in its slot and in the list, so the
  // callback can look its own handle up.
  if (record.createCallback != nullptr) record.createCallback(entry);
  return handle;
}

int Handle_Delete(ObjectHandle handle) {
  HandleTypeRecord* record = Handle_RecordOf(handle);
  if (record == nullptr) return -1;
  HandleTypeLock lock(*record, __FILE__, __LINE__);
  // Looked up under the lock, as another thread may have deleted the handle before the lock was
  // gained.
  HandleEntryHeader* entry = Handle_EntryIn(*record, handle);
  if (entry != nullptr && entry->asyncCount != 0) {
    // A job that has not started is called off; a running one (or one that
    // is not known) is waited for, unless it is the caller: a job that fails
    // deletes its own handle.
    const bool calledOff =
        entry->asyncJobNumber >= 0 && AsyncJob_Delete(entry->asyncJobNumber, 1) != kJobIsRunning;
    if (!calledOff) entry = Handle_WaitUntilNoJobs(*record, handle, 0);
  }
  // Covers both an invalid handle and a wait that came back without an entry.
  if (entry == nullptr) return -1;
  // A result of 1 leaves slot, count and list untouched, so the handle stays valid although the
  // call returns 0.
  if (record->deleteCallback != nullptr && record->deleteCallback(entry) == 1) return 0;
  FreeEntry(*record, entry);
  return 0;
}

int Handle_DeleteAnyType(ObjectHandle handle) { return handle < 0 ? -1 : Handle_Delete(handle); }

// The pointer is good only until the entry is deleted or moved by Handle_ResizeEntry.
HandleEntryHeader* Handle_Lookup(ObjectHandle handle) {
  const HandleTypeRecord* record = Handle_RecordOf(handle);
  return record != nullptr ? Handle_EntryIn(*record, handle) : nullptr;
}

int Handle_ResizeEntry(ObjectHandle handle, int newSize) {
  HandleTypeRecord* record = Handle_RecordOf(handle);
  if (record == nullptr) return -1;
  // This first look answers bad handles and unchanged sizes without the lock. It is repeated under
  // the lock, because the entry may be gone or moved by then.
  const HandleEntryHeader* current = Handle_EntryIn(*record, handle);
  if (current == nullptr) return -1;
  if (newSize == current->entrySize) return 0;
  if (newSize < static_cast<int>(sizeof(HandleEntryHeader))) return -1;

  HandleTypeLock lock(*record, __FILE__, __LINE__);
  HandleEntryHeader* entry = Handle_EntryIn(*record, handle);
  if (entry == nullptr) return -1;
  // Bytes added by growing are not cleared, unlike those of a new entry; the owner has to set
  // them. Shrinking cuts off the end of the owner's part.
  auto* moved = static_cast<HandleEntryHeader*>(
      Memory_Realloc(entry, static_cast<std::size_t>(newSize), __FILE__, __LINE__));
  if (moved == nullptr) return -1;
  // The recorded size follows the block, so that a later resize back to the
  // old size really grows it again.
  moved->entrySize = newSize;
  if (moved != entry) {
    // The old address is held in four places: the slot, the node's data and the links of both
    // neighbours. The neighbours need no null test, because the list's two sentinels enclose every
    // entry.
    record->slots[IndexOf(handle)] = moved;
    HandleListNode& node = moved->listNode;
    node.data = moved;
    node.previous->next = &node;
    node.next->previous = &node;
  }
  return 0;
}

// Replaces an earlier pointer, and null turns the notice off. FreeEntry writes through the
// pointer, so its target must live as long as the entry or be taken back first.
int Handle_SetDeleteNotify(ObjectHandle handle, std::int32_t* notify) {
  HandleEntryHeader* entry = Handle_Lookup(handle);
  if (entry == nullptr) return -1;
  entry->deleteNotify = notify;
  return 0;
}

}  // namespace RuZiv
