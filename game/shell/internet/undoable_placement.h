#pragma once
// Putting unpacked files in their places so that the whole can be taken
// back: every folder made, every file placed and every file it replaced is
// noted, and Undo returns the destination to what it was, the files that
// stood there with their old bytes.

#include <string>
#include <utility>
#include <vector>

// Creates each folder along `parts` (all but the last, a file's name or,
// for a folder, empty) below `below` (ending in a separator). An existing
// folder is fine; a file where a folder goes fails. The folders made are
// appended to `made` when it is given.
bool MakeFoldersAlong(const std::string& below, const std::vector<std::string>& parts,
                      std::vector<std::string>* made = nullptr);

class UndoablePlacement {
 public:
  // `keepFolder` (ending in a separator, existing, of this placement alone)
  // holds the files replaced until the placement is done with.
  explicit UndoablePlacement(std::string keepFolder) : keepFolder_(std::move(keepFolder)) {}

  // MakeFoldersAlong, the folders made noted.
  bool MakeFolders(const std::string& below, const std::vector<std::string>& parts);
  // Moves the file `from` to `to`; a file standing at `to` is moved aside
  // into the keep folder first. False when `to` is a folder or a move
  // fails; what the step did is noted all the same, for Undo.
  bool Place(const std::string& from, const std::string& to);
  // Takes back every step, the last first: the files placed are removed,
  // the files replaced moved back, the folders made removed. False when a
  // replaced file could not be moved back; it then stays in the keep folder.
  bool Undo();

 private:
  enum class StepKind { kFolderMade, kMovedAside, kPlaced };
  struct Step {
    StepKind kind;
    std::string path;
    std::string keptAs;  // kMovedAside: where the file is kept
  };

  std::string keepFolder_;
  std::vector<Step> steps_;
  int keptCount_ = 0;
};
