#pragma once
// Start and end of the file system, around the life of the main window.
//
// For now these only log; registering the File handle type and the stream
// tables come with the files-and-archives subsystem.

namespace RuZiv {

// Called by the window start before the window class is registered. 0.
int FileSystem_Start();
// Called by the window end after the loader threads have stopped. 0.
int FileSystem_End();

}  // namespace RuZiv
