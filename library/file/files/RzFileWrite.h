#pragma once
// Writing files on disk, for the image savers, the sound writer and the
// movie player: create anew, write, move the write position, close, and
// a fresh temporary file.

#include <cstdint>

#include "platform/win32/types.h"

namespace RuZiv {

// Deletes the file; a missing file is no error. 0.
int File_DeleteForWrite(const char16_t* path);
// A file written anew, for writing; null on failure. It replaces the file
// at `path` when File_CloseWritten closes it after every write succeeded
// (see RzFileReplace.h); until then the old file stays as it was.
win32::HANDLE File_CreateForWrite(const char16_t* path);
// Writes `size` bytes; the count written through `written` when given. 0,
// or -1 (logged) when not all of them could be written (a full disk).
int File_Write(win32::HANDLE file, const void* data, std::uint32_t size, std::uint32_t* written);
// origin 1 from the current position, 2 from the end, else from the start;
// only the low 32 bits of the offset count. 0.
int File_SeekWritten(win32::HANDLE file, std::int32_t offset, std::int32_t offsetHigh, int origin);
// Closes the file and, for one from File_CreateForWrite, puts it in place
// of the old one. 0, or -1 (logged) when the close fails or, after a failed
// write, the old file was kept.
int File_CloseWritten(win32::HANDLE file);
// A new file in the temporary folder, named with the prefix "tmp" and, when
// given, the extension (without the dot), open for writing; its full path
// goes to pathOut (size in bytes). The file is made new (never one that
// exists) and private to the user. Null on failure.
win32::HANDLE FileWin_WriteTempFile(char16_t* pathOut, int size, const char16_t* extension);

}  // namespace RuZiv
