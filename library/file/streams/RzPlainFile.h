#pragma once
// The plain-file set's open and close on a stream that the caller holds:
// the archive-aware set keeps the plain stream inside its own record of
// the file, which spares a block of the layer's heap per open.

#include "library/file/files/RzFileWin.h"

namespace RuZiv {

// `stream` zeroed. 0; -1 with nothing left open.
int PlainFile_OpenIn(PlainFileStream* stream, const char16_t* path, int useCache, int asyncRead);
// 0; -1 when the platform close fails.
int PlainFile_CloseIn(PlainFileStream* stream);

}  // namespace RuZiv
