#pragma once
// Whole text files as the shell reads and writes them. Text is written as
// the Windows run time's text mode writes it ("\n" becomes "\r\n"), and every
// file written replaces the old one only once it is complete: the bytes go to
// a temporary file in the same folder, which is then renamed over it.

#include <optional>
#include <string>
#include <string_view>

// The whole file through the archive-aware file API (a file packed in a
// data archive reads as well as a loose one), whatever its size, also while
// loading runs in the background; none when it does not open or a read
// fails.
std::optional<std::string> ReadFileThroughArchives(const std::string& path);

// ReadFileThroughArchives, the text ending at the file's first zero byte; a
// file that does not open shows a message box naming it and gives "".
std::string VRIM_FileReadText(const std::string& path);

// Makes `text`, with every "\n" written as "\r\n", the whole content of the
// file; false when it cannot be written (the old file then stays).
bool WriteTextFileReplacing(const std::string& path, std::string_view text);

// WriteTextFileReplacing; a failure shows a message box naming the file.
bool WriteTextFile(std::string_view text, const std::string& path);

// Makes the output file the bytes of the three inputs in order, followed by
// one zero byte. An input that is empty or does not open is left out. False
// only when the output cannot be written.
bool JoinFiles(const std::string& output, const std::string& input1, const std::string& input2,
               const std::string& input3);
