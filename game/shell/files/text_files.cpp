#include "game/shell/files/text_files.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/message_boxes.h"
#include "library/file/files/RzFile.h"
#include "platform/win32/files/replacing_write.h"
#include "platform/win32/files/text_file.h"

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;

// The rest of an open stream; none when a read fails. Read to its end rather
// than to the size asked first, so a file that changes size meanwhile is
// still read whole. The reads are done here and now even while the game
// loads in the background: a queued read would answer 0 at once (an empty
// text for a file that has settings in it) and fill the chunk after it is
// gone.
std::optional<std::string> ReadToEnd(RuZiv::ObjectHandle handle) {
  std::string bytes;
  std::vector<char> chunk(kReadChunk);
  for (;;) {
    const std::int64_t got =
        RuZiv::File_ReadMaybeAsync(handle, chunk.data(), static_cast<std::int64_t>(chunk.size()), 0);
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    bytes.append(chunk.data(), static_cast<std::size_t>(got));
  }
  return bytes;
}

std::optional<std::string> ReadPlainFile(const std::string& path) {
  std::FILE* file = win32::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  std::string bytes;
  std::vector<char> chunk(kReadChunk);
  for (std::size_t got; (got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0;) bytes.append(chunk.data(), got);
  std::fclose(file);
  return bytes;
}

std::string WithWindowsLineEnds(std::string_view text) {
  std::string converted;
  converted.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') converted += '\r';
    converted += c;
  }
  return converted;
}

}  // namespace

std::optional<std::string> ReadFileThroughArchives(const std::string& path) {
  const RuZiv::ObjectHandle handle = File_Open(path.c_str(), 0);
  if (handle == 0) return std::nullopt;
  std::optional<std::string> bytes = ReadToEnd(handle);
  File_Close(handle);
  return bytes;
}

std::string VRIM_FileReadText(const std::string& path) {
  if (std::optional<std::string> text = ReadFileThroughArchives(path)) {
    // The text is what the file holds before its first zero byte: a file made
    // by JoinFiles ends in one, and it is no part of the text.
    text->resize(std::min(text->size(), text->find('\0')));
    return *std::move(text);
  }
  ShowMessageBox(LookupMessage("読み込みエラー"),
                 FormatText(LookupMessage("VRIM_FileReadText処理 \r\n%sを読み込めませんでした。\r\nアクセス権限などをご確認下さい。"),
                            path.c_str()));
  return "";
}

bool WriteTextFileReplacing(const std::string& path, std::string_view text) {
  const std::string bytes = WithWindowsLineEnds(text);
  return win32::WriteWholeFileReplacing(path.c_str(), bytes.data(), bytes.size()) != 0;
}

bool WriteTextFile(std::string_view text, const std::string& path) {
  if (WriteTextFileReplacing(path, text)) return true;
  ShowMessageBox(LookupMessage("書き込みエラー"),
                 FormatText(LookupMessage("%sに書き込めませんでした。\r\nアクセス権限などをご確認下さい。"), path.c_str()));
  return false;
}

bool JoinFiles(const std::string& output, const std::string& input1, const std::string& input2,
               const std::string& input3) {
  std::string joined;
  for (const std::string* input : {&input1, &input2, &input3}) {
    if (input->empty()) continue;
    if (std::optional<std::string> bytes = ReadPlainFile(*input)) joined += *bytes;
  }
  joined += '\0';
  return win32::WriteWholeFileReplacing(output.c_str(), joined.data(), joined.size()) != 0;
}
