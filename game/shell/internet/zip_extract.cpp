#include "game/shell/internet/zip_extract.h"

#include <unzip.h>

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "platform/win32/files/files.h"
#include "platform/win32/files/path.h"

namespace {

// Entries are read and written in pieces of this size.
constexpr unsigned kPieceSize = 0x14000;
constexpr std::size_t kNameBufferSize = 512;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool OnlyDotsAndSpaces(std::string_view part) {
  return part.find_first_not_of(". ") == std::string_view::npos;
}

// The name with every separator written as "\", the folder parts split off
// at the separators (a double-byte character's second byte never splits).
std::vector<std::string> NameParts(std::string_view name) {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if (win32::IsCp932LeadByte(byte) && i + 1 < name.size()) {
      parts.back().append(name.substr(i++, 2));
    } else if (IsSeparator(name[i])) {
      parts.emplace_back();
    } else {
      parts.back() += name[i];
    }
  }
  return parts;
}

std::string JoinWithBackslashes(const std::vector<std::string>& parts) {
  std::string joined;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) joined += '\\';
    joined += parts[i];
  }
  return joined;
}

// Creates each folder along the parts (all but the last, the file's name)
// below `destination`; an existing folder is fine.
bool MakeFolders(const std::string& destination, const std::vector<std::string>& parts) {
  std::string folder = destination;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    folder += parts[i];
    if (win32::GetFileAttributesA(folder.c_str()) == win32::INVALID_FILE_ATTRIBUTES &&
        !win32::CreateDirectoryA(folder.c_str(), nullptr))
      return false;
    folder += '\\';
  }
  return true;
}

ZipExtraction Failed(std::string reason, std::string entry) {
  return {false, std::move(reason), std::move(entry)};
}

// Writes what the open entry yields to the file `path`.
bool WriteEntry(unzFile archive, const std::string& path) {
  win32::HANDLE file =
      win32::CreateFileA(path.c_str(), win32::GENERIC_READ | win32::GENERIC_WRITE, 0, nullptr,
                         win32::CREATE_ALWAYS, win32::FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == win32::INVALID_HANDLE_VALUE) return false;
  std::vector<char> piece(kPieceSize);
  bool ok = true;
  for (;;) {
    const int count = unzReadCurrentFile(archive, piece.data(), kPieceSize);
    if (count < 0) ok = false;
    if (count <= 0) break;
    win32::DWORD written = 0;
    if (!win32::WriteFile(file, piece.data(), static_cast<win32::DWORD>(count), &written, nullptr) ||
        written != static_cast<win32::DWORD>(count)) {
      ok = false;
      break;
    }
  }
  win32::FlushFileBuffers(file);
  win32::CloseHandle(file);
  return ok;
}

ZipExtraction ExtractEntry(unzFile archive, const std::string& destination) {
  std::array<char, kNameBufferSize> name{};
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(archive, &info, name.data(), name.size() - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
    return Failed("unreadable entry", "");
  const std::string entryName(name.data());
  if (info.size_filename >= name.size() - 1) return Failed("name too long", entryName);
  if (!IsNameInsideFolder(entryName)) return Failed("outside the folder", entryName);
  const std::vector<std::string> parts = NameParts(entryName);
  const std::string path = destination + JoinWithBackslashes(parts);
  if (parts.back().empty()) {
    if (!MakeFolders(destination, parts)) return Failed("folder not created", entryName);
    return {};
  }
  if (unzOpenCurrentFile(archive) != UNZ_OK) return Failed("entry not opened", entryName);
  const bool written = MakeFolders(destination, parts) && WriteEntry(archive, path);
  const bool closed = unzCloseCurrentFile(archive) == UNZ_OK;
  if (!written || !closed) return Failed("entry not written", entryName);
  return {};
}

}  // namespace

bool IsNameInsideFolder(std::string_view name) {
  if (name.empty() || IsSeparator(name.front()) || name.find(':') != std::string_view::npos) return false;
  const std::vector<std::string> parts = NameParts(name);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    if (parts[i].empty() ? !last : OnlyDotsAndSpaces(parts[i])) return false;
  }
  return true;
}

ZipExtraction ExtractZipToFolder(const std::string& zipPath, const std::string& destination) {
  const std::optional<std::string> diskPath = win32::ResolvePath(zipPath);
  unzFile archive = diskPath ? unzOpen64(diskPath->c_str()) : nullptr;
  if (archive == nullptr) return Failed("not a ZIP archive", "");
  ZipExtraction result;
  for (int at = unzGoToFirstFile(archive); at == UNZ_OK; at = unzGoToNextFile(archive)) {
    result = ExtractEntry(archive, destination);
    if (!result.ok) break;
  }
  unzClose(archive);
  return result;
}
