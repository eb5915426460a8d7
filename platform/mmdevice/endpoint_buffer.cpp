/*
 * Passes audio frames from a client that fills the buffer to an output that drains it. The client
 * writes into the flat staging area it gets from Reserve, Commit copies that into the ring behind
 * the queued frames, and Take copies the oldest frames out. Configure sizes both areas and empties
 * the queue; one mutex guards all of the state.
 */
#include <algorithm>
#include <cstring>

#include "platform/mmdevice/endpoint.h"

namespace mmdevice {

void EndpointBuffer::Configure(UINT32 blockAlign, UINT32 frames) {
  std::lock_guard lock(mutex_);
  blockAlign_ = blockAlign;
  frames_ = frames;
  // Widened before the multiplication, so that the byte count is not cut to 32 bits.
  ring_.assign(static_cast<std::size_t>(blockAlign) * frames, 0);
  staging_.assign(ring_.size(), 0);
  readFrame_ = 0;
  queued_ = 0;
  reserved_ = 0;
  reserving_ = false;
  played_ = 0;
}

UINT32 EndpointBuffer::Padding() {
  std::lock_guard lock(mutex_);
  return queued_;
}

BYTE* EndpointBuffer::Reserve(UINT32 frames) {
  std::lock_guard lock(mutex_);
  // One reservation at a time. With 480 frames of room and 400 queued, 80 are granted and 81
  // refused.
  if (reserving_ || frames > frames_ - queued_) return nullptr;
  reserving_ = true;
  reserved_ = frames;
  return staging_.data();
}

bool EndpointBuffer::Commit(UINT32 frames, bool silent) {
  std::lock_guard lock(mutex_);
  // Fewer frames than reserved may be committed; a larger count fails and leaves the reservation
  // open.
  if (!reserving_ || frames > reserved_) return false;
  reserving_ = false;
  // The reservation was checked against the free room, which only grows
  // meanwhile, so the frames fit.
  UINT32 writeFrame = (readFrame_ + queued_) % frames_;
  // Copies in runs that stop at the ring's end: with 480 frames and a start at 440, 100 frames go
  // as 40 at 440 and 60 at 0.
  for (UINT32 done = 0; done < frames;) {
    const UINT32 run = std::min(frames - done, frames_ - writeFrame);
    BYTE* to = ring_.data() + static_cast<std::size_t>(writeFrame) * blockAlign_;
    const std::size_t bytes = static_cast<std::size_t>(run) * blockAlign_;
    if (silent) {
      std::memset(to, 0, bytes);
    } else {
      std::memcpy(to, staging_.data() + static_cast<std::size_t>(done) * blockAlign_, bytes);
    }
    done += run;
    writeFrame = (writeFrame + run) % frames_;
  }
  queued_ += frames;
  return true;
}

UINT32 EndpointBuffer::Take(BYTE* out, UINT32 frames) {
  std::lock_guard lock(mutex_);
  const UINT32 taken = std::min(frames, queued_);
  for (UINT32 done = 0; done < taken;) {
    const UINT32 run = std::min(taken - done, frames_ - readFrame_);
    std::memcpy(out + static_cast<std::size_t>(done) * blockAlign_,
                ring_.data() + static_cast<std::size_t>(readFrame_) * blockAlign_,
                static_cast<std::size_t>(run) * blockAlign_);
    done += run;
    readFrame_ = (readFrame_ + run) % frames_;
  }
  // The shortfall becomes silence, but only real frames count as taken and played.
  std::memset(out + static_cast<std::size_t>(taken) * blockAlign_, 0,
              static_cast<std::size_t>(frames - taken) * blockAlign_);
  queued_ -= taken;
  played_ += taken;
  return taken;
}

UINT64 EndpointBuffer::PlayedFrames() {
  std::lock_guard lock(mutex_);
  return played_;
}

void EndpointBuffer::Invalidate() {
  std::lock_guard lock(mutex_);
  invalidated_ = true;
}

bool EndpointBuffer::Invalidated() {
  std::lock_guard lock(mutex_);
  return invalidated_;
}

}  // namespace mmdevice
