// Fuzz target of the archive reader: the input is a whole archive image.
// Whatever the bytes, opening it, listing its root and its folders and
// reading every member must stay inside the image and either fail or give
// the bytes the head promises.
//
// Built with the corpus driver it runs as a test over corpus/archive_head.
// Under the fuzzer (clang, -fsanitize=fuzzer,address,undefined) it runs as
//   archive_head_fuzz -max_total_time=300 corpus-copy/ tests/library/file/fuzz/corpus/archive_head

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "library/file/archive/RzArchive_Reader.h"
#include "library/file/archive/RzArchive_ReaderFind.h"
#include "library/file/archive/RzArchive_ReaderMember.h"

namespace {

using namespace RuZiv;

// Member names are ASCII in the seed corpus; anything else is passed over.
bool NarrowName(const char16_t* name, std::string* out) {
  out->clear();
  for (std::size_t i = 0; name[i] != 0; ++i) {
    if (name[i] >= 0x80) return false;
    out->push_back(static_cast<char>(name[i]));
  }
  return true;
}

void ReadMember(RzaReader* reader, const std::string& path) {
  RzaMemberStream member;
  if (RzaMember_Open(&member, reader, path.c_str(), 0) != 0) return;
  std::vector<std::uint8_t> buffer(4096);
  std::size_t total = 0;
  while (total < (64u << 20)) {
    const std::size_t got = RzaMember_Read(&member, buffer.data(), buffer.size());
    if (got == 0 || got == static_cast<std::size_t>(-1)) break;
    total += got;
  }
  RzaMember_Close(&member);
}

// Lists one folder and reads its members; goes one level into sub-folders.
void Walk(RzaReader* reader, const std::string& folder, int depth) {
  FileFindInfo info{};
  RzaFindState* state = RzaFind_First(reader, (folder + "*").c_str(), &info);
  if (state == nullptr) return;
  int entries = 0;
  do {
    std::string name;
    if (!NarrowName(info.name, &name) || name == "." || name == "..") continue;
    if (info.isDirectory != 0) {
      if (depth < 2) Walk(reader, folder + name + "/", depth + 1);
    } else {
      ReadMember(reader, folder + name);
    }
  } while (++entries < 256 && RzaFind_Next(state, &info) == 0);
  RzaFind_Close(state);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> image(data, data + size);
  RzaReader reader;
  if (RzaReader_OpenMemory(&reader, image.data(), image.size(), 1, 0, nullptr, u"fuzz.vrim") != 0) return 0;
  Walk(&reader, "", 0);
  RzaReader_Close(&reader);
  return 0;
}
