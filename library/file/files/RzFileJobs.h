#pragma once
// File opens and reads as jobs of the background loader.

#include <cstdint>

#include "library/core/threads/RzASyncLoad.h"
#include "library/core/handles/RzHandle.h"

namespace RuZiv {

// Fixes the path to a full one (so a later change of the current directory
// does not matter) and queues the open; the handle is pending until it has
// run and is deleted when the open fails. 0, or -1 when it cannot be queued.
int File_QueueOpen(ObjectHandle handle, const char16_t* path, int asyncRead);
// Queues a read into `buffer`, which must stay alive until the handle is no
// longer pending. 0, or -1 when it cannot be queued.
int File_QueueRead(ObjectHandle handle, void* buffer, std::int64_t size);

void File_OpenJob(AsyncJob* job);
void File_ReadJob(AsyncJob* job);

}  // namespace RuZiv
