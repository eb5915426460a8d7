#pragma once
// Empty graphs made by a loader job.

#include "library/core/threads/RzASyncLoad.h"
#include "library/graphics/graph/RzGraphRecord.h"

namespace RuZiv {

// The job body: creates the store without waiting, leaves 0 or -1 in the
// handle's load result, ends the handle's job and deletes the handle when
// creation failed.
void Graphics_Graph_CreateStoreJob(AsyncJob* job);
// Queues that job for the (empty) handle. 0, or -1 when no job could be
// queued.
int Graphics_Graph_QueueCreateStore(const GraphCreateParams* params, ObjectHandle handle, int width, int height,
                                    int ignoredFlag, int palette, int paletteBits);

}  // namespace RuZiv
