#pragma once
// The Live2D part's small framework layer: its allocations go through the
// layer's allocator, its objects are made in place and ended through their
// virtual destructors, and it keeps a handful of shared values that live
// from the part's start-up to its end.

#include <cstddef>
#include <new>
#include <utility>

#include "library/core/threads/RzThread.h"

namespace RuZiv {

class Live2DString;
class Live2DStringList;
class D_JsonBoolean;
class D_JsonError;
class D_JsonNullValue;

// The source tag of the framework's allocations.
inline constexpr char kLive2DFrameworkTag[] = "ZuVedOZorIrod2ADezero4";

void* Live2DFramework_Alloc(std::size_t size);
// Null is ignored.
void Live2DFramework_Free(void* block);

// An object of the framework made in memory from Live2DFramework_Alloc;
// null when that memory cannot be had.
template <typename Object, typename... Arguments>
Object* Live2DFramework_New(Arguments&&... arguments) {
  void* memory = Live2DFramework_Alloc(sizeof(Object));
  if (memory == nullptr) return nullptr;
  return new (memory) Object(std::forward<Arguments>(arguments)...);
}

// Runs the object's virtual destructor and gives its memory back; null is
// ignored.
template <typename Object>
void Live2DFramework_DeleteObject(Object* object) {
  if (object == nullptr) return;
  object->~Object();
  Live2DFramework_Free(object);
}

// The shared values, null outside the framework's life (and each null when
// its allocation failed). Their users must not delete them.
struct Live2DFrameworkShared {
  D_JsonBoolean* trueValue;
  D_JsonBoolean* falseValue;
  D_JsonError* errorValue;
  D_JsonNullValue* nullValue;
  Live2DStringList* emptyKeys;
};
extern Live2DFrameworkShared g_Live2DFramework;

// Makes the five shared values in the order of the record; a failed one
// stays null and the rest are still made.
void Live2DFramework_Start();
// Ends them in the same order and nulls the pointers; a second end does
// nothing.
void Live2DFramework_End();

// The identifier table: 65,536 string slots (null when free), the count of
// used leading slots, and a lock for its users.
inline constexpr int kLive2DIdTableSlots = 65536;
struct Live2DIdTable {
  Live2DString* slots[kLive2DIdTableSlots];
  int count;
  SysLock lock;
};

// A new empty table, or null.
Live2DIdTable* Live2DIdTable_Create();
// Ends the strings of the used slots and the table; null is ignored.
void Live2DIdTable_Delete(Live2DIdTable* table);

}  // namespace RuZiv
