#pragma once
// Movies, as far as the layer's life cycle, its activation, the graph
// loading and the graph draws call them. For now every call only records
// itself (RzCallTrace) and no movie opens; the movie subsystem fills them in.

#include <cstdint>

#include "library/core/handles/RzHandle.h"

namespace RuZiv {

// What the graph side reads of a movie when it makes the movie's graph.
// The movie subsystem completes the record.
struct MovieHandleData {
  // 1 when the layer's own Theora decoder plays it.
  std::int32_t theora;
  // 1 when each frame carries its alpha in its right half.
  std::int32_t alphaInRightHalf;
  // 1 when the Windows decoders hand out frames with an alpha channel.
  std::int32_t framesHaveAlpha;
};

// Called with the movie's record and the registered value for each new
// frame.
using MovieFrameCallback = void (*)(MovieHandleData* movie, std::intptr_t value);

int Movie_InitializeSystem();
int Movie_TerminateSystem();
int Movie_SuspendAll();
int Movie_ResumeAll();
// Brings the movie's current frame into its graph before the graph is
// drawn.
int Movie_UpdateFrame(ObjectHandle movie, int flag);

// Opens a movie shown in `graph` from a file name or a file image in
// memory; its frame size goes to *width and *height. A movie handle, or
// negative (always, until movies are built).
int Movie_Open(int graph, const std::int32_t* openParams, const char16_t* fileName, const void* fileImage,
               int fileImageSize, int* width, int* height, int option, int reserved, int noWait);
// The movie's record, or null.
MovieHandleData* Movie_GetHandleRecord(int movie);
int Movie_SetFrameCallback(int movie, MovieFrameCallback callback, std::intptr_t value);

}  // namespace RuZiv
