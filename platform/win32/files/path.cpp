#include "platform/win32/files/path.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/win32/system/codepage.h"
#include "platform/win32/files/folder_cache.h"
#include "platform/win32/files/folder_listing.h"
#include "platform/win32/files/substitute_drives.h"
#include "platform/win32/types.h"

namespace win32 {
namespace {

constexpr UINT kGameCodePage = 932;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Converts between a code page and another through UTF-16, failing on any
// byte sequence or character that does not convert exactly.
std::optional<std::u16string> ToUtf16(UINT codePage, std::string_view text) {
  if (text.empty()) return std::u16string();
  int length = static_cast<int>(text.size());
  int needed = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
  if (needed <= 0) return std::nullopt;
  std::u16string wide(static_cast<std::size_t>(needed), u'\0');
  if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), length, wide.data(), needed) !=
      needed) {
    return std::nullopt;
  }
  return wide;
}

std::optional<std::string> FromUtf16(UINT codePage, const std::u16string& wide) {
  if (wide.empty()) return std::string();
  // UTF-8 takes no default character; for CP932 a character it lacks must
  // fail rather than turn into "?".
  bool isUtf8 = codePage == CP_UTF8;
  DWORD flags = isUtf8 ? WC_ERR_INVALID_CHARS : 0;
  BOOL usedDefault = FALSE;
  BOOL* usedDefaultOut = isUtf8 ? nullptr : &usedDefault;
  int length = static_cast<int>(wide.size());
  int needed = WideCharToMultiByte(codePage, flags, wide.data(), length, nullptr, 0, nullptr, usedDefaultOut);
  if (needed <= 0 || usedDefault) return std::nullopt;
  std::string text(static_cast<std::size_t>(needed), '\0');
  if (WideCharToMultiByte(codePage, flags, wide.data(), length, text.data(), needed, nullptr,
                          usedDefaultOut) != needed ||
      usedDefault) {
    return std::nullopt;
  }
  return text;
}

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

std::optional<std::string> Convert(UINT from, UINT to, std::string_view text) {
  // Bytes below 0x80 are the same characters in CP932 and UTF-8, and most
  // paths are made of nothing else.
  if (IsAscii(text)) return std::string(text);
  std::optional<std::u16string> wide = ToUtf16(from, text);
  if (!wide) return std::nullopt;
  return FromUtf16(to, *wide);
}

// Characters that Windows refuses in a path: control characters and the
// wildcard and redirection characters.
constexpr bool IsForbiddenCharacter(char c) {
  return static_cast<unsigned char>(c) < 0x20 || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
         c == '|';
}

bool HasForbiddenCharacter(std::string_view utf8) {
  return std::any_of(utf8.begin(), utf8.end(), IsForbiddenCharacter);
}

// Splits a CP932 path into components, stepping over double-byte
// characters (whose second byte may be 0x5C), and folds "." and ".." by
// text. A ".." at the root of a rooted path stays at the root; leading ".."
// of a relative path are kept, as they name folders above the current one.
std::vector<std::string_view> FoldComponents(std::string_view path, bool rooted) {
  std::vector<std::string_view> components;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) {
      end += IsCp932LeadByte(static_cast<unsigned char>(path[end])) ? 2 : 1;
    }
    end = std::min(end, path.size());
    std::string_view component = path.substr(start, end - start);
    if (component.empty() || component == ".") {
      // nothing to add
    } else if (component == "..") {
      if (!components.empty() && components.back() != "..") {
        components.pop_back();
      } else if (!rooted) {
        components.push_back(component);
      }
    } else {
      components.push_back(component);
    }
    start = end + 1;
  }
  return components;
}

// Windows drops a trailing "." from a folder's name ("Data.\x" is
// "Data\x") and every trailing dot and space from the last name of a path
// ("Game.dat. " is "Game.dat"). Neither byte is ever the second half of a
// CP932 character.
std::string_view TrimAsWindowsDoes(std::string_view component, bool last) {
  if (component == "..") return component;
  if (last) {
    while (!component.empty() && (component.back() == '.' || component.back() == ' '))
      component.remove_suffix(1);
  } else if (component.size() >= 2 && component.back() == '.' && component[component.size() - 2] != '.') {
    component.remove_suffix(1);
  }
  return component;
}

void AppendComponent(std::string& path, std::string_view component) {
  if (!path.empty() && path.back() != '/') path += '/';
  path += component;
}

bool EntryExists(const std::string& path) {
  struct stat status;
  return lstat(path.c_str(), &status) == 0;
}

// One component in both spellings it may have on disk: UTF-8, as this
// layer creates names, and the raw CP932 bytes that unpacking a Windows
// archive often leaves.
struct Component {
  std::string utf8;
  std::string_view cp932;
};

bool EqualsIgnoringAsciiCaseCp932(std::string_view a, std::string_view b);

// How well a folder entry matches a component, best first; kNoMatch when
// it does not.
enum MatchRank { kUtf8IgnoringCase, kCp932Exact, kCp932IgnoringCase, kNoMatch };

MatchRank RankEntry(std::string_view entry, const Component& component) {
  if (EqualsIgnoringAsciiCase(entry, component.utf8)) return kUtf8IgnoringCase;
  if (component.cp932 == component.utf8) return kNoMatch;  // plain ASCII: nothing more to try
  if (entry == component.cp932) return kCp932Exact;
  if (EqualsIgnoringAsciiCaseCp932(entry, component.cp932)) return kCp932IgnoringCase;
  return kNoMatch;
}

// The entry of a listed folder that best matches the component (its exact UTF-8
// spelling has been looked for already). Among equally good ones the
// smallest name wins, so that the answer does not depend on the order the
// file system lists them in. The best kind of match, the UTF-8 name without
// case, comes from the listing's index; only names with other bytes than
// ASCII can match in CP932 and need the whole listing.
std::optional<std::string> FindInListing(const FolderListing& listing, const Component& component) {
  if (std::optional<std::string_view> sameButCase = listing.SameButCase(component.utf8))
    return std::string(*sameButCase);
  if (component.cp932 == component.utf8) return std::nullopt;  // plain ASCII: nothing more to try
  std::optional<std::string_view> best;
  MatchRank bestRank = kNoMatch;
  for (std::size_t i = 0; i < listing.size(); ++i) {
    const std::string_view candidate = listing.name(i);
    MatchRank rank = RankEntry(candidate, component);
    if (rank < bestRank || (rank == bestRank && rank != kNoMatch && candidate < *best)) {
      best = candidate;
      bestRank = rank;
    }
  }
  if (!best) return std::nullopt;
  return std::string(*best);
}

std::optional<std::string> FindOnDisk(const std::string& folder, const Component& component) {
  std::shared_ptr<const FolderListing> listing = ListingOf(folder);
  if (listing == nullptr) return std::nullopt;
  return FindInListing(*listing, component);
}

// exists: set to whether an entry answers to the path. listFirst: the name
// is mostly not there (a probe), so the folder's listing, needed then
// anyway, also tells whether the exact spelling is there, instead of a
// status read before it.
std::string ResolveComponents(const std::string& base, const std::vector<Component>& components, bool* exists,
                              bool listFirst = false) {
  const FolderCheckScope oneLookAtChanges;
  *exists = true;
  if (components.empty()) return base.empty() ? "." : base;
  std::string exact = base;
  for (const Component& component : components) AppendComponent(exact, component.utf8);
  if (!listFirst && EntryExists(exact)) return exact;
  // Mostly only the last name differs in case or is missing (a probe for a
  // file that is not there): when the folder above it is there as spelt,
  // each of its components would be found exactly, so only the last one is
  // looked up. Only a folder can be listed, so the listing tells that too.
  if (components.back().utf8 != "..") {
    std::string parent = base;
    for (std::size_t i = 0; i + 1 < components.size(); ++i) AppendComponent(parent, components[i].utf8);
    if (std::shared_ptr<const FolderListing> listing = ListingOf(parent.empty() ? "." : parent)) {
      // Listed there exactly is what the status read would have found.
      if (listFirst && listing->Holds(components.back().utf8)) return exact;
      std::optional<std::string> found = FindInListing(*listing, components.back());
      *exists = found.has_value();
      AppendComponent(parent, found ? *found : components.back().utf8);
      return parent;
    }
  }
  if (listFirst && EntryExists(exact)) return exact;
  std::string resolved = base;
  bool folderMissing = false;
  for (const Component& component : components) {
    std::string folder = resolved.empty() ? "." : resolved;
    std::string spelled = component.utf8;
    if (!folderMissing && component.utf8 != "..") {
      std::string candidate = resolved;
      AppendComponent(candidate, component.utf8);
      if (!EntryExists(candidate)) {
        std::optional<std::string> found = FindOnDisk(folder, component);
        if (found) {
          spelled = std::move(*found);
        } else {
          folderMissing = true;  // nothing below a missing component can exist
        }
      }
    }
    AppendComponent(resolved, spelled);
  }
  *exists = !folderMissing;
  return resolved;
}

// A CP932 string cut into characters: one byte, or a lead byte and its trail.
std::vector<std::string_view> SplitCharacters(std::string_view text) {
  std::vector<std::string_view> characters;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t length =
        (IsCp932LeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ? 2 : 1;
    characters.push_back(text.substr(i, length));
    i += length;
  }
  return characters;
}

bool CharactersMatch(std::string_view patternCharacter, std::string_view nameCharacter) {
  if (patternCharacter.size() == 1 && nameCharacter.size() == 1) {
    return ToLowerAscii(patternCharacter[0]) == ToLowerAscii(nameCharacter[0]);
  }
  return patternCharacter == nameCharacter;
}

bool EqualsIgnoringAsciiCaseCp932(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;  // case never changes a length
  std::vector<std::string_view> aCharacters = SplitCharacters(a);
  std::vector<std::string_view> bCharacters = SplitCharacters(b);
  if (aCharacters.size() != bCharacters.size()) return false;
  for (std::size_t i = 0; i < aCharacters.size(); ++i) {
    if (!CharactersMatch(aCharacters[i], bCharacters[i])) return false;
  }
  return true;
}

// The usual greedy matcher that goes back to the last "*" on a mismatch.
bool MatchCharacters(const std::vector<std::string_view>& pattern, std::size_t patternSize,
                     const std::vector<std::string_view>& name) {
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t starPattern = patternSize;  // none yet
  std::size_t starName = 0;
  while (n < name.size()) {
    if (p < patternSize && pattern[p] == "*") {
      starPattern = p++;
      starName = n;
    } else if (p < patternSize && (pattern[p] == "?" || CharactersMatch(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (starPattern != patternSize) {
      p = starPattern + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < patternSize && pattern[p] == "*") ++p;
  return p == patternSize;
}


// A Windows path taken apart: the folder it starts from and its components.
struct ParsedPath {
  std::string base;
  std::vector<Component> components;
};

// Whether the path converts to UTF-8 and names nothing Windows refuses. An
// ASCII path is its own UTF-8 and is checked without a copy.
bool IsValidWindowsPath(std::string_view windowsPath) {
  if (windowsPath.empty()) return false;
  if (IsAscii(windowsPath)) return !HasForbiddenCharacter(windowsPath);
  std::optional<std::string> utf8 = Convert(kGameCodePage, CP_UTF8, windowsPath);
  return utf8 && !utf8->empty() && !HasForbiddenCharacter(*utf8);
}

std::optional<ParsedPath> ParseWindowsPath(std::string_view windowsPath) {
  if (!IsValidWindowsPath(windowsPath)) {
    SetLastError(ERROR_INVALID_NAME);
    return std::nullopt;
  }
  // Worked on in CP932, so that each name keeps its raw bytes too.
  std::string_view path = windowsPath;
  std::optional<std::string> driveFolder;
  if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':') {
    driveFolder = SubstituteDriveFolder(path[0]);
    path.remove_prefix(2);
  }
  // A substitute drive is its folder, and like any drive root ".." stays
  // there; another drive is the root.
  const bool fromRoot = !path.empty() && IsSeparator(path[0]);
  ParsedPath parsed;
  parsed.base = driveFolder ? *driveFolder : fromRoot ? "/" : "";
  std::vector<std::string_view> folded = FoldComponents(path, !parsed.base.empty());
  const bool endsInSeparator = EndsWithSeparator(path);
  parsed.components.reserve(folded.size());
  for (std::size_t i = 0; i < folded.size(); ++i) {
    std::string_view cp932 = TrimAsWindowsDoes(folded[i], i + 1 == folded.size() && !endsInSeparator);
    if (cp932.empty()) continue;
    std::optional<std::string> name = Convert(kGameCodePage, CP_UTF8, cp932);
    if (!name) {
      SetLastError(ERROR_INVALID_NAME);
      return std::nullopt;
    }
    parsed.components.push_back(Component{std::move(*name), cp932});
  }
  return parsed;
}

// What each byte is in a plain path, looked up in one step rather than
// compared, as every byte of every plain path is: a separator, a byte of a
// name (ASCII that Windows allows), or one that makes the path not plain.
enum class PlainPathByte : std::uint8_t { kNotPlain, kName, kSeparator };

constexpr std::array<PlainPathByte, 256> kPlainPathBytes = [] {
  std::array<PlainPathByte, 256> kinds{};
  for (int c = 0; c < 0x80; ++c) {
    if (!IsForbiddenCharacter(static_cast<char>(c))) kinds[c] = PlainPathByte::kName;
  }
  kinds['\\'] = PlainPathByte::kSeparator;
  kinds['/'] = PlainPathByte::kSeparator;
  return kinds;
}();

PlainPathByte KindOf(char c) { return kPlainPathBytes[static_cast<unsigned char>(c)]; }

// The on-disk spelling of a path that the rules of text leave as it is:
// ASCII without forbidden characters or a drive, no empty name except
// after a final separator, and no name ending in a dot or a space (so no
// "." or "..", and nothing to trim). Most paths are such, and need no
// taking apart; any other gives nothing. Checked and copied in one pass
// into `out` (room for the path and its terminator): each separator
// becomes "/", a final one is dropped. The length written.
std::optional<std::size_t> PlainSpellingIn(std::string_view windowsPath, char* out) {
  if (windowsPath.empty() || (windowsPath.size() >= 2 && windowsPath[1] == ':')) return std::nullopt;
  const PlainPathByte first = KindOf(windowsPath[0]);
  if (first == PlainPathByte::kNotPlain) return std::nullopt;
  const bool rooted = first == PlainPathByte::kSeparator;
  const char* in = windowsPath.data();
  const std::size_t size = windowsPath.size();
  std::memcpy(out, in, size);
  if (rooted) out[0] = '/';
  std::size_t nameStart = rooted ? 1 : 0;
  for (std::size_t i = 1; i < size; ++i) {
    const PlainPathByte kind = KindOf(in[i]);
    if (kind == PlainPathByte::kName) continue;
    if (kind == PlainPathByte::kNotPlain) return std::nullopt;
    if (i == nameStart) return std::nullopt;  // an empty name
    const char last = in[i - 1];
    if (last == '.' || last == ' ') return std::nullopt;
    out[i] = '/';
    nameStart = i + 1;
  }
  std::size_t length = size;
  if (nameStart < size) {
    const char last = in[size - 1];
    if (last == '.' || last == ' ') return std::nullopt;
  } else if (size > 1) {
    --length;  // the final separator
  }
  out[length] = '\0';
  return length;
}

std::optional<std::string> PlainSpelling(std::string_view windowsPath) {
  std::string spelt(windowsPath.size(), '\0');
  const std::optional<std::size_t> length = PlainSpellingIn(windowsPath, spelt.data());
  if (!length) return std::nullopt;
  spelt.resize(*length);
  return spelt;
}

// ResolveComponents with listFirst for a path spelt plainly (PlainSpelling),
// whose folder is there as spelt: then only its last name can differ, and
// the path needs no taking apart. Empty when the folder cannot be listed as
// spelt; the caller then takes the path apart.
struct ExistingAnswer {
  std::string path;
  bool exists = false;
};
std::optional<ExistingAnswer> ResolvePlainExisting(std::string spelt) {
  const std::size_t slash = spelt.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  if (nameStart == spelt.size()) return std::nullopt;  // the root alone
  // A plain path's names never end in a dot: no "." or ".." here.
  const std::string_view name = std::string_view(spelt).substr(nameStart);
  std::string parent = spelt.substr(0, slash == 0 ? 1 : slash == std::string::npos ? 0 : slash);
  std::shared_ptr<const FolderListing> listing = ListingOf(parent.empty() ? "." : parent);
  if (listing == nullptr) return std::nullopt;
  // Listed there exactly is what a status read would have found.
  if (listing->Holds(name)) return ExistingAnswer{std::move(spelt), true};
  const std::optional<std::string_view> sameButCase = listing->SameButCase(name);
  if (!sameButCase) return ExistingAnswer{std::move(spelt), false};
  AppendComponent(parent, *sameButCase);
  return ExistingAnswer{std::move(parent), true};
}

}  // namespace

std::optional<std::string> ResolvePath(std::string_view windowsPath) {
  std::optional<ParsedPath> parsed = ParseWindowsPath(windowsPath);
  if (!parsed) return std::nullopt;
  bool exists = false;
  return ResolveComponents(parsed->base, parsed->components, &exists);
}

std::optional<std::string> ResolveExistingPath(std::string_view windowsPath) {
  if (std::optional<std::string> plain = PlainSpelling(windowsPath)) {
    if (std::optional<ExistingAnswer> answer = ResolvePlainExisting(std::move(*plain))) {
      if (!answer->exists) return std::nullopt;
      return std::move(answer->path);
    }
  }
  std::optional<ParsedPath> parsed = ParseWindowsPath(windowsPath);
  if (!parsed) return std::nullopt;
  bool exists = false;
  std::string resolved = ResolveComponents(parsed->base, parsed->components, &exists, true);
  if (!exists) return std::nullopt;
  return resolved;
}

std::optional<std::string> SpeltPath(std::string_view windowsPath) {
  if (std::optional<std::string> plain = PlainSpelling(windowsPath)) return plain;
  std::optional<ParsedPath> parsed = ParseWindowsPath(windowsPath);
  if (!parsed) return std::nullopt;
  std::string spelt = parsed->base;
  for (const Component& component : parsed->components) AppendComponent(spelt, component.utf8);
  return spelt.empty() ? "." : spelt;
}

bool PlainSpeltPathIn(std::string_view windowsPath, char* out, std::size_t size) {
  return windowsPath.size() < size && PlainSpellingIn(windowsPath, out).has_value();
}

std::optional<FolderStamp> CacheableFolderStampOf(std::string_view windowsFolder) {
  const FolderCheckScope oneLookAtChanges;
  // A folder there as spelt is the one resolution gives (the exact name
  // wins), so one status read serves both when it is.
  const std::optional<std::string> plain = PlainSpelling(windowsFolder);
  if (plain) {
    if (std::optional<FolderStamp> stamp = CacheableFolderStamp(*plain)) return stamp;
  }
  std::optional<ParsedPath> parsed = ParseWindowsPath(windowsFolder);
  if (!parsed) return std::nullopt;
  std::string exact = parsed->base;
  for (const Component& component : parsed->components) AppendComponent(exact, component.utf8);
  if (exact.empty()) exact = ".";
  if (!plain) {
    if (std::optional<FolderStamp> stamp = CacheableFolderStamp(exact)) return stamp;
  }
  bool exists = false;
  const std::string resolved = ResolveComponents(parsed->base, parsed->components, &exists);
  if (resolved == exact) return std::nullopt;
  return CacheableFolderStamp(resolved);
}

std::optional<std::string> ToWindowsPath(std::string_view diskPath) {
  // A "\" inside an on-disk name would read back as a separator.
  if (diskPath.find('\\') != std::string_view::npos) return std::nullopt;
  // ASCII is the same bytes in both code pages, both ways, so it needs no
  // converting back to be sure of the way there.
  const bool ascii = IsAscii(diskPath);
  std::optional<std::string> windowsPath =
      ascii ? std::string(diskPath) : Convert(CP_UTF8, kGameCodePage, diskPath);
  // Only a spelling that converts back to the very same name can reopen it.
  if (!ascii && (!windowsPath || Convert(kGameCodePage, CP_UTF8, *windowsPath) != diskPath))
    return std::nullopt;
  // "/" (0x2F) is never the second byte of a CP932 character.
  for (char& c : *windowsPath) {
    if (c == '/') c = '\\';
  }
  return windowsPath;
}

std::optional<std::string> WindowsNameOf(std::string_view diskName) {
  std::optional<std::string> name = ToWindowsPath(diskName);
  if (name) return name;
  // Not UTF-8 but CP932: a name left in the game's own code page. A "\"
  // of its own would read back as a separator (as the second byte of a
  // character it is part of that character).
  if (ToUtf16(CP_UTF8, diskName) || !ToUtf16(kGameCodePage, diskName)) return std::nullopt;
  for (std::string_view character : SplitCharacters(diskName)) {
    if (character == "\\") return std::nullopt;
  }
  return std::string(diskName);
}

std::optional<std::string> WindowsFolderForm(std::string_view diskFolder) {
  std::optional<std::string> plain = ToWindowsPath(diskFolder);
  if (plain && plain->size() <= kLongestFolderForm) return plain;
  std::optional<std::string> substitute = SubstituteDriveForm(std::string(diskFolder), kLongestFolderForm);
  if (!substitute) SetLastError(plain ? ERROR_FILENAME_EXCED_RANGE : ERROR_NO_UNICODE_TRANSLATION);
  return substitute;
}

void ForgetSubstituteDrives() { ForgetAllSubstituteDrives(); }

bool EndsWithSeparator(std::string_view windowsPath) {
  bool separator = false;
  for (std::size_t i = 0; i < windowsPath.size(); ++i) {
    separator = IsSeparator(windowsPath[i]);
    if (IsCp932LeadByte(static_cast<unsigned char>(windowsPath[i]))) ++i;  // its second byte may be 0x5C
  }
  return separator;
}

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  std::vector<std::string_view> patternCharacters = SplitCharacters(pattern);
  std::vector<std::string_view> nameCharacters = SplitCharacters(name);
  std::size_t size = patternCharacters.size();
  if (MatchCharacters(patternCharacters, size, nameCharacters)) return true;
  // As on Windows, a final ".*" also matches a name without an extension, so
  // "*.*" matches every name.
  return size >= 2 && patternCharacters[size - 2] == "." && patternCharacters[size - 1] == "*" &&
         MatchCharacters(patternCharacters, size - 2, nameCharacters);
}

}  // namespace win32
