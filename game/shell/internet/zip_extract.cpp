#include "game/shell/internet/zip_extract.h"

#include <unzip.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "game/messages/format_text.h"
#include "game/shell/internet/undoable_placement.h"
#include "platform/win32/files/files.h"
#include "platform/win32/files/path.h"

namespace {

// Entries are read and written in pieces of this size.
constexpr unsigned kPieceSize = 0x14000;
constexpr std::size_t kNameBufferSize = 512;
// What any file or folder takes on the disk at the least: each entry counts
// so much against the limit, which so bounds their number too.
constexpr std::uint64_t kSmallestOnDisk = 4096;
// How many numbered names the unpacking folder tries after its plain one.
constexpr int kStagingNameTries = 100;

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

ZipExtraction Failed(std::string reason, std::string entry) {
  return {false, false, std::move(reason), std::move(entry)};
}

ZipExtraction Stopped() { return {false, true, "stopped", ""}; }

bool StopAsked(const UnpackLimits& limits) { return limits.stop != nullptr && limits.stop->load(); }

// One entry as the archive's directory gives it.
struct Entry {
  std::string name;
  std::vector<std::string> parts;
  std::uint64_t size = 0;

  bool IsFolder() const { return parts.back().empty(); }
  std::string PathBelow(const std::string& folder) const { return folder + JoinWithBackslashes(parts); }
};

// Reads the current entry's name and size; a failure says what is wrong.
ZipExtraction ReadEntry(unzFile archive, Entry& entry) {
  std::array<char, kNameBufferSize> name{};
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(archive, &info, name.data(), name.size() - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
    return Failed("unreadable entry", "");
  entry.name = name.data();
  if (info.size_filename >= name.size() - 1) return Failed("name too long", entry.name);
  if (!IsNameInsideFolder(entry.name)) return Failed("outside the folder", entry.name);
  entry.parts = NameParts(entry.name);
  entry.size = info.uncompressed_size;
  return {};
}

// The bytes free on the disk that holds `windowsPath`; none when it cannot
// be told.
std::optional<std::uint64_t> FreeSpace(const std::string& windowsPath) {
  const std::optional<std::string> disk = win32::ResolvePath(windowsPath);
  if (!disk) return std::nullopt;
  std::error_code error;
  const std::filesystem::space_info space = std::filesystem::space(*disk, error);
  if (error) return std::nullopt;
  return space.available;
}

// Every entry of the archive, its name checked, the sizes it gives (at
// least kSmallestOnDisk each) held against the limit and against the free
// space beside the archive, where they are unpacked first.
ZipExtraction Survey(unzFile archive, const std::string& zipPath, const UnpackLimits& limits,
                     std::vector<Entry>& entries) {
  const auto limit = static_cast<std::uint64_t>(std::max<std::int64_t>(limits.unpackedBytes, 0));
  std::uint64_t total = 0;
  for (int at = unzGoToFirstFile(archive); at == UNZ_OK; at = unzGoToNextFile(archive)) {
    if (StopAsked(limits)) return Stopped();
    Entry& entry = entries.emplace_back();
    if (ZipExtraction read = ReadEntry(archive, entry); !read.ok) return read;
    const std::uint64_t size = std::max(entry.size, kSmallestOnDisk);
    if (size > limit - total)
      return Failed(FormatText("the archive unpacks to more than %lld bytes", static_cast<long long>(limit)),
                    entry.name);
    total += size;
  }
  const std::optional<std::uint64_t> free = FreeSpace(zipPath);
  if (free && total > *free) return Failed("not enough free space on the disk", "");
  return {};
}

// Writes what the open entry yields, no more than the size it gave, to the
// file `path`.
ZipExtraction WriteEntry(unzFile archive, const Entry& entry, const std::string& path,
                         const UnpackLimits& limits) {
  win32::HANDLE file =
      win32::CreateFileA(path.c_str(), win32::GENERIC_READ | win32::GENERIC_WRITE, 0, nullptr,
                         win32::CREATE_ALWAYS, win32::FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == win32::INVALID_HANDLE_VALUE) return Failed("entry not written", entry.name);
  std::vector<char> piece(kPieceSize);
  std::uint64_t written = 0;
  ZipExtraction result;
  for (;;) {
    if (StopAsked(limits)) {
      result = Stopped();
      break;
    }
    const int count = unzReadCurrentFile(archive, piece.data(), kPieceSize);
    if (count == 0) break;
    if (count > 0) written += static_cast<std::uint64_t>(count);
    win32::DWORD done = 0;
    if (count < 0 || written > entry.size ||
        !win32::WriteFile(file, piece.data(), static_cast<win32::DWORD>(count), &done, nullptr) ||
        done != static_cast<win32::DWORD>(count)) {
      result = Failed("entry not written", entry.name);
      break;
    }
  }
  win32::CloseHandle(file);
  return result;
}

// Unpacks the entries (as the survey listed them) below `staging`.
ZipExtraction UnpackAll(unzFile archive, const std::vector<Entry>& entries, const std::string& staging,
                        const UnpackLimits& limits) {
  int at = unzGoToFirstFile(archive);
  for (const Entry& entry : entries) {
    if (StopAsked(limits)) return Stopped();
    if (at != UNZ_OK) return Failed("unreadable entry", entry.name);
    if (!MakeFoldersAlong(staging, entry.parts)) return Failed("folder not created", entry.name);
    if (!entry.IsFolder()) {
      if (unzOpenCurrentFile(archive) != UNZ_OK) return Failed("entry not opened", entry.name);
      const ZipExtraction written = WriteEntry(archive, entry, entry.PathBelow(staging), limits);
      const bool closed = unzCloseCurrentFile(archive) == UNZ_OK;
      if (!written.ok) return written;
      if (!closed) return Failed("entry not written", entry.name);
    }
    at = unzGoToNextFile(archive);
  }
  return {};
}

// Moves the unpacked entries from `unpacked` to their places, the files
// they replace kept aside in `replaced`. When one cannot be placed (a
// file stands where it needs a folder, a folder where its file goes), all
// are taken back; `keepReplaced` is set when a replaced file could not be
// put back, and so must not be removed with the folder it is kept in. An
// entry whose file an earlier entry of the same name has taken along is
// passed over.
ZipExtraction PlaceAll(const std::vector<Entry>& entries, const std::string& unpacked,
                       const std::string& replaced, const std::string& destination, bool& keepReplaced) {
  UndoablePlacement placement(replaced);
  for (const Entry& entry : entries) {
    const bool placed = [&] {
      if (!placement.MakeFolders(destination, entry.parts)) return false;
      const std::string from = entry.PathBelow(unpacked);
      if (entry.IsFolder() || win32::GetFileAttributesA(from.c_str()) == win32::INVALID_FILE_ATTRIBUTES)
        return true;
      return placement.Place(from, entry.PathBelow(destination));
    }();
    if (!placed) {
      keepReplaced = !placement.Undo();
      return Failed(keepReplaced ? "entry not placed; the files it replaced are kept in " + replaced
                                 : "entry not placed: a file or folder stands in its way",
                    entry.name);
    }
  }
  return {};
}

// A new folder beside the archive, so that removing it afterwards takes
// nothing of anyone else's.
std::optional<std::string> MakeStagingFolder(const std::string& zipPath) {
  for (int attempt = 0; attempt <= kStagingNameTries; ++attempt) {
    const std::string folder = zipPath + "_files" + (attempt == 0 ? "" : std::to_string(attempt));
    if (win32::CreateDirectoryA(folder.c_str(), nullptr)) return folder + "\\";
  }
  return std::nullopt;
}

void RemoveFolder(const std::string& windowsPath) {
  const std::optional<std::string> disk = win32::ResolvePath(windowsPath);
  std::error_code error;
  if (disk) std::filesystem::remove_all(*disk, error);
}

ZipExtraction Extract(unzFile archive, const std::string& zipPath, const std::string& destination,
                      const UnpackLimits& limits) {
  std::vector<Entry> entries;
  ZipExtraction result = Survey(archive, zipPath, limits, entries);
  if (!result.ok) return result;
  const std::optional<std::string> staging = MakeStagingFolder(zipPath);
  if (!staging) return Failed("no folder to unpack into", "");
  // The entries unpacked, and the files they replace kept aside until all
  // are placed.
  const std::string unpacked = *staging + "unpacked";
  const std::string replaced = *staging + "replaced";
  bool keepReplaced = false;
  if (!win32::CreateDirectoryA(unpacked.c_str(), nullptr) ||
      !win32::CreateDirectoryA(replaced.c_str(), nullptr))
    result = Failed("no folder to unpack into", "");
  if (result.ok) result = UnpackAll(archive, entries, unpacked + "\\", limits);
  if (result.ok) result = PlaceAll(entries, unpacked + "\\", replaced + "\\", destination, keepReplaced);
  if (keepReplaced) {
    RemoveFolder(unpacked);
  } else {
    RemoveFolder(*staging);
  }
  return result;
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

ZipExtraction ExtractZipToFolder(const std::string& zipPath, const std::string& destination,
                                 const UnpackLimits& limits) {
  const std::optional<std::string> diskPath = win32::ResolvePath(zipPath);
  unzFile archive = diskPath ? unzOpen64(diskPath->c_str()) : nullptr;
  if (archive == nullptr) return Failed("not a ZIP archive", "");
  const ZipExtraction result = Extract(archive, zipPath, destination, limits);
  unzClose(archive);
  return result;
}
