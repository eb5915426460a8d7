#pragma once
// One open data archive: its header, decoded head, key, and either a memory
// image of the whole archive or a plain stream on the archive file. Lookups
// change and restore the reader's current directory, so they must not run
// on one reader at the same time.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "library/file/archive/RzArchive_Format.h"
#include "library/file/archive/RzArchive_Key.h"
#include "library/file/archive/RzArchive_KeySource.h"

namespace RuZiv {

// The members of one directory by kind and name, built at its first lookup
// so lookups cost the same however many members it has: an open-addressed
// table over the members (the first of each name, in order), keyed by
// everything a name comparison looks at (kind, check value and the
// upper-cased name units), so it finds exactly the member a scan in order
// would find first. A directory whose records stop being readable at some
// member indexes only those before it, as a scan would stop there.
struct RzaIndexedMember {
  std::uint64_t hash;
  bool directory;
  std::uint16_t checkValue;
  std::uint16_t units;
  const std::uint8_t* upperCased;  // into the reader's head, which outlives the index
  RzaFileEntry entry;
};
struct RzaDirectoryIndex {
  std::vector<RzaIndexedMember> members;
  std::vector<std::uint32_t> slots;  // a power of two of them; 0 free, else a member's index + 1
};
// Where a lookup finds a directory's index: by the directory's offset.
// Offsets on a record boundary (all that a sound archive has) go straight
// to their slot; others go through a map.
struct RzaDirectoryIndexes {
  std::vector<std::unique_ptr<RzaDirectoryIndex>> byRecord;  // by offset / record size
  std::unordered_map<std::uint64_t, std::unique_ptr<RzaDirectoryIndex>> offRecord;
};

// The folders of the last file found, as spelt before its name, from the
// directory where that lookup started: a file of the same folder found next
// (a game loads a folder's files together) skips walking them again.
struct RzaFolderMemo {
  bool valid = false;
  std::uint64_t start = 0;    // directory the walk started from
  std::string path;           // the bytes walked, up to the separator before the name
  std::uint64_t reached = 0;  // directory they led to
};

struct RzaReader {
  bool open = false;
  RzaHeader header{};
  std::uint32_t codePage = kRzaDefaultCodePage;
  void* fileStream = nullptr;  // streamed mode
  std::uint64_t fileSize = 0;  // streamed mode
  std::uint8_t* image = nullptr;
  std::uint64_t imageSize = 0;
  std::unique_ptr<std::uint8_t[]> ownedImage;  // read by the reader or copied
  std::vector<std::uint8_t> head;
  RzaHeadTables tables{};
  std::uint64_t currentDirectory = 0;  // offset in the directory table
  std::u16string path;
  bool notScrambled = false;
  RzaKey archiveKey{};
  char keyString[kArchiveKeyStringMax + 1] = {};
  std::size_t keyLength = 0;
  bool inMemory = false;
  bool imageFromCaller = false;
  bool imageCopied = false;
  bool keepScrambled = false;
  RzaDirectoryIndexes directoryIndexes;
  RzaFolderMemo lastFolder;  // built at each directory's first lookup
};

// The search key of one path component: upper-cased, zero-padded to whole
// 4-byte units, with its byte sum.
inline constexpr std::size_t kRzaPreparedNameMax = 1024;
// Only the units x 4 bytes of the name are written: a lookup does not pay
// for clearing the rest.
struct RzaPreparedName {
  std::uint16_t units = 0;
  std::uint16_t checkValue = 0;
  std::uint8_t bytes[kRzaPreparedNameMax];
};

// image is used in place unless copy; a null keyText means the default key.
// In place and not keepScrambled, the members are unscrambled inside the
// caller's image until the reader closes. 0; -1.
int RzaReader_OpenMemory(RzaReader* reader, void* image, std::uint64_t size, int copy, int keepScrambled,
                         const char* keyText, const char16_t* path);
// Reads the whole file into memory. 0; -1.
int RzaReader_OpenFileWhole(RzaReader* reader, const char16_t* path, const char* keyText, int background);
// Keeps only the head in memory; members are read from the file. 0; -1.
int RzaReader_OpenFileStreamed(RzaReader* reader, const char16_t* path, const char* keyText);
// 1: no background load is pending (loads complete at open).
int RzaReader_PollLoad(RzaReader* reader);
int RzaReader_Close(RzaReader* reader);
const std::uint8_t* RzaReader_GetImage(const RzaReader* reader);

// Characters in the reader's code page up to a zero or a separator.
// Returns the bytes of the component.
std::size_t Rza_PrepareNameComponent(const char* text, const RzaReader& reader, RzaPreparedName* prepared);
// Bytes of the character at text in the code page (1 or 2).
std::size_t Rza_CharLength(std::uint32_t codePage, const char* text);

int RzaReader_EnterDirectory(RzaReader* reader, const RzaPreparedName& prepared);
int RzaReader_ChangeDirectory(RzaReader* reader, const char* path, int restoreOnFailure,
                              RzaPreparedName* preparedOut);
// The entry of a file (not a directory) named by path; holderOut receives
// the offset of its directory. False when absent.
bool RzaReader_FindEntry(const char* path, RzaReader* reader, RzaFileEntry* entry, std::uint64_t* holderOut);
// Position of a member's stored bytes inside the image, and its size.
int RzaReader_GetMemberImage(RzaReader* reader, const char* name, std::uint64_t* position,
                             std::uint64_t* size);

// The first member of the directory at directoryOffset that is a directory
// (or a file) named prepared. False when there is none.
bool RzaReader_FindMember(RzaReader* reader, std::uint64_t directoryOffset, const RzaPreparedName& prepared,
                          bool directory, RzaFileEntry* entry);

// Internal helpers shared by the reader's files.
bool RzaReader_ReadDirectory(const RzaReader& reader, std::uint64_t offset, RzaDirectoryEntry* directory);
bool RzaReader_ReadMember(const RzaReader& reader, const RzaDirectoryEntry& directory, std::uint64_t index,
                          RzaFileEntry* entry);
bool RzaReader_NameMatches(const RzaReader& reader, const RzaFileEntry& entry,
                           const RzaPreparedName& prepared);
// The member key of a file held by the directory at holderOffset.
bool RzaReader_MemberKey(const RzaReader& reader, std::uint64_t holderOffset, const RzaFileEntry& entry,
                         RzaKey* key);

}  // namespace RuZiv
