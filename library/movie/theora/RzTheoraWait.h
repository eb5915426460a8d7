#pragma once
// The hand-over between a Theora movie's decode thread and its callers:
// each side changes the fields the decoder's lock guards and signals
// decoder->Changed; the other side sleeps on it until what it waits for
// holds. Nobody polls. A change is made under the lock, so a waiter that
// looked before it is already asleep when the signal comes, even one sent
// after the lock was left.

#include "library/movie/theora/RzTheoraDecoder.h"

namespace RuZiv {

// decoder->Lock as the condition sees it: released while it sleeps and
// entered again before it returns.
struct TheoraLockRef {
  TheoraDecoder* decoder;
  void lock() { SysLock_Enter(&decoder->Lock, __FILE__, __LINE__); }
  void unlock() { SysLock_Leave(&decoder->Lock); }
};

// With the lock held (entered once): sleeps until `done()` holds, looking
// again each time the other side signals.
template <typename Done>
void Theora_WaitUntil(TheoraDecoder* decoder, Done done) {
  TheoraLockRef lock{decoder};
  decoder->Changed.wait(lock, done);
}

// With the lock held: sleeps until the other side next signals, whatever
// it changed (or, rarely, for no reason; the caller looks again).
inline void Theora_WaitForNews(TheoraDecoder* decoder) {
  TheoraLockRef lock{decoder};
  decoder->Changed.wait(lock);
}

// With the lock held, after changing what it guards, when the caller goes
// on to wait itself.
inline void Theora_Signal(TheoraDecoder* decoder) { decoder->Changed.notify_all(); }

// Leaves the lock, then signals the change made under it. Waking the other
// side after the lock is free spares it finding the lock still held and
// sleeping once more on that.
inline void Theora_LeaveAndSignal(TheoraDecoder* decoder) {
  SysLock_Leave(&decoder->Lock);
  decoder->Changed.notify_all();
}

}  // namespace RuZiv
