#pragma once
// Intrusive doubly linked lists with a head and a tail sentinel. The nodes
// live inside the records they link; a handle list node also carries a
// value (the record's handle, -1 in a sentinel).

#include <cstdint>

namespace RuZiv {

struct HandleListNode {
  std::int32_t value;
  void* data;
  HandleListNode* previous;
  HandleListNode* next;
};

struct PointerListNode {
  void* data;
  PointerListNode* previous;
  PointerListNode* next;
};

// Links the two sentinels to each other (value -1, data null): an empty
// list. All of these return 0.
int HandleList_InitPair(HandleListNode* head, HandleListNode* tail);
// Sets the node's value and data and links it right after `after`.
int HandleList_InsertAfter(HandleListNode* after, HandleListNode* node, std::int32_t value, void* data);
// Unlinks the node from its neighbours.
int HandleList_Remove(HandleListNode* node);

int PointerList_InitPair(PointerListNode* head, PointerListNode* tail);
int PointerList_InsertAfter(PointerListNode* after, PointerListNode* node, void* data);
int PointerList_Remove(PointerListNode* node);

}  // namespace RuZiv
