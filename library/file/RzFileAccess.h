#pragma once
// The file-access table: the functions through which the layer reaches the
// file system, replaceable by the user's own.
//
// For now only what the log needs is here, with the layer's own functions
// behind it; the table, the user's replacement functions and the rest of
// the table's operations come with the files-and-archives subsystem.

namespace RuZiv {

// The current folder in the layer's wide code page, cut to fit `size`
// bytes and terminated.
void FileAccess_GetCurrentDirectory(char16_t* buffer, int size);

}  // namespace RuZiv
