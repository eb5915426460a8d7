/*
 * Moves a waiting download folder into the data folder through CopyFolderContents, then tries to
 * remove it.
 */
#include "game/shell/files/download_merge.h"

#include <string>

#include "game/shell/files/folders.h"
#include "game/shell/state/startup_globals.h"
#include "platform/win32/files/files.h"

namespace {

constexpr char kDownloadFolder[] = "_NetDownloadData";

bool IsFolder(const std::string& path) {
  const win32::DWORD attributes = win32::GetFileAttributesA(path.c_str());
  return attributes != win32::INVALID_FILE_ATTRIBUTES && (attributes & win32::FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

void MergeDownloadedData() {
  // Without a data folder the download folder would be looked for, and
  // merged into, the current folder.
  if (g_DataRoot.empty()) return;
  const std::string source = g_DataRoot + kDownloadFolder;
  if (!IsFolder(source + '\\')) return;
  const bool endsInSeparator = g_DataRoot.back() == '/' || g_DataRoot.back() == '\\';
  // Drops one trailing separator, so "Data/" becomes "Data"; CopyFolderContents adds its own.
  const std::string destination = g_DataRoot.substr(0, g_DataRoot.size() - (endsInSeparator ? 1 : 0));
  CopyFolderContents(source, destination);
  // This fails on a folder that still has entries, so a move that stopped early loses nothing
  // here.
  win32::RemoveDirectoryA(source.c_str());
}
