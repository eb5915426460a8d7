#pragma once
// Movies, as far as the layer's life cycle, activation and the graph
// draws call them. For now every call only records itself (RzCallTrace);
// the movie subsystem fills them in.

#include "library/core/handles/RzHandle.h"

namespace RuZiv {

int Movie_InitializeSystem();
int Movie_TerminateSystem();
int Movie_SuspendAll();
int Movie_ResumeAll();
// Brings the movie's current frame into its graph before the graph is
// drawn.
int Movie_UpdateFrame(ObjectHandle movie, int flag);

}  // namespace RuZiv
