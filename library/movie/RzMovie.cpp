#include "library/movie/RzMovie.h"

#include "library/core/system/RzCallTrace.h"

namespace RuZiv {

int Movie_InitializeSystem() { return CallTrace_Record("Movie_InitializeSystem"); }

int Movie_TerminateSystem() { return CallTrace_Record("Movie_TerminateSystem"); }

int Movie_SuspendAll() { return CallTrace_Record("Movie_SuspendAll"); }

int Movie_ResumeAll() { return CallTrace_Record("Movie_ResumeAll"); }

int Movie_UpdateFrame(ObjectHandle, int) { return CallTrace_Record("Movie_UpdateFrame"); }

int Movie_Open(int, const std::int32_t*, const char16_t*, const void*, int, int*, int*, int, int, int) {
  CallTrace_Record("Movie_Open");
  return -1;
}

MovieHandleData* Movie_GetHandleRecord(int) { return nullptr; }

int Movie_SetFrameCallback(int, MovieFrameCallback, std::intptr_t) { return CallTrace_Record("Movie_SetFrameCallback"); }

}  // namespace RuZiv
