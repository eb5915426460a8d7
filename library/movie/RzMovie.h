#pragma once
// Movies, as far as the layer's life cycle and activation call them. For
// now every call only records itself (RzCallTrace); the movie subsystem
// fills them in.

namespace RuZiv {

int Movie_InitializeSystem();
int Movie_TerminateSystem();
int Movie_SuspendAll();
int Movie_ResumeAll();

}  // namespace RuZiv
