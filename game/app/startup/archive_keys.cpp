/*
 * Builds the key texts from character codes and leaves one of them set in the archive library.
 * SelectStartupArchiveKey returns nothing: its result is the library's current extension and key,
 * which later archive access depends on.
 */
#include "game/app/startup/archive_keys.h"

#include <array>
#include <cstddef>

#include "game/data/files/game_info_file.h"
#include "library/file/archive/RzArchive_Access.h"

namespace {

// The key texts as character codes (see archive_keys.h for why).
constexpr std::array<unsigned char, 30> kFirstKey = {82,  117, 90, 105, 118, 80, 108, 97, 121, 101,
                                                     114, 68,  97, 116, 97,  65, 114, 99, 104, 105,
                                                     118, 101, 75, 101, 121, 78, 111, 48, 48,  49};
constexpr std::array<unsigned char, 11> kSecondKey = {82, 117, 90, 105, 118, 75, 101, 121, 48, 48, 50};
constexpr std::array<unsigned char, 9> kThirdKey = {82, 122, 75, 101, 121, 48, 48, 48, 51};

// N comes from the array, so the text has exactly as many characters as the table has codes, and
// the tables need no terminating zero.
template <std::size_t N>
std::string BuildKey(const std::array<unsigned char, N>& codes) {
  std::string key;
  key.reserve(N);
  for (const unsigned char code : codes) key += static_cast<char>(code);
  return key;
}

}  // namespace

std::vector<std::string> StartupArchiveKeys() {
  // The order is part of the behaviour: the first key that opens the file wins, and the last is
  // the fallback.
  return {BuildKey(kFirstKey), BuildKey(kSecondKey), BuildKey(kThirdKey)};
}

void SelectStartupArchiveKey(const std::string& gameDatPath) {
  RuZiv::Archive_SetFileExtensionNarrow("vrim");
  const std::vector<std::string> keys = StartupArchiveKeys();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    RuZiv::Archive_SetKeyTextNarrow(keys[i].c_str());
    // The key must be set before the probe. With three keys, rounds 0 and 1 probe and may return;
    // in round 2 the first condition is false, so the probe is skipped and the loop ends with that
    // key set.
    if (i + 1 < keys.size() && ProbeArchiveKey(gameDatPath)) return;
  }
}
