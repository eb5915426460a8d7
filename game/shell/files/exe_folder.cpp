#include "game/shell/files/exe_folder.h"

#include <cstddef>
#include <vector>

#include "game/shell/state/startup_globals.h"
#include "platform/win32/files/files.h"
#include "platform/win32/files/path.h"

std::string GetExeFolder() {
  constexpr std::size_t kLongestPath = 32768;
  std::vector<char> buffer(1024);
  for (;;) {
    const win32::DWORD length =
        win32::GetModuleFileNameA(nullptr, buffer.data(), static_cast<win32::DWORD>(buffer.size()));
    if (length == 0) return std::string();
    if (length < buffer.size()) {
      buffer.resize(length);
      break;
    }
    if (buffer.size() >= kLongestPath) return std::string();
    buffer.resize(buffer.size() * 2);
  }
  // Cut after the last separator, stepping over double-byte characters whose
  // second byte may look like one.
  std::size_t folderEnd = 0;
  for (std::size_t i = 0; i < buffer.size(); ++i) {
    const auto byte = static_cast<unsigned char>(buffer[i]);
    if (win32::IsCp932LeadByte(byte)) {
      ++i;
    } else if (byte == '\\' || byte == '/') {
      folderEnd = i + 1;
    }
  }
  return std::string(buffer.data(), folderEnd);
}

std::string ProgramFolder() { return g_GameFolder.empty() ? GetExeFolder() : g_GameFolder; }
