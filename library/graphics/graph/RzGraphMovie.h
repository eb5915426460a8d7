#pragma once
// Movies on graphs: a graph made from a movie file shows the movie's
// current frame. The game controls the movie through the graph handle
// alone. Every operation waits for the graph's pending load; an invalid
// graph gives -1, a graph that shows no movie 0 (nothing done), and an
// invalid movie inside a valid graph -1 where a value is asked for.

#include <cstdint>

#include "library/core/handles/RzHandle.h"
#include "library/movie/RzMovie.h"

namespace RuZiv {

struct GraphHandleData;

// Play type -1 keeps the previous one; with `resumeOnly` only a movie
// paused with keep starts again.
int Graphics_GraphMovie_Play(ObjectHandle graph, int playType, int resumeOnly);
int Graphics_GraphMovie_Pause(ObjectHandle graph, int keepResume);
int Graphics_GraphMovie_Seek(ObjectHandle graph, int milliseconds);
int Graphics_GraphMovie_SetSpeed(ObjectHandle graph, double rate);
// 1 while playing, 0 when not.
int Graphics_GraphMovie_GetState(ObjectHandle graph);
// The volume (0-10000) comes before the graph.
int Graphics_GraphMovie_SetVolume(int volume, ObjectHandle graph);
int Graphics_GraphMovie_GetTotalFrames(ObjectHandle graph);
int Graphics_GraphMovie_GetPosition(ObjectHandle graph);
// One frame's length in microseconds.
std::int64_t Graphics_GraphMovie_GetFrameTime(ObjectHandle graph);
// The movie's frame callback: copies a new frame (and always the first)
// into the graph. 0, or -1 when the copy fails.
int Graphics_GraphMovie_UpdateFrame(MovieHandleData* movie, std::intptr_t graph);
// Brings the frame of the movie a graph shows up to date before something
// reads the graph's pixels; nothing for a graph (or null) that shows none.
void Graphics_GraphMovie_BringUpToDate(const GraphHandleData* graph);

}  // namespace RuZiv
