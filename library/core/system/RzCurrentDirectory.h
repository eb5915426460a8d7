#pragma once
// The process's current directory as text of the layer's wide code page.

namespace RuZiv {

// Writes the current directory into dst (size in bytes), cut to fit and
// terminated; returns dst.
char16_t* CurrentDirectory_Get(char16_t* dst, int size);
// 0 on success, -1 on failure.
int CurrentDirectory_Set(const char16_t* path);

}  // namespace RuZiv
