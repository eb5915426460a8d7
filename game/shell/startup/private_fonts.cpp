/*
 * Finds the font files of two folders, registers them with GDI for this process and later removes
 * them. RegisterPrivateFonts stores each path relative to g_GameFolder, and RemovePrivateFonts
 * puts the same folder in front again, so g_GameFolder must not change between the two calls.
 */
#include "game/shell/startup/private_fonts.h"

#include <string>
#include <vector>

#include "game/shell/state/startup_globals.h"
#include "platform/gdi/fonts.h"
#include "platform/gdi/types.h"
#include "platform/win32/files/files.h"
#include "platform/win32/system/codepage.h"

namespace {

std::u16string Wide(const std::string& text) {
  // The first call only measures. With -1 as the input length the count includes the closing zero,
  // which the resize cuts off again: "a.ttf" measures 6 and gives 5 characters.
  const int length = win32::MultiByteToWideChar(win32::CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  if (length <= 0) return std::u16string();
  std::u16string wide(static_cast<std::size_t>(length), u'\0');
  win32::MultiByteToWideChar(win32::CP_ACP, 0, text.c_str(), -1, wide.data(), length);
  wide.resize(static_cast<std::size_t>(length) - 1);
  return wide;
}

std::vector<std::string> FilesMatching(const std::string& pattern) {
  std::vector<std::string> names;
  win32::WIN32_FIND_DATAA found{};
  const win32::HANDLE search = win32::FindFirstFileA(pattern.c_str(), &found);
  if (search == win32::INVALID_HANDLE_VALUE) return names;
  do {
    if ((found.dwFileAttributes & win32::FILE_ATTRIBUTE_DIRECTORY) == 0) names.emplace_back(found.cFileName);
  } while (win32::FindNextFileA(search, &found));
  win32::FindClose(search);
  return names;
}

// Registers the font files of `folder` (relative to the game folder,
// empty for the game folder itself).
void RegisterFontsIn(const std::string& folder) {
  for (const char* pattern : {"*.ttf", "*.ttc"}) {
    // The parts are joined without a separator, so g_GameFolder and a folder that is not empty
    // must each end in one.
    for (const std::string& name : FilesMatching(g_GameFolder + folder + pattern)) {
      g_PrivateFonts.push_back(folder + name);
      gdi::AddFontResourceExW(Wide(g_GameFolder + folder + name).c_str(), gdi::FR_PRIVATE, nullptr);
    }
  }
}

}  // namespace

void RegisterPrivateFonts() {
  g_PrivateFonts.clear();
  RegisterFontsIn("");
  RegisterFontsIn(g_BaseFolder);
}

void RemovePrivateFonts() {
  for (const std::string& name : g_PrivateFonts) {
    // GDI removes a font only when the path and the flags match those it was added with, hence the
    // rebuilt full path and FR_PRIVATE.
    gdi::RemoveFontResourceExW(Wide(g_GameFolder + name).c_str(), gdi::FR_PRIVATE, nullptr);
  }
  g_PrivateFonts.clear();
}
