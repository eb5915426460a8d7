#pragma once
// Path routines of the file system: full paths against the current
// directory, the file-name part of a path and a name's extension. Both "\"
// and "/" separate on input; full paths are written with "\". Every output
// is cut to its buffer (sizes in bytes) and terminated.

#include <string>

namespace RuZiv {

// The full path of a path against the file-access table's current
// directory, as Path_MakeFull writes it but not cut to a buffer.
std::u16string Path_FullOf(const char16_t* path);
// `current` null: the current directory of the file-access table; a path
// from the root without a drive then stays without one, as the platform
// opens it from its root whatever drive the current directory is shown on.
// A null path gives the current directory. 0.
int Path_MakeFull(const char16_t* path, char16_t* out, int size, const char16_t* current);
// The same on text of the narrow code page (double-byte characters kept whole).
int Path_MakeFullNarrow(const char* path, char* out, int size, const char* current);
// The part after the last "\", "/" or ":" and the part before it (without
// that character). Either output may be null. 0.
int Path_GetFileName(const char16_t* path, char16_t* name, int nameSize, char16_t* dir, int dirSize);
// Base and extension of the file name, split at its last ".". Either output
// may be null. 0.
int Path_SplitExtension(const char16_t* path, char16_t* base, int baseSize, char16_t* ext, int extSize);

}  // namespace RuZiv
