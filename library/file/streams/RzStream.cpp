/*
 * Binds the file-access functions and the memory-stream functions to the same six-operation
 * interface, keeping constant originals beside the writable instances that callers get pointers
 * to.
 */
#include "library/file/streams/RzStream.h"

#include "library/file/streams/RzFileAccess.h"
#include "library/file/streams/RzMemoryStream.h"

namespace RuZiv {
namespace {

// Listed in the order of StreamFuncs, with close last; eof, idle check and close share a
// signature, so a mix-up would compile.
constexpr StreamFuncs kFileStreamFuncs = {FileAccess_Tell, FileAccess_Seek,      FileAccess_Read,
                                          FileAccess_Eof,  FileAccess_IdleCheck, FileAccess_Close};
constexpr StreamFuncs kMemoryStreamFuncs = {MemoryStream_Tell, MemoryStream_Seek,      MemoryStream_Read,
                                            MemoryStream_Eof,  MemoryStream_IdleCheck, MemoryStream_Close};

}  // namespace

StreamFuncs g_FileStreamFuncs = kFileStreamFuncs;
StreamFuncs g_MemoryStreamFuncs = kMemoryStreamFuncs;

void Stream_FillFuncs() {
  g_FileStreamFuncs = kFileStreamFuncs;
  g_MemoryStreamFuncs = kMemoryStreamFuncs;
}

StreamFuncs* Stream_GetFileFuncs() { return &g_FileStreamFuncs; }
StreamFuncs* Stream_GetMemoryFuncs() { return &g_MemoryStreamFuncs; }

}  // namespace RuZiv
