/*
 * Chooses the soundfont file and words the message for when there is none. FindSoundFont tries the
 * environment variable, then a search list in order; DescribeMissingSoundFont reads the same two
 * sources afresh. The list is shared by the process and guarded by its mutex, and replacing it
 * affects later lookups only.
 */
#include "platform/midi_player/soundfont.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace midi_player {
namespace {

std::vector<std::string> DefaultSearchList() {
  // default-GM.sf2 is the link Debian's alternatives point at whichever
  // General MIDI soundfont the machine's owner chose.
  return {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2",
          "/usr/share/sounds/sf2/TimGM6mb.sf2"};
}

struct SearchList {
  std::mutex mutex;
  std::vector<std::string> paths = DefaultSearchList();
};

SearchList& searchList() {
  static SearchList list;
  return list;
}

bool IsFile(const std::string& path) {
  std::error_code error;
  // The error_code form answers false for a path that cannot be examined instead of throwing.
  // Links are followed, so a link to a regular file counts.
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::optional<std::string> FindSoundFont() {
  const char* named = std::getenv(kSoundFontVariable);
  // A variable naming no regular file is passed over silently and the list is tried.
  if (named != nullptr && IsFile(named)) return std::string(named);
  SearchList& list = searchList();
  std::lock_guard lock(list.mutex);
  for (const std::string& path : list.paths) {
    if (IsFile(path)) return path;
  }
  return std::nullopt;
}

std::string DescribeMissingSoundFont() {
  const char* named = std::getenv(kSoundFontVariable);
  std::string text = "no General MIDI soundfont was found: ";
  // A variable set to nothing is reported as not set.
  if (named == nullptr || *named == '\0') {
    text += std::string(kSoundFontVariable) + " is not set";
  } else {
    text += std::string(kSoundFontVariable) + " names " + named + ", which is not a file";
  }
  text += ", and none of";
  SearchList& list = searchList();
  {
    std::lock_guard lock(list.mutex);
    for (const std::string& path : list.paths) text += " " + path;
  }
  text += " is installed. Install one (Debian: timgm6mb-soundfont or fluid-soundfont-gm) or name one in ";
  text += kSoundFontVariable;
  return text;
}

void SetSoundFontSearchList(std::vector<std::string> paths) {
  SearchList& list = searchList();
  std::lock_guard lock(list.mutex);
  list.paths = std::move(paths);
}

void RestoreSoundFontSearchList() { SetSoundFontSearchList(DefaultSearchList()); }

}  // namespace midi_player
