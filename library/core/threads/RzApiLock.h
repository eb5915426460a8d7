#pragma once
// The API-entry lock: serialises calls into the layer. It is recursive per
// thread, and threads that wait for it get it in the order they arrived.

namespace RuZiv {

void ApiLock_Enter();
void ApiLock_Leave();
// At the library end: closes the lock's events and deletes its guard; the
// next ApiLock_Enter creates them again.
void ApiLock_DeleteTable();
// Threads waiting for the lock now.
int ApiLock_GetWaiterCount();

}  // namespace RuZiv
