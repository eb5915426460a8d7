/*
 * Makes and ends the shared JSON values and the identifier table in memory from the layer's
 * allocator. Start fills g_Live2DFramework, from which the JSON classes take their error value and
 * key list, and End empties it again. The table is separate: whoever creates it hands it to
 * Live2DIdTable_Delete.
 */
#include "library/model/live2d/RzLive2DFramework.h"

#include "library/core/memory/RzMemory.h"
#include "library/model/live2d/RzLive2DJson.h"
#include "library/model/live2d/RzLive2DString.h"

namespace RuZiv {

Live2DFrameworkShared g_Live2DFramework{};

void* Live2DFramework_Alloc(std::size_t size) { return Memory_Alloc(size, kLive2DFrameworkTag, 59); }

void Live2DFramework_Free(void* block) {
  if (block != nullptr) Memory_Free(block);
}

// Overwrites the pointers without ending what they held, so a second start needs a
// Live2DFramework_End before it.
void Live2DFramework_Start() {
  g_Live2DFramework.trueValue = Live2DFramework_New<D_JsonBoolean>(true);
  g_Live2DFramework.falseValue = Live2DFramework_New<D_JsonBoolean>(false);
  g_Live2DFramework.errorValue = Live2DFramework_New<D_JsonError>("ERROR", true);
  g_Live2DFramework.nullValue = Live2DFramework_New<D_JsonNullValue>();
  g_Live2DFramework.emptyKeys = Live2DFramework_New<Live2DStringList>();
}

namespace {

template <typename Object>
void End(Object*& shared) {
  Live2DFramework_DeleteObject(shared);
  shared = nullptr;
}

}  // namespace

void Live2DFramework_End() {
  End(g_Live2DFramework.trueValue);
  End(g_Live2DFramework.falseValue);
  End(g_Live2DFramework.errorValue);
  End(g_Live2DFramework.nullValue);
  End(g_Live2DFramework.emptyKeys);
}

Live2DIdTable* Live2DIdTable_Create() {
  auto* table = static_cast<Live2DIdTable*>(Live2DFramework_Alloc(sizeof(Live2DIdTable)));
  if (table == nullptr) return nullptr;
  // No constructor runs on this memory, so the lock, the slots and the count are set by hand.
  SysLock_Init(&table->lock);
  for (Live2DString*& slot : table->slots) slot = nullptr;
  table->count = 0;
  return table;
}

void Live2DIdTable_Delete(Live2DIdTable* table) {
  if (table == nullptr) return;
  SysLock_Delete(&table->lock);
  // Visits only the slots below count; a string stored past it would not be ended.
  for (int i = 0; i < table->count; ++i) Live2DFramework_DeleteObject(table->slots[i]);
  table->count = 0;
  Live2DFramework_Free(table);
}

}  // namespace RuZiv
