// Member streams: coded members are decoded whole at open; plain members
// are read on demand from the image or the archive file.

#include "library/file/archive/RzArchive_ReaderMember.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>

#include "library/file/archive/RzArchive_Member.h"
#include "library/file/archive/RzArchive_ReaderWalk.h"
#include "library/file/files/RzFileWin.h"

namespace RuZiv {

namespace {

// Most bytes a stored region of a given length can decode to: Huffman gives
// at most 8 bytes per byte, an LZ copy at most 8195 bytes per 3 code bytes.
// A larger data size marks a damaged entry, refused before allocating.
bool PlausibleDecodedSize(std::uint64_t dataSize, std::uint64_t storedLength) {
  return dataSize / 2732 / 8 <= storedLength;
}

// Bytes read from the archive file before they are unscrambled: well
// inside the second-level cache.
constexpr std::uint64_t kUnscramblePieceBytes = 256 * 1024;

bool IsCoded(const RzaFileEntry& entry) { return entry.lzSize != kRzaNone || entry.huffmanSize != kRzaNone; }

// Whether the member's bytes in the image are still scrambled.
bool ImageScrambled(const RzaMemberStream& member) {
  return !member.notScrambled && member.reader->keepScrambled;
}

// The stored bytes of a member read from the archive file, or copied out of
// a scrambled image, a window at a time and unscrambled as they come in.
class StoredBytesWindow final : public RzaInputWindow {
 public:
  StoredBytesWindow(const RzaMemberStream& member, std::uint64_t storedLength)
      : RzaInputWindow(storedLength),
        reader_(*member.reader),
        position_(member.regionStart),
        key_(member.notScrambled ? nullptr : &member.key),
        keyPosition_(member.entry.dataSize) {}

 private:
  bool ReadNext(std::uint8_t* to, std::size_t length) override {
    if (reader_.inMemory) {
      RzaKey_CopyXorData(to, reader_.image + position_, *key_, length, keyPosition_);
    } else if (!Rza_ReadAtAndUnscramble(reader_, position_, to, length, key_, keyPosition_)) {
      return false;
    }
    position_ += length;
    keyPosition_ += length;
    return true;
  }

  const RzaReader& reader_;
  std::uint64_t position_;
  const RzaKey* key_;
  std::uint64_t keyPosition_;
};

bool DecodeMember(RzaMemberStream* member, std::uint64_t storedLength) {
  RzaReader& reader = *member->reader;
  const auto size = static_cast<std::size_t>(member->entry.dataSize);
  const bool inPlace = reader.inMemory && !ImageScrambled(*member);
  if (!inPlace && RzaMember_IsOneBlock(member->entry, reader.header.huffmanKilobytes)) {
    // Decoded as the stored bytes come in, so they are never held whole:
    // each piece is decoded while still in cache, and a large member
    // takes no block of fresh pages for them.
    StoredBytesWindow window(*member, storedLength);
    member->decoded = RzaDecodedBlock_Allocate(size);
    return member->decoded && window.Fill() &&
           RzaMember_DecodeFrom(&window, member->entry, member->decoded.get(), size) ==
               static_cast<std::int64_t>(size);
  }
  RzaDecodedBlock scratch;
  const std::uint8_t* region = nullptr;
  if (inPlace) {
    region = reader.image + member->regionStart;
  } else {
    const auto length = static_cast<std::size_t>(storedLength);
    scratch = RzaDecodedBlock_Allocate(length);
    if (!scratch) return false;
    if (reader.inMemory) {
      // Only a scrambled image's bytes are copied out.
      RzaKey_CopyXorData(scratch.get(), reader.image + member->regionStart, member->key, length,
                         member->entry.dataSize);
    } else {
      if (!Rza_ReadAtAndUnscramble(reader, member->regionStart, scratch.get(), length,
                                   member->notScrambled ? nullptr : &member->key, member->entry.dataSize))
        return false;
    }
    region = scratch.get();
  }
  member->decoded = RzaDecodedBlock_Allocate(size);
  return member->decoded && RzaMember_Decode(region, static_cast<std::size_t>(storedLength), member->entry,
                                             reader.header.huffmanKilobytes, member->decoded.get(),
                                             size) == static_cast<std::int64_t>(size);
}

}  // namespace

bool Rza_ReadAtAndUnscramble(const RzaReader& reader, std::uint64_t position, void* buffer, std::uint64_t length,
                             const RzaKey* key, std::uint64_t keyPosition) {
  auto* stream = static_cast<PlainFileStream*>(reader.fileStream);
  if (stream == nullptr) return false;
  // Read and unscrambled a piece at a time, so the XOR finds each piece
  // still in cache instead of taking a second pass through memory.
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  for (std::uint64_t done = 0; done < length;) {
    const auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(length - done, kUnscramblePieceBytes));
    if (FileWin_ReadAt(stream, position + done, bytes + done, piece) != piece) return false;
    if (key) RzaKey_XorData(bytes + done, *key, piece, keyPosition + done);
    done += piece;
  }
  return true;
}

int RzaMember_Open(RzaMemberStream* member, RzaReader* reader, const char* path, int /*async*/) {
  *member = RzaMemberStream{};
  std::uint64_t holder = 0;
  if (!RzaReader_FindEntry(path, reader, &member->entry, &holder)) return -1;
  member->reader = reader;
  member->notScrambled = reader->notScrambled;
  const std::uint64_t archiveSize = reader->inMemory ? reader->imageSize : reader->fileSize;
  std::uint64_t storedLength = 0;
  bool ok = RzaReader_StoredRegion(*reader, member->entry, archiveSize, &member->regionStart, &storedLength);
  if (ok && !reader->inMemory) ok = reader->fileStream != nullptr;
  if (ok && !member->notScrambled) ok = RzaReader_MemberKey(*reader, holder, member->entry, &member->key);
  // An empty member has nothing to decode, whatever its form: it reads as
  // no bytes in every mode (an in-memory image leaves its stored bytes
  // scrambled).
  member->coded = IsCoded(member->entry) && member->entry.dataSize != 0;
  if (ok && member->coded) ok = PlausibleDecodedSize(member->entry.dataSize, storedLength);
  if (ok && member->coded) {
    try {
      ok = DecodeMember(member, storedLength);
    } catch (const std::exception&) {
      ok = false;
    }
  }
  if (!ok) {
    RzaMember_Close(member);
    return -1;
  }
  return 0;
}

std::size_t RzaMember_Read(RzaMemberStream* member, void* buffer, std::size_t length) {
  const std::uint64_t size = member->entry.dataSize;
  if (member->end || !member->reader) return 0;
  if (member->position >= size) {
    member->end = true;
    return 0;
  }
  length = static_cast<std::size_t>(std::min<std::uint64_t>(length, size - member->position));
  const std::uint64_t keyPosition = size + member->position;
  if (member->coded) {
    std::memcpy(buffer, member->decoded.get() + member->position, length);
  } else if (member->reader->inMemory) {
    const std::uint8_t* stored = member->reader->image + member->regionStart + member->position;
    if (ImageScrambled(*member)) {
      RzaKey_CopyXorData(buffer, stored, member->key, length, keyPosition);
    } else {
      std::memcpy(buffer, stored, length);
    }
  } else {
    if (!Rza_ReadAtAndUnscramble(*member->reader, member->regionStart + member->position, buffer, length,
                                 member->notScrambled ? nullptr : &member->key, keyPosition))
      return 0;
  }
  member->position += length;
  member->end = false;
  return length;
}

int RzaMember_Seek(RzaMemberStream* member, std::int64_t offset, int origin) {
  const auto size = static_cast<std::int64_t>(member->entry.dataSize);
  std::int64_t target = offset;
  if (origin == 1) target = static_cast<std::int64_t>(member->position) + offset;
  if (origin == 2) target = size + offset;
  member->position = static_cast<std::uint64_t>(std::clamp<std::int64_t>(target, 0, size));
  member->end = false;
  return 0;
}

std::uint64_t RzaMember_Tell(const RzaMemberStream* member) { return member->position; }

int RzaMember_Eof(const RzaMemberStream* member) { return member->end ? -1 : 0; }

int RzaMember_FinishAsyncRead(RzaMemberStream* /*member*/) { return 1; }

int RzaMember_Close(RzaMemberStream* member) {
  *member = RzaMemberStream{};
  return 0;
}

}  // namespace RuZiv
