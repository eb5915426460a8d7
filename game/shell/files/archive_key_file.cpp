/*
 * Packs a short key text into a fixed-size file image and takes it out again. Writing lays down
 * the header, fills the body with random bytes, sets the texts over that filler, scrambles the
 * image, then adds the trailer and stores it. Reading applies the same scramble to undo it, then
 * collects the key bytes at the stride the key length gives. Filling and scrambling reseed the
 * same generator, so neither may run in the middle of the other.
 */
#include "game/shell/files/archive_key_file.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

#include "game/shell/files/exe_folder.h"
#include "game/shell/state/startup_globals.h"
#include "platform/win32/files/replacing_write.h"
#include "platform/win32/files/text_file.h"
#include "platform/win32/system/crt_rand.h"

namespace {

// The fifth byte, 0xBA, also seeds the scramble, so changing it makes existing files unreadable.
constexpr std::array<std::uint8_t, 8> kSignature{0xE5, 0xED, 0xA1, 0x9C, 0xBA, 0x5F, 0x9A, 0x63};
constexpr std::size_t kSecondLengthAt = 8;
constexpr std::size_t kKeyLengthAt = 9;
constexpr std::size_t kSignatureTextAt = 10;
constexpr std::size_t kSignatureTextSize = 10;
constexpr std::size_t kBodyAt = 20;
constexpr std::size_t kTrailerAt = 17725;
constexpr std::uint8_t kTrailer = 0x91;
// The key is spread over the body less its last 1,000 bytes.
constexpr std::size_t kSpreadLength = 16705;
// A 255-byte key gives the smallest stride, 16,705 / 255 = 65. Both offsets stay below it, so
// neither copy of the second text can land on a key byte.
constexpr std::size_t kSecondTextOffset = 32;
constexpr std::size_t kInverseTextOffset = 64;
constexpr std::size_t kLongestKey = 255;

constexpr char kWritten[] = "OK";
constexpr char kCannotWrite[] = "FILE CAN'T OPEN.";

std::optional<std::string> ReadBinaryFile(const std::string& path) {
  std::FILE* file = win32::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  std::string bytes;
  std::vector<char> chunk(kArchiveKeyFileSize);
  for (std::size_t got; (got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0;)
    bytes.append(chunk.data(), got);
  std::fclose(file);
  return bytes;
}

void PutInBody(std::string& bytes, std::size_t at, char c) {
  if (at < kTrailerAt) bytes[at] = c;
}

}  // namespace

std::string ArchiveKeyFilePath() { return ProgramFolder() + g_BaseFolder + "GameFile." + "data"; }

void ScrambleArchiveKeyFile(std::string& bytes) {
  // Seeding here restarts the stream on each call, which is what lets a second call undo the
  // first. One number is drawn per byte, so skipping a byte would shift the stream for the rest.
  win32::srand(kSignature[4]);
  for (std::size_t at = kSignatureTextAt; at < kTrailerAt; ++at) {
    bytes[at] = static_cast<char>(static_cast<std::uint8_t>(bytes[at]) ^ ((win32::rand() & 0xFF000) >> 12));
  }
}

std::string WriteArchiveKeyFile(const std::string& path, const std::string& keyText,
                                const std::string& signatureText, const std::string& secondText) {
  // The length has to fit one byte, and 0 would divide by zero in the stride below.
  if (keyText.empty() || keyText.size() > kLongestKey) return "";
  std::string bytes(kArchiveKeyFileSize, '\0');
  for (std::size_t i = 0; i < kSignature.size(); ++i) bytes[i] = static_cast<char>(kSignature[i]);
  bytes[kSecondLengthAt] = static_cast<char>(secondText.size() & 0xFF);
  bytes[kKeyLengthAt] = static_cast<char>(keyText.size());
  std::copy_n(signatureText.begin(), std::min(signatureText.size(), kSignatureTextSize),
              bytes.begin() + kSignatureTextAt);
  win32::srand(static_cast<unsigned int>(std::time(nullptr)));
  for (std::size_t at = kBodyAt; at < kTrailerAt; ++at)
    bytes[at] = static_cast<char>(win32::rand() % 255 + 1);
  // A 16-byte key has stride 1,044, so its bytes lie at 20, 1,064 and so on up to 15,680.
  const std::size_t stride = kSpreadLength / keyText.size();
  for (std::size_t i = 0; i < keyText.size(); ++i) bytes[kBodyAt + stride * i] = keyText[i];
  for (std::size_t i = 0; i < secondText.size(); ++i) {
    // A second text longer than the key can run past the body; PutInBody drops those bytes.
    PutInBody(bytes, kBodyAt + stride * i + kSecondTextOffset, secondText[i]);
    PutInBody(bytes, kBodyAt + stride * i + kInverseTextOffset, static_cast<char>(~secondText[i]));
  }
  ScrambleArchiveKeyFile(bytes);
  bytes[kTrailerAt] = static_cast<char>(kTrailer);
  return win32::WriteWholeFileReplacing(path.c_str(), bytes.data(), bytes.size()) ? kWritten : kCannotWrite;
}

std::string ReadArchiveKeyFile(const std::string& path) {
  std::optional<std::string> bytes = ReadBinaryFile(path);
  if (!bytes || bytes->size() < kArchiveKeyFileSize) return "";
  ScrambleArchiveKeyFile(*bytes);
  // This byte lies before the scrambled range. The cast keeps lengths above 127 from turning
  // negative.
  const std::size_t keyLength = static_cast<std::uint8_t>((*bytes)[kKeyLengthAt]);
  if (keyLength == 0 || static_cast<std::uint8_t>((*bytes)[kTrailerAt]) != kTrailer) return "";
  const std::size_t stride = kSpreadLength / keyLength;
  std::string key;
  for (std::size_t i = 0; i < keyLength; ++i) key += (*bytes)[kBodyAt + stride * i];
  return key;
}

std::string ReadWriteGameFileData(const std::string& keyText, const std::string& signatureText,
                                  std::int32_t mode, const std::string& secondText) {
  switch (mode) {
    case kArchiveKeyFileWrite:
      return WriteArchiveKeyFile(ArchiveKeyFilePath(), keyText, signatureText, secondText);
    case kArchiveKeyFileRead:
      return ReadArchiveKeyFile(ArchiveKeyFilePath());
    case kArchiveKeyFileCheck:
      ReadArchiveKeyFile(ArchiveKeyFilePath());
      return "";
    default:
      return "";
  }
}
