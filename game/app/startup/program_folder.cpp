/*
 * Finds the folder the game runs from and hands it back with "/" separators. FindGameFolder gets
 * the two candidates, lets ChooseProgramFolder test the executable's folder for game files, and
 * converts only the winner, so the file tests see the folder as the system gave it.
 */
#include "game/app/startup/program_folder.h"

#include <vector>

#include "game/pictures/text/text_resources.h"
#include "game/shell/files/exe_folder.h"
#include "game/shell/startup/archive_preload.h"
#include "platform/win32/files/files.h"

namespace {

bool IsFile(const std::string& path) {
  const win32::DWORD attributes = win32::GetFileAttributesA(path.c_str());
  return attributes != win32::INVALID_FILE_ATTRIBUTES && (attributes & win32::FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string CurrentFolder() {
  // With no buffer the call gives the size needed, the closing zero included; 0 means failure.
  const win32::DWORD size = win32::GetCurrentDirectoryA(0, nullptr);
  if (size == 0) return std::string();
  std::vector<char> buffer(size + 1);
  const win32::DWORD length =
      win32::GetCurrentDirectoryA(static_cast<win32::DWORD>(buffer.size()), buffer.data());
  // A length that reaches the buffer's size means the text did not fit, as when the current folder
  // changes to a longer one between the two calls.
  if (length == 0 || length >= buffer.size()) return std::string();
  std::string folder(buffer.data(), length);
  if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
  return folder;
}

}  // namespace

bool FolderHoldsGame(const std::string& folder, const std::string& baseFolder) {
  return IsFile(folder + baseFolder + "BasicData/Game.dat") || IsFile(folder + "Game.dat") ||
         IsFile(folder + SingleArchiveName(baseFolder));
}

std::string ChooseProgramFolder(const std::string& exeFolder, const std::string& currentFolder,
                                const std::function<bool(const std::string&)>& holdsGame) {
  // With one folder unknown the other is taken untested; with both unknown the result is empty,
  // and GameFolderForm leaves it empty.
  if (currentFolder.empty() || exeFolder.empty()) return exeFolder.empty() ? currentFolder : exeFolder;
  return holdsGame(exeFolder) ? exeFolder : currentFolder;
}

std::string GameFolderForm(std::string folder) {
  for (std::size_t i = 0; i < folder.size(); ++i) {
    if (folder[i] == '\\' && CharByteKindAt(folder, i) == kSingleByteChar) folder[i] = '/';
  }
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

std::string FindGameFolder(const std::string& baseFolder) {
  const std::string folder = ChooseProgramFolder(
      GetExeFolder(), CurrentFolder(),
      [&](const std::string& candidate) { return FolderHoldsGame(candidate, baseFolder); });
  return GameFolderForm(folder);
}
