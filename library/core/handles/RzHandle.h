#pragma once
// Handles: every object a caller of the layer can hold is named by one
// signed 32-bit ObjectHandle. Each of the 32 handle types has a record with
// its own slot array of entries, a list of the live entries, a lock, a
// limit and callbacks; the owning subsystem registers the type at its start
// and unregisters it at its end.
//
// Handle bits: 31 set = no object; 26-30 the type; 18-25 the check number
// of the entry (0..254, 255 is never issued); 0-17 the slot index. A handle
// is valid while its type is registered, its type bits match, its index is
// below the type's maximum, the slot holds an entry and the entry's check
// number matches. Owners may make that test inline against the record's
// initialized, slots, typeBits and maximum fields; those keep their meaning.

#include <cstdint>

#include "library/core/handles/RzHandleList.h"
#include "library/core/threads/RzThread.h"

namespace RuZiv {

using ObjectHandle = std::int32_t;

inline constexpr int kHandleTypeCount = 32;
inline constexpr int kHandleTypeShift = 26;
inline constexpr int kHandleCheckShift = 18;
inline constexpr std::int32_t kHandleTypeMask = 0x1F << kHandleTypeShift;
inline constexpr std::int32_t kHandleCheckMask = 0xFF << kHandleCheckShift;
inline constexpr std::int32_t kHandleIndexMask = (1 << kHandleCheckShift) - 1;
inline constexpr std::int32_t kHandleMaximumLimit = 1 << kHandleCheckShift;
// Check numbers run 1, 2, ... 254, 0, 1, ...
inline constexpr std::int32_t kHandleCheckNumberWrap = 255;

// The handle types. 9 and 11 use the bit layout with tables of their own
// owners and are never registered here; nothing registers 10 (network) in
// the running system.
enum HandleTypeNumber : int {
  kHandleType_Graph = 1,
  kHandleType_SoftImage = 2,
  kHandleType_Sound = 3,
  kHandleType_SoftSound = 4,
  kHandleType_Music = 5,
  kHandleType_Movie = 6,
  kHandleType_Mask = 7,
  kHandleType_Font = 8,
  kHandleType_InputString = 9,
  kHandleType_Network = 10,
  kHandleType_GraphicsInternal = 11,
  kHandleType_Shader = 12,
  kHandleType_ModelBase = 13,
  kHandleType_Model = 14,
  kHandleType_VertexBuffer = 15,
  kHandleType_IndexBuffer = 16,
  kHandleType_File = 17,
  kHandleType_ShadowMap = 18,
  kHandleType_ShaderConstantBuffer = 19,
  kHandleType_Live2DModel = 20,
};

// The name and maximum each owner registers its type with.
struct HandleTypeInfo {
  int type;
  const char16_t* name;
  std::int32_t maximum;
};
inline constexpr HandleTypeInfo kHandleTypeInfos[] = {
    {kHandleType_Graph, u"Graph", 262144},
    {kHandleType_SoftImage, u"SoftImage", 8192},
    {kHandleType_Sound, u"Sound", 32768},
    {kHandleType_SoftSound, u"SoftSound", 8192},
    {kHandleType_Music, u"Music", 256},
    {kHandleType_Movie, u"Movie", 100},
    {kHandleType_Mask, u"Mask", 32768},
    {kHandleType_Font, u"Font", 40},
    {kHandleType_Shader, u"Shader", 4096},
    {kHandleType_ModelBase, u"ModelBase", 32768},
    {kHandleType_Model, u"Model", 32768},
    {kHandleType_VertexBuffer, u"VertexBuffer", 16384},
    {kHandleType_IndexBuffer, u"IndexBuffer", 16384},
    {kHandleType_File, u"File", 32768},
    {kHandleType_ShadowMap, u"ShadowMap", 8192},
    {kHandleType_ShaderConstantBuffer, u"ShaderConstantBuffer", 32768},
    {kHandleType_Live2DModel, u"Live2DModel", 32768},
};

struct HandleEntryHeader;
struct AsyncJob;

// Called with every new entry; the result is ignored.
using HandleCreateCallback = int (*)(HandleEntryHeader* entry);
// Called before an entry is freed; a result of exactly 1 keeps it alive.
using HandleDeleteCallback = int (*)(HandleEntryHeader* entry);
// Called when the last pending asynchronous job of a handle ends.
using HandleCompletionCallback = void (*)(ObjectHandle handle, void* argument);
// For HandleType_DeleteAll: non-zero keeps the entry.
using HandleKeepFilter = int (*)(HandleEntryHeader* entry);

// The first fields of every entry; the owner's fields follow in the same
// allocation (entry size = header + the owner's part).
struct HandleEntryHeader {
  std::int32_t checkNumber;
  ObjectHandle handle;
  std::int32_t entrySize;
  // Set to -1 when the handle is deleted; null: none.
  std::int32_t* deleteNotify;
  // Asynchronous jobs pending on the handle.
  std::int32_t asyncCount;
  // Left to the owner: its jobs store the outcome of their load here.
  std::int32_t asyncResult;
  // The pending job's index in the loader's job table; -1 = not known.
  std::int32_t asyncJobNumber;
  // Delete the handle when its last pending job ends.
  std::int32_t deleteWhenAsyncDone;
  HandleCompletionCallback completionCallback;
  void* completionArgument;
  // In the type's live-entry list: value = the handle, data = the entry.
  HandleListNode listNode;
};

struct HandleTypeRecord {
  std::int32_t initialized;
  // `maximum` entry pointers; null = a free index.
  HandleEntryHeader** slots;
  // The live entries, newest first, between two sentinels.
  HandleListNode listHead;
  HandleListNode listTail;
  std::int32_t typeBits;
  std::int32_t entrySize;
  std::int32_t maximum;
  std::int32_t count;
  // Both 0 while the type is empty.
  std::int32_t lowestIndex;
  std::int32_t highestIndex;
  // The last check number issued; survives unregistration, so that handles
  // issued before it do not come back to life after a new registration.
  std::int32_t nextCheckNumber;
  SysLock lock;
  HandleCreateCallback createCallback;
  HandleDeleteCallback deleteCallback;
  // As given at registration, in the wide code page.
  const void* name;
  // The name in UTF-16 for messages (at most 63 units).
  char16_t nameUtf16[64];
};

extern HandleTypeRecord g_HandleTypeTable[kHandleTypeCount];

// -1 when the type is out of range or already registered, the entry size
// cannot hold the header, the maximum is not 1..262144, or the slot array
// cannot be allocated.
int HandleType_Register(int type, int entrySize, int maximum, HandleCreateCallback createCallback,
                        HandleDeleteCallback deleteCallback, const void* name);
// Deletes every handle, frees the slots and the lock. -1 when not registered.
int HandleType_Unregister(int type);
// Deletes every handle of the type that the filter does not keep (all
// without a filter). -1 when not registered.
int HandleType_DeleteAll(int type, HandleKeepFilter keepFilter);

// A new handle with a zero-filled entry, or -1 (logged when the type is
// full or memory is short). `requested` -1 takes any index and the next
// check number; another value takes that value's index when it is free
// and always its check number.
//
// `async` starts the entry with one pending job (job number -1), for a
// creator that is itself the pending work and ends it with Handle_EndAsync.
// A creator that queues a background job creates without it and counts the
// job with Handle_BeginAsync.
ObjectHandle Handle_Create(int type, int async, ObjectHandle requested);
// Waits for or cancels the handle's pending job (a job that deletes its own
// handle does not wait for itself), runs the delete callback and frees the
// entry. 0 (also when the callback keeps the entry), -1 for an invalid
// handle.
int Handle_Delete(ObjectHandle handle);
// The same for a handle of any type; -1 and other invalid values delete
// nothing.
int Handle_DeleteAnyType(ObjectHandle handle);
// The entry, or null for an invalid handle. Takes no lock.
HandleEntryHeader* Handle_Lookup(ObjectHandle handle);
// Reallocates the entry, keeping its contents and list links; the entry may
// move, so look the handle up again afterwards. -1 for an invalid handle, a
// size that cannot hold the header, or no memory (the entry stays).
int Handle_ResizeEntry(ObjectHandle handle, int newSize);
// Takes no lock.
int Handle_SetDeleteNotify(ObjectHandle handle, std::int32_t* notify);

// One more pending job on the handle, remembering its job number.
int Handle_BeginAsync(ObjectHandle handle, int jobNumber);
// One pending job less; at zero the handle is deleted when its
// delete-when-done flag is set, else its completion callback runs.
int Handle_EndAsync(ObjectHandle handle);
// For a job, or a call that counted itself as the handle's pending work
// (when `counted`: it made the handle with `async`, or began a count on
// it): ends that count, and deletes the handle when `deleteIt` in the same
// hold of the type's lock (at once, or when the handle's other jobs end).
// No thread finds the handle done and still there, and the caller has
// nothing more to do with the handle, whose type may end as soon as the
// count does. Without a count it only deletes the handle when asked.
int Handle_EndCallCount(ObjectHandle handle, int counted, bool deleteIt);
// Queues a filled background job that works on the handle, counted as the
// handle's pending job with its job number. 0, or -1 when it cannot be
// queued (the job is freed and the count undone).
int Handle_QueueAsyncJob(ObjectHandle handle, AsyncJob* job);
// 1 while jobs are pending, 0 when none, -1 for an invalid handle.
int Handle_IsAsyncPending(ObjectHandle handle);
// Waits, serving the main thread's requests, until no job is pending (or
// only the job of the calling thread).
int Handle_WaitAsync(ObjectHandle handle);

}  // namespace RuZiv
