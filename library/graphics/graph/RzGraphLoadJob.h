#pragma once
// Graph loads run by a loader job. The request travels by value with the
// absolute file name and the base-image records; file images in memory and
// base-image pixels are shared, so the caller keeps them unchanged until
// the job has run.

#include "library/core/threads/RzASyncLoad.h"
#include "library/graphics/graph/RzGraphLoadRequest.h"

namespace RuZiv {

// Queues the load of request->handle, recorded on the handle. 0 or -1
// (nothing queued).
int Graphics_Graph_QueueLoad(const GraphLoadRequest* request);
void Graphics_Graph_LoadFileJob(AsyncJob* job);
// Queues the divided load of request->divHandles and request->firstHandle,
// recorded on every one of them. The job keeps its own copy of the handle
// array: the caller's may be gone when it runs. 0 or -1.
int Graphics_Graph_QueueLoadDivided(const GraphLoadRequest* request);
void Graphics_Graph_LoadDividedJob(AsyncJob* job);

}  // namespace RuZiv
