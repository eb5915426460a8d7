/*
 * Each entry point here only records its own name through CallTrace_Record and returns that call's
 * result; Movie_UpdateFrame ignores both its arguments.
 */
#include "library/movie/RzMovie.h"

#include "library/core/system/RzCallTrace.h"

namespace RuZiv {

int Movie_InitializeSystem() { return CallTrace_Record("Movie_InitializeSystem"); }

int Movie_TerminateSystem() { return CallTrace_Record("Movie_TerminateSystem"); }

int Movie_SuspendAll() { return CallTrace_Record("Movie_SuspendAll"); }

int Movie_ResumeAll() { return CallTrace_Record("Movie_ResumeAll"); }

int Movie_UpdateFrame(ObjectHandle, int) { return CallTrace_Record("Movie_UpdateFrame"); }

}  // namespace RuZiv
