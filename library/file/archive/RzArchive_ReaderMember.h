#pragma once
// One open member of a data archive, read decoded and unscrambled.

#include <cstddef>
#include <cstdint>

#include "library/file/archive/RzArchive_DecodedBlock.h"
#include "library/file/archive/RzArchive_Reader.h"

namespace RuZiv {

struct RzaMemberStream {
  RzaReader* reader = nullptr;
  RzaFileEntry entry{};
  std::uint64_t regionStart = 0;            // stored bytes' position in the archive
  RzaDecodedBlock decoded;  // the whole member of a coded member
  bool coded = false;
  bool notScrambled = false;
  RzaKey key{};
  bool end = false;
  std::uint64_t position = 0;
};

// path is in the archive's code page. Members open synchronously whatever
// async says. 0; -1 when absent, a directory, or damaged.
int RzaMember_Open(RzaMemberStream* member, RzaReader* reader, const char* path, int async);
std::size_t RzaMember_Read(RzaMemberStream* member, void* buffer, std::size_t length);
// origin 0 start, 1 current, 2 end; clamped to the member. 0.
int RzaMember_Seek(RzaMemberStream* member, std::int64_t offset, int origin);
std::uint64_t RzaMember_Tell(const RzaMemberStream* member);
// -1 after a read at the end, until the next seek; else 0.
int RzaMember_Eof(const RzaMemberStream* member);
int RzaMember_FinishAsyncRead(RzaMemberStream* member);
int RzaMember_Close(RzaMemberStream* member);

// Reads length bytes at position of a streamed reader's archive file (the
// one handle all its members share) and XORs them with key (null: none) at
// keyPosition. False when fewer bytes could be read.
bool Rza_ReadAtAndUnscramble(const RzaReader& reader, std::uint64_t position, void* buffer, std::uint64_t length,
                             const RzaKey* key, std::uint64_t keyPosition);

}  // namespace RuZiv
