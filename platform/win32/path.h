#pragma once
// Windows paths onto the Linux file system.
//
// Game data names its files as Windows paths in CP932 ("BasicData\Game.dat").
// They are mapped here, once, to on-disk paths in UTF-8: "\" and "/" both
// separate, a leading "X:" drive is dropped, "." and ".." are folded as
// Windows folds them (by text, before the disk is asked), and each component
// is looked up against the directory that holds it with ASCII letters
// compared without case and every other byte exactly. Nothing is cached, so a
// file renamed or created a moment ago is found at once.

#include <optional>
#include <string>
#include <string_view>

namespace win32 {

// The on-disk path for a Windows path. Components that do not exist (a file
// about to be created) keep the spelling given. Empty when the path is not
// valid CP932, is empty, or holds a character Windows refuses in paths (a
// control character or one of * ? " < > |); the last error is then
// ERROR_INVALID_NAME.
std::optional<std::string> ResolvePath(std::string_view windowsPath);

// The Windows form of an on-disk path, for functions that hand paths back
// (current directory, module name, temp folder): CP932 with "\" separators
// and no drive letter. Empty when a component has no CP932 spelling.
std::optional<std::string> ToWindowsPath(std::string_view diskPath);

// Whether a name matches a Windows wildcard pattern ("*" any run, "?" any one
// character), with ASCII letters compared without case. Both are CP932: a
// double-byte character counts as one character for "?".
// A final ".*" also matches a name without an extension, so "*.*" matches
// every name, as on Windows.
bool MatchesWildcard(std::string_view pattern, std::string_view name);

// Whether a byte starts a CP932 double-byte character; the byte after it is
// its second half, which may look like "\" (0x5C) but never separates.
inline bool IsCp932LeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

}  // namespace win32
