#pragma once
// Substitute drives: drive letters bound, for the life of the process, to
// on-disk folders that have no usable Windows form of their own (a name
// with characters CP932 lacks, or a path longer than Windows hands out).
// Internal to platform/win32: path.cpp maps them back in ResolvePath and
// hands them out in WindowsFolderForm (see path.h).

#include <optional>
#include <string>
#include <string_view>

namespace win32 {

// The on-disk folder bound to the drive letter (either case), if any.
std::optional<std::string> SubstituteDriveFolder(char letter);

// "X:\" or "X:\rest" for the folder: through the deepest bound folder above
// it (or it) whose rest has a CP932 spelling and fits `longest` bytes, else
// through a new binding of the folder itself. Empty when every letter is taken.
std::optional<std::string> SubstituteDriveForm(const std::string& diskFolder, std::size_t longest);

void ForgetAllSubstituteDrives();

}  // namespace win32
