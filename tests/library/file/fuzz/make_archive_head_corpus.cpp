// Writes the seed corpus of archive_head_fuzz into a folder:
//   make_archive_head_corpus tests/library/file/fuzz/corpus/archive_head
// The files are checked in; run this again when the format changes.

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/archive/archive_writer.h"

namespace {

using test_support::ArchiveFile;
using test_support::ArchiveOptions;
using test_support::Bytes;
using test_support::MemberForm;

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// No mode byte here: archive_head_fuzz takes its whole input as the archive image.
bool Write(const std::string& folder, const std::string& name, const Bytes& image) {
  std::ofstream file(folder + "/" + name, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_archive_head_corpus FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  // The members cover four stored forms and three folder depths. Walk starts at depth 0 and enters
  // sub-folders while the depth is below 2, so MapData/Sub/ at depth 2 is the deepest folder it
  // lists; a member placed lower would not be read. Names stay ASCII because NarrowName passes
  // over others.
  const std::vector<ArchiveFile> files = {
      {"Game.dat", Text("game information"), MemberForm::kPlain},
      {"BasicData/CommonEvent.dat", Text(std::string(300, 'c')), MemberForm::kLz},
      {"MapData/Map001.mps", Text("abababababababababab map"), MemberForm::kHuffman},
      {"MapData/Sub/Map002.mps", Text(std::string(50, 'z') + "tail"), MemberForm::kLzHuffman},
  };
  // Keeps the defaults of ArchiveOptions, while `plain` changes both the scrambling and the form
  // of the head.
  ArchiveOptions scrambled;
  ArchiveOptions plain;
  plain.scrambled = false;
  plain.headPlain = true;
  // The empty archive has a head but no members, so it exercises opening and listing without any
  // member to read.
  bool ok = Write(folder, "scrambled.bin", test_support::WriteArchive(files, scrambled)) &&
            Write(folder, "plain.bin", test_support::WriteArchive(files, plain)) &&
            Write(folder, "empty.bin", test_support::WriteArchive({}, plain));
  return ok ? 0 : 1;
}
