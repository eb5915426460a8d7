#pragma once
// Windows paths onto the Linux file system.
//
// Game data names its files as Windows paths in CP932 ("BasicData\Game.dat").
// They are mapped here, once, to on-disk paths in UTF-8: "\" and "/" both
// separate, a leading "X:" drive is dropped (unless it is a substitute drive,
// see WindowsFolderForm), "." and ".." are folded and trailing dots and
// spaces trimmed as Windows does (by text, before the disk is asked), and
// each component is looked up against the directory that holds it with ASCII
// letters compared without case and every other byte exactly; when its UTF-8
// spelling is not there, its raw CP932 bytes are looked for too (names that
// unpacking a Windows archive left in CP932). The folder listings that
// matching without case needs are kept only while a folder is provably
// unchanged (folder_cache.h), so a file renamed or created a moment ago is
// found at once.

#include <cstddef>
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

// ResolvePath's answer when an entry answers to the path on disk; empty when
// none does (or the path is not valid). Asks the disk no more than
// ResolvePath, where asking whether the resolved path exists would ask again.
// Made for probes of names that are mostly not there: the listing of the
// folder above (kept, or read for the answer anyway) is looked at before
// the exact spelling's status.
std::optional<std::string> ResolveExistingPath(std::string_view windowsPath);

// The on-disk path spelt as given: ResolvePath's rules of text applied, the
// disk not asked. Whenever that path exists it is what ResolvePath gives
// (the exact spelling wins), so a caller may try it first.
std::optional<std::string> SpeltPath(std::string_view windowsPath);
// SpeltPath written into the caller's buffer of `size` bytes, terminated,
// for a path whose spelling needs no taking apart (the usual path): false
// for any other, or when the buffer is too small, and SpeltPath answers.
bool PlainSpeltPathIn(std::string_view windowsPath, char* out, std::size_t size);

// The Windows form of an on-disk path: CP932 with "\" separators and no
// drive letter. Empty when a component has no CP932 spelling.
std::optional<std::string> ToWindowsPath(std::string_view diskPath);

// The Windows form of one on-disk name (a folder entry): ToWindowsPath's,
// or, for a name that is not UTF-8 but valid CP932 (left so by unpacking a
// Windows archive), its bytes as they are. Empty when neither works.
std::optional<std::string> WindowsNameOf(std::string_view diskName);

// The longest folder path that is handed back as it is, as on Windows,
// where the current directory is at most MAX_PATH - 2 characters.
inline constexpr std::size_t kLongestFolderForm = 258;

// The Windows form of an absolute on-disk folder, for the functions that
// hand folders back (current directory, temp folder, the program's folder):
// its ToWindowsPath form when it has one of at most kLongestFolderForm
// bytes. Otherwise (a name with characters CP932 lacks, a longer path) a
// substitute drive: a letter from Z: downwards that ResolvePath maps to the
// folder for the rest of the process, so the form is "Z:\" or, below a
// folder bound earlier, "Z:\sub". Like any drive root, ".." does not climb
// above it. Empty when all letters are taken (last error set).
std::optional<std::string> WindowsFolderForm(std::string_view diskFolder);

// Unbinds every substitute drive; for tests, which must not leave any to
// the tests after them.
void ForgetSubstituteDrives();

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

// Whether the path's last character is "\" or "/" (the second byte of a
// double-byte character never counts).
bool EndsWithSeparator(std::string_view windowsPath);

}  // namespace win32
