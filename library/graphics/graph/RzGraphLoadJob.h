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

}  // namespace RuZiv
