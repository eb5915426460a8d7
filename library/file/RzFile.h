#pragma once
// The layer's public file API: open a file by its 8-bit (Shift-JIS) name,
// ask a file's size by name, read bytes, close.
//
// For now files are loose files on disk, reached through the platform's file
// functions (which already resolve names without regard to case), and a File
// handle is a small positive number. The archive-aware lookup, the file-access
// table, background reading and File handles of the handle system take over
// these same entry points later.

#include <cstdint>

// Opens a file for reading. `asyncRead` asks for background reading of the
// stream; the game always passes 0 and it is not used yet. Returns a File
// handle, or 0 when the file cannot be opened (never a negative value).
std::int32_t File_Open(const char* fileName, std::int32_t asyncRead);

// Reads up to `size` bytes at the handle's position into `buffer`. Returns
// the number of bytes read (fewer at the end of the file, 0 there), or -1 for
// an invalid or closed handle.
std::int64_t File_Read(void* buffer, std::int64_t size, std::int32_t handle);

// The size in bytes of the file that File_Open would open under that name;
// -1 when it cannot be opened.
std::int64_t File_GetSizeByName(const char* fileName);

// Closes a File handle: 0, or -1 when the handle is not open. (In the
// finished layer this is the handle system's delete of a File handle.)
std::int32_t File_Close(std::int32_t handle);
