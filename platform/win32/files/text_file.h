#pragma once
// The C run time's text-mode files. Several files the system writes must be
// byte-identical to the ones written on Windows, where a stream opened
// without "b" turns "\n" into "\r\n" on writing and "\r\n" back into "\n"
// on reading. Streams opened with "b" pass bytes through unchanged.

#include <cstdio>

namespace win32 {

// fopen with a Windows path (see path.h) and the run time's modes "r", "w",
// "a", with "+" and "b"/"t". Returns null on failure, with errno set.
// The stream is closed with the ordinary fclose.
std::FILE* fopen(const char* windowsPath, const char* mode);

}  // namespace win32
