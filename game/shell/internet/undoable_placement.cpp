/*
 * Makes folders and moves files while logging each change in steps_, so that Undo can walk the log
 * backwards and reverse it. A step is logged only after its disk operation succeeded, and so a
 * call that fails halfway still leaves an exact log for Undo.
 */
#include "game/shell/internet/undoable_placement.h"

#include "platform/win32/files/files.h"

namespace {

bool AttributesAreFolder(win32::DWORD attributes) {
  return attributes != win32::INVALID_FILE_ATTRIBUTES && (attributes & win32::FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Moving between folders of one disk, or copying where the keep folder
// lies on another.
bool MoveOrCopyFile(const std::string& from, const std::string& to) {
  return win32::MoveFileExA(from.c_str(), to.c_str(), win32::MOVEFILE_COPY_ALLOWED) != 0;
}

}  // namespace

bool MakeFoldersAlong(const std::string& below, const std::vector<std::string>& parts,
                      std::vector<std::string>* made) {
  std::string folder = below;
  // The last part is never made: "a", "b", "c.txt" below "g\" yields "g\a" and "g\a\b", and a lone
  // file name makes nothing.
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    folder += parts[i];
    const win32::DWORD attributes = win32::GetFileAttributesA(folder.c_str());
    if (attributes == win32::INVALID_FILE_ATTRIBUTES) {
      if (!win32::CreateDirectoryA(folder.c_str(), nullptr)) return false;
      if (made != nullptr) made->push_back(folder);
    } else if (!AttributesAreFolder(attributes)) {
      return false;
    }
    folder += '\\';
  }
  return true;
}

bool UndoablePlacement::MakeFolders(const std::string& below, const std::vector<std::string>& parts) {
  std::vector<std::string> made;
  const bool done = MakeFoldersAlong(below, parts, &made);
  // Noted even when a later folder failed, since those made before it must still be taken back.
  for (std::string& folder : made) steps_.push_back({StepKind::kFolderMade, std::move(folder), {}});
  return done;
}

bool UndoablePlacement::Place(const std::string& from, const std::string& to) {
  const win32::DWORD attributes = win32::GetFileAttributesA(to.c_str());
  if (AttributesAreFolder(attributes)) return false;
  if (attributes != win32::INVALID_FILE_ATTRIBUTES) {
    // The counter names kept files "0", "1" and so on, so files of equal name from different
    // folders cannot collide.
    std::string keptAs = keepFolder_ + std::to_string(keptCount_++);
    if (!MoveOrCopyFile(to, keptAs)) return false;
    // Logged before the new file moves in: should that move fail, Undo still restores the old
    // file.
    steps_.push_back({StepKind::kMovedAside, to, std::move(keptAs)});
  }
  if (!MoveOrCopyFile(from, to)) return false;
  steps_.push_back({StepKind::kPlaced, to, {}});
  return true;
}

bool UndoablePlacement::Undo() {
  bool allBack = true;
  // Newest step first. (A reverse iterator rather than std::views::reverse,
  // which clang, the fuzz tree's compiler, cannot take from libstdc++ 12.)
  for (auto at = steps_.rbegin(); at != steps_.rend(); ++at) {
    const Step& step = *at;
    switch (step.kind) {
      case StepKind::kPlaced:
        // Clears the path for the older kMovedAside step, whose move does not overwrite an
        // existing file.
        win32::DeleteFileA(step.path.c_str());
        break;
      case StepKind::kMovedAside:
        if (!MoveOrCopyFile(step.keptAs, step.path)) allBack = false;
        break;
      case StepKind::kFolderMade:
        // Removes only an empty folder; the reverse order has already emptied it of placed files
        // and inner folders.
        win32::RemoveDirectoryA(step.path.c_str());
        break;
    }
  }
  steps_.clear();
  return allBack;
}
