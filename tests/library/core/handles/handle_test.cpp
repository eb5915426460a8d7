/*
 * Checks the handle table from outside: handles are created and deleted under one test type, split
 * into index and check number, and compared with the type's own record. The fixture clears that
 * record but registers nothing, so a test calls Register first and can then expect index 0 and
 * check number 1 for its first automatic handle. Callbacks report through g_callbacks, which
 * outlives a test and is therefore reset at the start of the tests that read it.
 */
#include "library/core/handles/RzHandle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"
#include "tests/library/core/handles/handle_fixture.h"

namespace {

using namespace RuZiv;
using core_test::HandleTest;
using core_test::TestEntry;

int CheckNumberOf(ObjectHandle handle) { return (handle & kHandleCheckMask) >> kHandleCheckShift; }
int IndexOf(ObjectHandle handle) { return handle & kHandleIndexMask; }

TEST_F(HandleTest, CheckNumbersRunFrom1To254ThenWrapTo0AndNeverIssue255) {
  Register(16);
  std::vector<int> issued;
  // 256 creations are one full cycle of 255 numbers plus one, so creation i gets number (i + 1) %
  // 255: 1 for the first, 254 for i = 253, 0 for i = 254 and 1 again for the last.
  for (int i = 0; i < 256; ++i) {
    const ObjectHandle handle = Handle_Create(kType, 0, -1);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(handle & kHandleTypeMask, kType << kHandleTypeShift);
    EXPECT_EQ(IndexOf(handle), 0);  // the type is empty each time
    issued.push_back(CheckNumberOf(handle));
    // The delete empties the slot, so the next pass gets index 0 again; without it the type would
    // be full after 16 passes.
    ASSERT_EQ(Handle_Delete(handle), 0);
  }
  EXPECT_EQ(issued[0], 1);
  EXPECT_EQ(issued[253], 254);
  EXPECT_EQ(issued[254], 0);  // the 255th
  EXPECT_EQ(issued[255], 1);  // the 256th
  for (int number : issued) EXPECT_NE(number, 255);
}

// The check number is eight bits: a handle comes back only after its slot
// has been reused 255 times.
TEST_F(HandleTest, ADeletedHandleDoesNotValidateWhenItsSlotIsReused) {
  Register(16);
  const ObjectHandle deleted = Handle_Create(kType, 0, -1);
  ASSERT_EQ(Handle_Delete(deleted), 0);
  EXPECT_EQ(Handle_Lookup(deleted), nullptr);
  EXPECT_EQ(Handle_Delete(deleted), -1);

  // The deleted handle had number 1. Reuse 1 gets 2, reuse 253 gets 254 and reuse 254 gets 0, so
  // the old value matches none of them; reuse 255 gets 1 and with it the same handle value.
  for (int reuse = 1; reuse <= 254; ++reuse) {
    const ObjectHandle handle = Handle_Create(kType, 0, -1);
    ASSERT_EQ(IndexOf(handle), IndexOf(deleted));
    ASSERT_NE(handle, deleted);
    ASSERT_NE(Handle_Lookup(handle), nullptr);
    // With the slot occupied again, the stale handle still has the right type and index. The check
    // number alone makes these calls refuse it instead of acting on the new entry.
    ASSERT_EQ(Handle_Lookup(deleted), nullptr) << "reuse " << reuse;
    ASSERT_EQ(Handle_SetDeleteNotify(deleted, nullptr), -1);
    ASSERT_EQ(Handle_ResizeEntry(deleted, 200), -1);
    ASSERT_EQ(Handle_IsAsyncPending(deleted), -1);
    ASSERT_EQ(Handle_Delete(handle), 0);
  }
  EXPECT_EQ(Handle_Create(kType, 0, -1), deleted);  // the 255th reuse
}

TEST_F(HandleTest, IndicesComeFromTheEndsOfTheUsedRangeBeforeAnyScan) {
  Register(8);
  std::vector<ObjectHandle> handles;
  for (int i = 0; i < 8; ++i) handles.push_back(Handle_Create(kType, 0, -1));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(IndexOf(handles[i]), i);  // highest + 1

  // Both ends taken after freeing 0, 1 and 4: lowest - 1 while it is above
  // 0, then the first free slot from the start.
  Handle_Delete(handles[0]);
  // Index 0 is gone by now, so this takes the lowest used index from 1 to 2. Deleting 4 afterwards
  // leaves a hole in the middle and moves neither end.
  Handle_Delete(handles[1]);
  Handle_Delete(handles[4]);
  EXPECT_EQ(Record().lowestIndex, 2);
  // Index 7 is in use and the maximum is 8, so there is no room above the range and the search
  // turns to its lower end.
  EXPECT_EQ(IndexOf(Handle_Create(kType, 0, -1)), 1);
  EXPECT_EQ(IndexOf(Handle_Create(kType, 0, -1)), 0);
  EXPECT_EQ(IndexOf(Handle_Create(kType, 0, -1)), 4);

  // Deleting the highest steps the range down past empty slots.
  Handle_Delete(handles[7]);
  Handle_Delete(handles[5]);
  // Deleting 7 made 6 the highest and deleting 5 left a hole below it. Now 6 goes, 5 is skipped as
  // empty, and the range ends at 4.
  Handle_Delete(handles[6]);
  EXPECT_EQ(Record().highestIndex, 4);
  EXPECT_EQ(IndexOf(Handle_Create(kType, 0, -1)), 5);

  HandleType_DeleteAll(kType, nullptr);
  EXPECT_EQ(Record().count, 0);
  EXPECT_EQ(Record().lowestIndex, 0);
  EXPECT_EQ(Record().highestIndex, 0);
  EXPECT_EQ(IndexOf(Handle_Create(kType, 0, -1)), 0);
}

TEST_F(HandleTest, ARequestedHandleKeepsItsValueOrAtLeastItsCheckNumber) {
  Register(8);
  const ObjectHandle requested = (77 << kHandleCheckShift) | (kType << kHandleTypeShift) | 5;
  EXPECT_EQ(Handle_Create(kType, 0, requested), requested);
  // Its index is taken now: another index, the same check number.
  const ObjectHandle second = Handle_Create(kType, 0, requested);
  // The highest used index is 5, so the replacement is taken just above it.
  EXPECT_EQ(IndexOf(second), 6);
  EXPECT_EQ(CheckNumberOf(second), 77);
  // Requests do not move the check-number counter.
  EXPECT_EQ(CheckNumberOf(Handle_Create(kType, 0, -1)), 1);
}

TEST_F(HandleTest, AFullTypeLogsItsNameAndMaximum) {
  Register(2);
  Handle_Create(kType, 0, -1);
  Handle_Create(kType, 0, -1);
  Log_ClearMemoryText();
  EXPECT_EQ(Handle_Create(kType, 0, -1), -1);
  EXPECT_EQ(Log_GetMemoryText(),
            u"Testハンドルの数が限界数( 2 )に達していて新たなハンドルを作成できません\n");
  EXPECT_EQ(Record().count, 2);
}

TEST_F(HandleTest, LookupChecksTypeIndexSlotAndCheckNumber) {
  Register(8);
  const ObjectHandle handle = Handle_Create(kType, 0, -1);
  auto* entry = reinterpret_cast<TestEntry*>(Handle_Lookup(handle));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->header.handle, handle);
  EXPECT_EQ(entry->header.entrySize, static_cast<int>(sizeof(TestEntry)));
  EXPECT_EQ(entry->payload[0], 0);  // zero-filled
  EXPECT_EQ(Record().listHead.next, &entry->header.listNode);
  EXPECT_EQ(entry->header.listNode.value, handle);

  // Apart from -1, each value spoils one part of a good handle: the sign bit, the type, the index,
  // or the check number, which goes from 1 to 0. Index 8 is the first one outside a maximum of 8.
  const ObjectHandle invalid[] = {
      -1,
      handle | static_cast<ObjectHandle>(0x80000000u),
      (handle & ~kHandleTypeMask) | ((kType + 1) << kHandleTypeShift),
      (handle & ~kHandleIndexMask) | 8,  // beyond the maximum
      (handle & ~kHandleIndexMask) | 3,  // an empty slot
      handle ^ (1 << kHandleCheckShift),
  };
  for (ObjectHandle value : invalid) EXPECT_EQ(Handle_Lookup(value), nullptr) << std::hex << value;
  EXPECT_EQ(Handle_Create(kType + 1, 0, -1), -1);  // not registered
  EXPECT_EQ(Handle_Create(32, 0, -1), -1);
}

TEST_F(HandleTest, RegistrationIsOnceAndCheckNumbersSurviveIt) {
  Register(8);
  EXPECT_EQ(HandleType_Register(kType, sizeof(TestEntry), 8, nullptr, nullptr, u"Test"), -1);
  // An entry has to hold at least its header, so one byte less is refused.
  EXPECT_EQ(HandleType_Register(kType + 1, sizeof(HandleEntryHeader) - 1, 8, nullptr, nullptr, u"Small"), -1);
  EXPECT_EQ(
      HandleType_Register(kType + 1, sizeof(TestEntry), kHandleMaximumLimit + 1, nullptr, nullptr, u"Big"),
      -1);
  EXPECT_EQ(HandleType_Unregister(kType + 1), -1);

  const ObjectHandle first = Handle_Create(kType, 0, -1);
  Handle_Create(kType, 0, -1);
  std::int32_t notify = 0;
  Handle_SetDeleteNotify(first, &notify);
  ASSERT_EQ(HandleType_Unregister(kType), 0);
  EXPECT_EQ(notify, -1);  // unregistering deletes every handle
  EXPECT_EQ(Handle_Lookup(first), nullptr);

  Register(8);
  EXPECT_EQ(Handle_Lookup(first), nullptr);
  // The two handles before the unregistering took 1 and 2. Carrying on with 3 keeps a handle from
  // the first registration from matching an entry of the second.
  EXPECT_EQ(CheckNumberOf(Handle_Create(kType, 0, -1)), 3);
}

// What the delete callbacks see and decide.
struct CallbackLog {
  std::vector<ObjectHandle> created;
  std::vector<ObjectHandle> deleted;
  // What RecordDelete returns: 1 keeps the entry, while 0 lets the delete go through.
  int keepResult = 0;
};
// Global because the create and delete callbacks receive the entry and no other context.
CallbackLog g_callbacks;

int RecordCreate(HandleEntryHeader* entry) {
  g_callbacks.created.push_back(entry->handle);
  return 0;
}

int RecordDelete(HandleEntryHeader* entry) {
  g_callbacks.deleted.push_back(entry->handle);
  return g_callbacks.keepResult;
}

// Keeps an entry while its reference count, lowered by each call, is above 0.
int ReleaseReference(HandleEntryHeader* entry) {
  g_callbacks.deleted.push_back(entry->handle);
  // A count of 2 drops to 1 and returns 1, which keeps the entry; the next call drops it to 0 and
  // returns 0, which frees it.
  return --reinterpret_cast<TestEntry*>(entry)->payload[0] > 0 ? 1 : 0;
}

// A filter for HandleType_DeleteAll: a result of 1 spares the entry, so payloads 1 and 3 stay
// while 0 and 2 are deleted.
int KeepOddPayload(HandleEntryHeader* entry) { return reinterpret_cast<TestEntry*>(entry)->payload[1] % 2; }

TEST_F(HandleTest, ADeleteCallbackResultOf1KeepsTheHandleAndItsNotify) {
  g_callbacks = {};
  Register(8, RecordCreate, RecordDelete);
  const ObjectHandle handle = Handle_Create(kType, 0, -1);
  EXPECT_EQ(g_callbacks.created, std::vector<ObjectHandle>{handle});
  std::int32_t notify = 0;
  ASSERT_EQ(Handle_SetDeleteNotify(handle, &notify), 0);

  g_callbacks.keepResult = 1;
  // Keeping the entry still counts as success, so the return value does not tell whether the
  // handle is gone.
  EXPECT_EQ(Handle_Delete(handle), 0);
  EXPECT_NE(Handle_Lookup(handle), nullptr);
  EXPECT_EQ(notify, 0);
  EXPECT_EQ(Record().count, 1);

  g_callbacks.keepResult = 2;  // only exactly 1 keeps
  EXPECT_EQ(Handle_Delete(handle), 0);
  EXPECT_EQ(Handle_Lookup(handle), nullptr);
  EXPECT_EQ(notify, -1);
  EXPECT_EQ(g_callbacks.deleted, (std::vector<ObjectHandle>{handle, handle}));
}

TEST_F(HandleTest, DeleteAllSparesWhatTheFilterKeepsAndRetriesKeptEntries) {
  g_callbacks = {};
  Register(8, nullptr, ReleaseReference);
  std::vector<ObjectHandle> handles;
  for (int i = 0; i < 4; ++i) {
    handles.push_back(Handle_Create(kType, 0, -1));
    auto* entry = reinterpret_cast<TestEntry*>(Handle_Lookup(handles.back()));
    entry->payload[0] = 2;  // references
    entry->payload[1] = i;
  }
  // One delete per entry would leave handles 0 and 2 with one reference. DeleteAll goes on until
  // they are really freed, and the filter keeps 1 and 3 from reaching the delete callback.
  ASSERT_EQ(HandleType_DeleteAll(kType, KeepOddPayload), 0);
  EXPECT_EQ(Handle_Lookup(handles[0]), nullptr);
  EXPECT_NE(Handle_Lookup(handles[1]), nullptr);
  EXPECT_EQ(Handle_Lookup(handles[2]), nullptr);
  EXPECT_NE(Handle_Lookup(handles[3]), nullptr);
  // Each deleted entry was met twice: kept once, then freed.
  EXPECT_EQ(g_callbacks.deleted, (std::vector<ObjectHandle>{handles[0], handles[0], handles[2], handles[2]}));
  EXPECT_EQ(HandleType_DeleteAll(kType + 1, nullptr), -1);
}

TEST_F(HandleTest, ResizingKeepsContentsAndLinksAndRecordsTheNewSize) {
  Register(8);
  // Three entries put the resized one in the middle of the list, with a neighbour on either side
  // whose link must follow the move.
  const ObjectHandle older = Handle_Create(kType, 0, -1);
  const ObjectHandle handle = Handle_Create(kType, 0, -1);
  const ObjectHandle newer = Handle_Create(kType, 0, -1);
  reinterpret_cast<TestEntry*>(Handle_Lookup(handle))->payload[3] = 1234;

  ASSERT_EQ(Handle_ResizeEntry(handle, 100000), 0);  // moves to the large heap
  // Looked up again because the resize may move the entry, which leaves earlier pointers to it
  // dangling.
  auto* grown = reinterpret_cast<unsigned char*>(Handle_Lookup(handle));
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(reinterpret_cast<TestEntry*>(grown)->payload[3], 1234);
  EXPECT_EQ(reinterpret_cast<HandleEntryHeader*>(grown)->listNode.data, grown);
  grown[99999] = 7;

  // The list still runs newest first through the moved node, both ways.
  std::vector<ObjectHandle> forward;
  for (const HandleListNode* node = Record().listHead.next; node != &Record().listTail; node = node->next) {
    forward.push_back(node->value);
    EXPECT_EQ(node->next->previous, node);
  }
  EXPECT_EQ(forward, (std::vector<ObjectHandle>{newer, handle, older}));

  // Shrinking to the header and growing back to the size the entry was made
  // with really grows the block again.
  ASSERT_EQ(Handle_ResizeEntry(handle, sizeof(HandleEntryHeader)), 0);
  ASSERT_EQ(Handle_ResizeEntry(handle, sizeof(TestEntry)), 0);
  auto* entry = reinterpret_cast<TestEntry*>(Handle_Lookup(handle));
  EXPECT_EQ(entry->header.entrySize, static_cast<int>(sizeof(TestEntry)));
  entry->payload[3] = 99;
  EXPECT_EQ(Handle_ResizeEntry(handle, sizeof(HandleEntryHeader) - 4), -1);
}

void CountCompletion(ObjectHandle handle, void* argument) {
  g_callbacks.deleted.push_back(handle);
  ++*static_cast<int*>(argument);
}

TEST_F(HandleTest, TheLastEndedJobDeletesOrCompletesTheHandle) {
  g_callbacks = {};
  Register(8);
  const ObjectHandle completing = Handle_Create(kType, 1, -1);
  HandleEntryHeader* entry = Handle_Lookup(completing);
  EXPECT_EQ(entry->asyncCount, 1);
  EXPECT_EQ(entry->asyncJobNumber, -1);
  int completions = 0;
  entry->completionCallback = CountCompletion;
  entry->completionArgument = &completions;
  // The count goes from 1 to 2 here, so the first end brings it to 1 without completing and the
  // second brings it to 0 and calls CountCompletion.
  ASSERT_EQ(Handle_BeginAsync(completing, 9), 0);
  EXPECT_EQ(entry->asyncJobNumber, 9);
  EXPECT_EQ(Handle_IsAsyncPending(completing), 1);
  EXPECT_EQ(Handle_EndAsync(completing), 0);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(Handle_EndAsync(completing), 0);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(Handle_IsAsyncPending(completing), 0);
  EXPECT_EQ(Handle_EndAsync(completing), -1);  // nothing pending: no count below 0
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(Handle_WaitAsync(completing), 0);

  const ObjectHandle deleting = Handle_Create(kType, 1, -1);
  std::int32_t notify = 0;
  Handle_SetDeleteNotify(deleting, &notify);
  // With this set, the end of the last job deletes the handle, and the delete notify is written as
  // for a plain delete.
  Handle_Lookup(deleting)->deleteWhenAsyncDone = 1;
  EXPECT_EQ(Handle_EndAsync(deleting), 0);
  EXPECT_EQ(Handle_Lookup(deleting), nullptr);
  EXPECT_EQ(notify, -1);
  EXPECT_EQ(Handle_BeginAsync(deleting, 1), -1);
  EXPECT_EQ(Handle_WaitAsync(deleting), -1);
}

}  // namespace
