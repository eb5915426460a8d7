/*
 * Two kinds of doubly linked list run on one set of link templates; the public functions add only
 * the handle kind's value field and a constant result of 0. Nothing is allocated or freed here, so
 * nodes and their data stay with the caller.
 */
#include "library/core/handles/RzHandleList.h"

namespace RuZiv {
namespace {

// Both node kinds link the same way.
template <typename Node>
void LinkPair(Node* head, Node* tail) {
  head->data = nullptr;
  head->previous = nullptr;
  head->next = tail;
  tail->data = nullptr;
  tail->previous = head;
  tail->next = nullptr;
}

template <typename Node>
void LinkAfter(Node* after, Node* node, void* data) {
  node->data = data;
  node->previous = after;
  node->next = after->next;
  // Has to come before after->next changes: putting A between H and T first sets T.previous to A,
  // then H.next to A.
  if (after->next != nullptr) after->next->previous = node;
  after->next = node;
}

template <typename Node>
void Unlink(Node* node) {
  if (node->previous != nullptr) node->previous->next = node->next;
  if (node->next != nullptr) node->next->previous = node->previous;
  // With both links null, removing the node a second time changes nothing.
  node->previous = nullptr;
  node->next = nullptr;
}

}  // namespace

int HandleList_InitPair(HandleListNode* head, HandleListNode* tail) {
  LinkPair(head, tail);
  head->value = -1;
  tail->value = -1;
  return 0;
}

int HandleList_InsertAfter(HandleListNode* after, HandleListNode* node, std::int32_t value, void* data) {
  node->value = value;
  LinkAfter(after, node, data);
  return 0;
}

int HandleList_Remove(HandleListNode* node) {
  Unlink(node);
  return 0;
}

int PointerList_InitPair(PointerListNode* head, PointerListNode* tail) {
  LinkPair(head, tail);
  return 0;
}

int PointerList_InsertAfter(PointerListNode* after, PointerListNode* node, void* data) {
  LinkAfter(after, node, data);
  return 0;
}

int PointerList_Remove(PointerListNode* node) {
  Unlink(node);
  return 0;
}

}  // namespace RuZiv
