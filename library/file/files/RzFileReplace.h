#pragma once
// Files written anew for the image savers and the sound writer replace the
// user's file only once they are complete: the bytes go to a new file beside
// the target (same folder, so the move is one step), which is moved over the
// target when it is closed after every write succeeded, and removed
// otherwise. Until then the old file stays as it was.

#include "platform/win32/types.h"

namespace RuZiv {

// A new file beside `path`, open for writing, that will replace it; null on
// failure. The target's full path is fixed now, so a later change of the
// current directory does not change which file is replaced.
win32::HANDLE FileReplace_Begin(const char16_t* path);
// Remembers that a write to the file failed: closing it then keeps the old file.
void FileReplace_MarkFailed(win32::HANDLE file);
// Closes the file; for one from FileReplace_Begin, moves it over its target
// (or removes it after a failed write). 0, or -1 after writing the reason to
// the log.
int FileReplace_Finish(win32::HANDLE file);

}  // namespace RuZiv
