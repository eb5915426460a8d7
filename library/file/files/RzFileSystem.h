#pragma once
// Start and end of the file system, around the life of the main window:
// the File handle type and the stream tables.

namespace RuZiv {

// Registers the File handle type and fills the stream tables. 0; -1 when
// already started.
int FileSystem_Start();
// Deletes every File handle (closing its stream). 0; -1 when not started.
int FileSystem_End();
// Starts the file system when it has not started (first use of the API).
void FileSystem_EnsureStarted();
int FileSystem_IsStarted();

}  // namespace RuZiv
