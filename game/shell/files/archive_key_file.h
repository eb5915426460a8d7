#pragma once
// GameFile.data: a game may ship the key of its data archives in this file
// of its data folder instead of using the player's built-in keys.
//
// Layout (17,726 bytes): an 8-byte signature, the length of a second text,
// the length of the key text (1-255), ten bytes holding the writer's
// signature text, a body of 17,705 random filler bytes (1-255) with the key
// text, the second text and its inverse spread through it at a stride of
// 16,705 / key length, and a trailer byte 0x91. Everything from offset 10 to
// the trailer is XORed with a fixed byte stream.
//
// The scramble only hides the key from a casual look: the stream is the C
// run time's generator from a fixed seed, so anyone can undo it. It is kept
// because existing key files are written in it, not as protection.

#include <cstdint>
#include <string>

inline constexpr std::size_t kArchiveKeyFileSize = 17726;

enum ArchiveKeyFileMode : std::int32_t {
  kArchiveKeyFileRead = 0,
  kArchiveKeyFileWrite = 1,
  kArchiveKeyFileCheck = 10,
};

// The file's path: the program's folder + g_BaseFolder + "GameFile.data".
std::string ArchiveKeyFilePath();

// Mode 1 writes the file from `keyText`, `signatureText` and `secondText`:
// "OK", "FILE CAN'T OPEN." when it cannot be written, "" for a key text the
// file cannot hold (empty or longer than 255 bytes). Mode 0 reads it and
// gives its key text; mode 10 reads and checks it and gives "". The read
// modes give "" for a missing file, one shorter than the layout, one whose
// key length is 0 and one whose trailer is not 0x91. Any other mode does
// nothing and gives "".
std::string ReadWriteGameFileData(const std::string& keyText, const std::string& signatureText,
                                  std::int32_t mode, const std::string& secondText);

// The same on the file at `path`.
std::string WriteArchiveKeyFile(const std::string& path, const std::string& keyText,
                                const std::string& signatureText, const std::string& secondText);
std::string ReadArchiveKeyFile(const std::string& path);

// XORs bytes 10 to 17,724 of a file image with the scramble stream (the
// same call undoes it). `bytes` must hold at least kArchiveKeyFileSize bytes.
void ScrambleArchiveKeyFile(std::string& bytes);
