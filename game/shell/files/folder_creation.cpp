/*
 * Normalises a relative path, then walks it separator by separator, creating one folder level at a
 * time. For "a\b.txt" below "C:/g" it creates "C:/g/a" and returns "b.txt".
 */
#include "game/shell/files/folder_creation.h"

#include <cstddef>

#include "platform/win32/files/files.h"
#include "platform/win32/files/path.h"

namespace {

// The path with "/" for every separator and without "..".
std::string CleanPath(const std::string& path) {
  std::string clean;
  clean.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    // Both bytes of a double-byte character are copied together, so a second byte equal to "\" is
    // not turned into a separator.
    if (win32::IsCp932LeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
      clean.append(path, i++, 2);
    } else {
      clean += path[i] == '\\' ? '/' : path[i];
    }
  }
  for (std::size_t dots = clean.find(".."); dots != std::string::npos; dots = clean.find("..")) {
    clean.erase(dots, 2);
  }
  return clean;
}

std::string WithoutDoubleSlashes(std::string folder) {
  // The search resumes at the same place, so "///" shrinks to a single "/".
  for (std::size_t at = folder.find("//"); at != std::string::npos; at = folder.find("//", at)) {
    folder.erase(at, 1);
  }
  return folder;
}

}  // namespace

std::string CreateFoldersForPath(const std::string& relativePath, const std::string& baseFolder) {
  const std::string path = CleanPath(relativePath);
  std::string folder = WithoutDoubleSlashes(baseFolder);
  std::size_t position = 0;
  // "/" (0x2F) is never the second byte of a CP932 character, so a plain
  // search finds only separators.
  for (std::size_t slash = path.find('/', position); path.size() >= 2 && slash != std::string::npos;
       slash = path.find('/', position)) {
    if (!folder.empty() && !win32::EndsWithSeparator(folder)) folder += '/';
    folder.append(path, position, slash - position);
    // CreateDirectoryA makes only the last level, so parents must come first. It fails for a
    // folder that exists, which is why the result is ignored.
    win32::CreateDirectoryA(folder.c_str(), nullptr);
    position = slash + 1;
  }
  win32::SetCurrentDirectoryA(baseFolder.c_str());
  return path.substr(position);
}
