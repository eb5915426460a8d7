// Opening and closing a data archive in its three modes.

#include <cstring>
#include <new>

#include "library/file/archive/RzArchive_Member.h"
#include "library/file/archive/RzArchive_Reader.h"
#include "library/file/archive/RzArchive_ReaderWalk.h"
#include "library/file/streams/RzFileAccess.h"

namespace RuZiv {

namespace {

// A null keyText selects the default text, while an empty one is used as given. The cut text and
// its length stay in the reader because RzaReader_MemberKey builds the member keys from them
// later; archiveKey is for the head, so this must run before DecodeHead.
void SetUpKey(RzaReader* reader, const char* keyText) {
  const char* text = keyText ? keyText : Archive_DefaultKeyText();
  const std::size_t length = strnlen(text, kArchiveKeyStringMax);
  std::memcpy(reader->keyString, text, length);
  reader->keyString[length] = 0;
  reader->keyLength = length;
  // A 0 length means "measure", which gives the same empty text.
  RzaKey_Derive(length, reader->keyString, &reader->archiveKey);
}

// Decodes the head from a stored block (unscrambled in place), sets the
// tables and the root as the current directory, and checks the tree.
bool DecodeHead(RzaReader* reader, std::uint8_t* stored, std::size_t storedSize) {
  // A head larger than its stored block could decode to is damaged; refuse
  // it before allocating (Huffman gives at most 8 bytes a byte, LZ at most
  // 8195 bytes for 3).
  const std::uint64_t headSize = reader->header.headSize;
  const bool plain = (reader->header.flags & kRzaFlagHeadPlain) != 0;
  // A plain head needs at least headSize stored bytes. For a coded one, dividing instead of
  // multiplying storedSize cannot overflow: with 10 stored bytes, a headSize of 240415 gives 87,
  // then 10, and passes, while 240416 gives 88, then 11, and is refused.
  if (plain ? headSize > storedSize : headSize / 2732 / 8 > storedSize) return false;
  try {
    reader->head.assign(reader->header.headSize, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (RzaHead_Decode(stored, storedSize, reader->header, reader->archiveKey, reader->head.data(),
                     reader->head.size()) != static_cast<std::int64_t>(reader->head.size()))
    return false;
  // The tables point into head's buffer, so head must not be resized or reassigned while the
  // reader is in use.
  reader->tables = {reader->head.data(), reader->head.size(), reader->header.fileTableOffset,
                    reader->header.directoryTableOffset};
  reader->currentDirectory = 0;
  RzaDirectoryEntry root;
  // The root is read separately because RzaReader_CheckTree treats an unreadable directory as the
  // end of that walk and still succeeds.
  return RzaReader_ReadDirectory(*reader, 0, &root) && RzaReader_CheckTree(*reader);
}

// Decodes from a copy, since DecodeHead unscrambles its input in place and the image's own bytes
// must stay as they are. The stored head runs from headPosition to the end of the image: 1000
// bytes with the head at 900 leave 100. Checking headPosition first keeps that subtraction from
// wrapping.
bool DecodeHeadFromImage(RzaReader* reader) {
  const RzaHeader& header = reader->header;
  if (header.headPosition > reader->imageSize) return false;
  const std::size_t storedSize = static_cast<std::size_t>(reader->imageSize - header.headPosition);
  std::vector<std::uint8_t> stored(reader->image + header.headPosition,
                                   reader->image + header.headPosition + storedSize);
  return DecodeHead(reader, stored.data(), stored.size());
}

bool ReadHeader(RzaReader* reader, const std::uint8_t* bytes, std::size_t size) {
  return RzaHeader_Read(bytes, size, &reader->header) == RzaHeaderResult::kOk;
}

// Frees the owned image and the decoded head but closes no stream, so callers close theirs first.
void Reset(RzaReader* reader) { *reader = RzaReader{}; }

// Leaves the stream at its start. The -1 of a failed seek also fails the callers' signed
// comparison with the header size.
std::int64_t StreamSize(void* stream) {
  const FileAccessTable& files = FileAccess_PlainTable();
  if (files.seek(stream, 0, 2) != 0) return -1;
  const std::int64_t size = files.tell(stream);
  if (files.seek(stream, 0, 0) != 0) return -1;
  return size;
}

bool ReadAt(void* stream, std::uint64_t position, std::uint8_t* buffer, std::size_t length) {
  const FileAccessTable& files = FileAccess_PlainTable();
  if (files.seek(stream, static_cast<std::int64_t>(position), 0) != 0) return false;
  return length == 0 || files.read(buffer, 1, length, stream) == length;
}

}  // namespace

// Without copy, the reader works on the caller's buffer, which must outlive it. If keepScrambled
// is also 0, the members are unscrambled in that buffer and stay so until RzaReader_Close.
int RzaReader_OpenMemory(RzaReader* reader, void* image, std::uint64_t size, int copy, int keepScrambled,
                         const char* keyText, const char16_t* path) {
  if (reader->open || reader->fileStream || reader->image || !image) return -1;
  if (copy) keepScrambled = 0;
  SetUpKey(reader, keyText);
  reader->path = path ? path : u"";
  reader->imageSize = size;
  if (copy) {
    reader->ownedImage.reset(new (std::nothrow) std::uint8_t[size ? size : 1]);
    if (!reader->ownedImage) return Reset(reader), -1;
    std::memcpy(reader->ownedImage.get(), image, size);
    reader->image = reader->ownedImage.get();
    reader->imageCopied = true;
  } else {
    reader->image = static_cast<std::uint8_t*>(image);
  }
  if (!ReadHeader(reader, reader->image, size)) return Reset(reader), -1;
  reader->notScrambled = (reader->header.flags & kRzaFlagNotScrambled) != 0;
  // The file modes take the code page from the header instead; it decides which byte pairs name
  // lookups treat as one character.
  reader->codePage = kRzaDefaultCodePage;
  if (!DecodeHeadFromImage(reader)) return Reset(reader), -1;
  reader->inMemory = true;
  reader->imageFromCaller = true;
  reader->keepScrambled = keepScrambled != 0;
  // Comes after the head is decoded, because the pass finds members and derives their keys through
  // its tables.
  if (!reader->notScrambled && !reader->keepScrambled && !RzaReader_UnscrambleAll(reader))
    return Reset(reader), -1;
  reader->open = true;
  return 0;
}

// Loading is complete on return, whatever background says. imageFromCaller stays false, so closing
// does not scramble the image again.
int RzaReader_OpenFileWhole(RzaReader* reader, const char16_t* path, const char* keyText,
                            int /*background*/) {
  if (reader->open || reader->fileStream || reader->image || !path) return -1;
  SetUpKey(reader, keyText);
  const FileAccessTable& files = FileAccess_PlainTable();
  void* stream = files.open(path, 0, 0, 0);
  if (!stream) return Reset(reader), -1;
  reader->path = path;
  const std::int64_t size = StreamSize(stream);
  bool ok = size >= static_cast<std::int64_t>(kRzaHeaderSize);
  if (ok) {
    reader->ownedImage.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size)]);
    ok = reader->ownedImage != nullptr;
  }
  if (ok) {
    reader->image = reader->ownedImage.get();
    reader->imageSize = static_cast<std::uint64_t>(size);
    ok = ReadAt(stream, 0, reader->image, static_cast<std::size_t>(size)) &&
         ReadHeader(reader, reader->image, reader->imageSize);
  }
  // Closed on success and failure alike, since all later reads come from the image.
  files.close(stream);
  if (ok) {
    reader->codePage = RzaHeader_CodePage(reader->header.codePage);
    reader->notScrambled = (reader->header.flags & kRzaFlagNotScrambled) != 0;
    ok = DecodeHeadFromImage(reader);
  }
  reader->inMemory = true;
  // The whole image is the reader's own, so its members are unscrambled now.
  if (ok && !reader->notScrambled) ok = RzaReader_UnscrambleAll(reader);
  if (!ok) return Reset(reader), -1;
  reader->open = true;
  return 0;
}

// Loads only the header and head; member bytes are read through the kept handle when needed.
int RzaReader_OpenFileStreamed(RzaReader* reader, const char16_t* path, const char* keyText) {
  if (reader->open || reader->fileStream || reader->image || !path) return -1;
  const FileAccessTable& files = FileAccess_PlainTable();
  void* stream = files.open(path, 0, 0, 0);
  if (!stream) return -1;
  reader->path = path;
  SetUpKey(reader, keyText);
  const std::int64_t size = StreamSize(stream);
  std::uint8_t headerBytes[kRzaHeaderSize];
  // The order matters: a failed or short size stops before any read, and headPosition is tested
  // only once the header is filled. The last test keeps the subtraction below from wrapping: a
  // 5000-byte file with its head at 4200 leaves 800 bytes.
  bool ok = size >= static_cast<std::int64_t>(kRzaHeaderSize) &&
            ReadAt(stream, 0, headerBytes, kRzaHeaderSize) &&
            ReadHeader(reader, headerBytes, kRzaHeaderSize) &&
            reader->header.headPosition <= static_cast<std::uint64_t>(size);
  if (ok) {
    reader->fileSize = static_cast<std::uint64_t>(size);
    reader->codePage = RzaHeader_CodePage(reader->header.codePage);
    reader->notScrambled = (reader->header.flags & kRzaFlagNotScrambled) != 0;
    std::vector<std::uint8_t> stored;
    try {
      stored.resize(static_cast<std::size_t>(reader->fileSize - reader->header.headPosition));
      ok = ReadAt(stream, reader->header.headPosition, stored.data(), stored.size()) &&
           DecodeHead(reader, stored.data(), stored.size());
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  }
  if (!ok) {
    files.close(stream);
    Reset(reader);
    return -1;
  }
  // Set only on success, so the failure path above closes the local handle exactly once.
  reader->fileStream = stream;
  reader->open = true;
  return 0;
}

int RzaReader_PollLoad(RzaReader* /*reader*/) { return 1; }

// Closing a reader that is not open does nothing. Scrambling a borrowed image again needs the
// head, keys and image, so it precedes Reset. The same XOR pass serves both ways: 0x41 with key
// byte 0x5A gives 0x1B, and 0x1B with 0x5A gives 0x41.
int RzaReader_Close(RzaReader* reader) {
  if (!reader->open) return 0;
  if (reader->fileStream) FileAccess_PlainTable().close(reader->fileStream);
  // An image borrowed from the caller is handed back as it was given.
  if (reader->inMemory && reader->imageFromCaller && !reader->imageCopied && !reader->notScrambled &&
      !reader->keepScrambled)
    RzaReader_UnscrambleAll(reader);
  Reset(reader);
  return 0;
}

// Null for a streamed reader. With keepScrambled set, the members in the returned image are still
// scrambled.
const std::uint8_t* RzaReader_GetImage(const RzaReader* reader) {
  return reader->open && reader->inMemory ? reader->image : nullptr;
}

}  // namespace RuZiv
