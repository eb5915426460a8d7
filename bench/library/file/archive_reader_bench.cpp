// Archive members through the archive reader, against the references in the
// same run: a member opened, read whole and closed, from a keyed archive read
// whole into memory and from one streamed from its file, in each coded form;
// beside the raw member decoder on the same stored bytes and zlib's
// uncompress of the same content; and the copy out of a coded member, which
// is decoded at open, timed on its own. And member lookup by name in folders
// of 10, 1,000 and 10,000 members beside a hash map of the same names.
//
// The contents: a tile sheet (4 MiB), script text (256 KiB), sound (1 MiB)
// and a 48 MiB member of mixed game data, each in the three coded forms in
// an archive of its own, made by the archive writer the tests use when a
// benchmark first needs it and removed at exit.

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "archive_bench_content.h"
#include "library/file/archive/RzArchive_Member.h"
#include "library/file/archive/RzArchive_Reader.h"
#include "library/file/archive/RzArchive_ReaderMember.h"
#include "tests/support/archive/archive_writer.h"
#include "tests/support/archive/member_encoder.h"

namespace {

using namespace RuZiv;
using test_support::ArchiveFile;
using test_support::Bytes;
using test_support::MemberForm;

enum Content { kTileSheet, kText, kSound, kGame };
constexpr int kContents = 4;
constexpr MemberForm kForms[] = {MemberForm::kLz, MemberForm::kHuffman, MemberForm::kLzHuffman};
constexpr const char* kKeyText = "bench key text";

const Bytes& Data(Content content) {
  static const Bytes tiles = bench_archive::TileSheetData();
  static const Bytes text = bench_archive::TextData(256 << 10);
  static const Bytes sound = bench_archive::SoundData(1 << 20);
  if (content == kGame) {
    static const Bytes game = bench_archive::GameData(48 << 20);
    return game;
  }
  return content == kTileSheet ? tiles : content == kText ? text : sound;
}

std::string MemberPath(Content content, MemberForm form) {
  static const char* const kNames[] = {"tiles/sheet", "text/script", "sound/theme", "data/game"};
  static const char* const kFormNames[] = {"", "_lz", "_huffman", "_lzhuffman"};
  static const char* const kExtensions[] = {".bmp", ".txt", ".wav", ".dat"};
  return std::string(kNames[content]) + kFormNames[static_cast<int>(form)] + kExtensions[content];
}

// The keyed archive of one content in every coded form. With
// ARCHIVE_BENCH_KEEP naming a folder, the archive is kept there and a later
// run takes it as it is (packing the large member takes a minute, which
// repeated runs for profiles need not spend); otherwise it is removed at exit.
class ArchiveOnDisk {
 public:
  explicit ArchiveOnDisk(Content content) {
    const char* keep = std::getenv("ARCHIVE_BENCH_KEEP");
    kept_ = keep != nullptr && keep[0] != '\0';
    const std::string name = kept_ ? "rz_archive_bench_" + std::to_string(content) + ".rza"
                                   : "rz_archive_bench_" + std::to_string(::getpid()) + "_" +
                                         std::to_string(content) + ".rza";
    path_ = ((kept_ ? std::filesystem::path(keep) : std::filesystem::temp_directory_path()) / name).string();
    if (kept_ && std::filesystem::exists(path_)) return;
    std::vector<ArchiveFile> files;
    for (MemberForm form : kForms) files.push_back({MemberPath(content, form), Data(content), form});
    test_support::ArchiveOptions options;
    options.keyString = kKeyText;
    const Bytes archive = test_support::WriteArchive(files, options);
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
  }
  ~ArchiveOnDisk() {
    if (!kept_) std::filesystem::remove(path_);
  }
  std::u16string WidePath() const { return {path_.begin(), path_.end()}; }

 private:
  std::string path_;
  bool kept_ = false;
};

// Made when first needed: packing the large member takes seconds.
const ArchiveOnDisk& ArchiveOf(Content content) {
  static std::unique_ptr<ArchiveOnDisk> archives[kContents];
  if (!archives[content]) archives[content] = std::make_unique<ArchiveOnDisk>(content);
  return *archives[content];
}

Content ContentOf(const benchmark::State& state) { return static_cast<Content>(state.range(0)); }
MemberForm FormOf(const benchmark::State& state) { return kForms[state.range(1)]; }

void CheckAndCount(benchmark::State& state, const Bytes& out, const Bytes& data) {
  if (out != data) state.SkipWithError("decoded bytes differ");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

bool OpenArchive(benchmark::State& state, RzaReader* reader, bool streamed) {
  const std::u16string archivePath = ArchiveOf(ContentOf(state)).WidePath();
  const int opened = streamed ? RzaReader_OpenFileStreamed(reader, archivePath.c_str(), kKeyText)
                              : RzaReader_OpenFileWhole(reader, archivePath.c_str(), kKeyText, 0);
  if (opened != 0) state.SkipWithError("archive did not open");
  return opened == 0;
}

bool OpenMember(benchmark::State& state, RzaMemberStream* member, RzaReader* reader) {
  const std::string path = MemberPath(ContentOf(state), FormOf(state));
  const bool opened = RzaMember_Open(member, reader, path.c_str(), 0) == 0;
  if (!opened) state.SkipWithError("member did not open");
  return opened;
}

// Open, read whole in one call, close: what loading a member costs.
void ReadThroughReader(benchmark::State& state, bool streamed) {
  const Bytes& data = Data(ContentOf(state));
  RzaReader reader;
  if (!OpenArchive(state, &reader, streamed)) return;
  Bytes out(data.size());
  for (auto _ : state) {
    RzaMemberStream member;
    if (!OpenMember(state, &member, &reader)) break;
    benchmark::DoNotOptimize(RzaMember_Read(&member, out.data(), out.size()));
    RzaMember_Close(&member);
  }
  RzaReader_Close(&reader);
  CheckAndCount(state, out, data);
}

void BM_ReaderWhole(benchmark::State& state) { ReadThroughReader(state, false); }
void BM_ReaderStreamed(benchmark::State& state) { ReadThroughReader(state, true); }

// The read alone of a member opened (and so decoded) once: the part of a
// load that is not decoding.
void BM_ReaderCopyOut(benchmark::State& state) {
  const Bytes& data = Data(ContentOf(state));
  RzaReader reader;
  if (!OpenArchive(state, &reader, false)) return;
  RzaMemberStream member;
  Bytes out(data.size());
  if (OpenMember(state, &member, &reader)) {
    for (auto _ : state) {
      RzaMember_Seek(&member, 0, 0);
      benchmark::DoNotOptimize(RzaMember_Read(&member, out.data(), out.size()));
    }
    RzaMember_Close(&member);
  }
  RzaReader_Close(&reader);
  CheckAndCount(state, out, data);
}

// The raw decoder on the same member's stored bytes (not scrambled).
void BM_RawDecoder(benchmark::State& state) {
  const Bytes& data = Data(ContentOf(state));
  const auto member = test_support::EncodeMember(data, FormOf(state), kRzaHuffmanWhole);
  RzaFileEntry entry{};
  entry.dataSize = member.dataSize;
  entry.lzSize = member.lzSize;
  entry.huffmanSize = member.huffmanSize;
  Bytes out(data.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(RzaMember_Decode(member.stored.data(), member.stored.size(), entry, kRzaHuffmanWhole,
                                              out.data(), out.size()));
  }
  CheckAndCount(state, out, data);
}

void BM_ZlibUncompress(benchmark::State& state) {
  const Bytes& data = Data(ContentOf(state));
  uLongf packedSize = compressBound(data.size());
  Bytes packed(packedSize);
  compress2(packed.data(), &packedSize, data.data(), data.size(), Z_DEFAULT_COMPRESSION);
  packed.resize(packedSize);
  Bytes out(data.size());
  for (auto _ : state) {
    uLongf outSize = out.size();
    benchmark::DoNotOptimize(uncompress(out.data(), &outSize, packed.data(), packed.size()));
  }
  CheckAndCount(state, out, data);
}

// Member names as a game's data folder has them.
std::vector<std::string> MemberPaths(int count) {
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) paths.push_back("map/Map" + std::to_string(1000 + i) + ".dat");
  return paths;
}

// Every member of the folder looked up in turn, in a shuffled order, so
// that neither side is timed on one name kept in the cache.
std::vector<std::string> LookupOrder(int count) {
  std::vector<std::string> order = MemberPaths(count);
  std::shuffle(order.begin(), order.end(), std::mt19937(11));
  return order;
}

void BM_ReaderLookup(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::vector<ArchiveFile> files;
  for (const std::string& path : MemberPaths(count)) files.push_back({path, Bytes(16, 1)});
  test_support::ArchiveOptions options;
  options.keyString = kKeyText;
  Bytes image = test_support::WriteArchive(files, options);
  RzaReader reader;
  if (RzaReader_OpenMemory(&reader, image.data(), image.size(), 0, 0, kKeyText, u"bench.rza") != 0) {
    state.SkipWithError("archive did not open");
    return;
  }
  const std::vector<std::string> order = LookupOrder(count);
  RzaFileEntry entry;
  std::uint64_t holder = 0;
  std::size_t next = 0;
  std::int64_t found = 0;
  for (auto _ : state) {
    found += RzaReader_FindEntry(order[next].c_str(), &reader, &entry, &holder);
    if (++next == order.size()) next = 0;
  }
  RzaReader_Close(&reader);
  if (found != static_cast<std::int64_t>(state.iterations())) state.SkipWithError("a member was not found");
}

void BM_HashMapLookup(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::unordered_map<std::string, std::uint64_t> members;
  std::uint64_t index = 0;
  for (const std::string& path : MemberPaths(count)) members.emplace(path, index++);
  const std::vector<std::string> order = LookupOrder(count);
  std::size_t next = 0;
  std::int64_t found = 0;
  for (auto _ : state) {
    const auto at = members.find(order[next]);
    found += at != members.end();
    benchmark::DoNotOptimize(at);
    if (++next == order.size()) next = 0;
  }
  if (found != static_cast<std::int64_t>(state.iterations())) state.SkipWithError("a member was not found");
}

// Arguments: content (0 tile sheet, 1 text, 2 sound, 3 game data), form (0
// LZ, 1 Huffman, 2 LZ + Huffman).
void EveryMember(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"content", "form"});
  for (int content = 0; content < kContents; ++content)
    for (int form = 0; form < 3; ++form) benchmark->Args({content, form});
}

BENCHMARK(BM_ReaderWhole)->Apply(EveryMember);
BENCHMARK(BM_ReaderStreamed)->Apply(EveryMember);
BENCHMARK(BM_ReaderCopyOut)->Apply(EveryMember);
BENCHMARK(BM_RawDecoder)->Apply(EveryMember);
BENCHMARK(BM_ZlibUncompress)->ArgName("content")->DenseRange(kTileSheet, kGame);
BENCHMARK(BM_ReaderLookup)->Arg(10)->Arg(1000)->Arg(10000);
BENCHMARK(BM_HashMapLookup)->Arg(10)->Arg(1000)->Arg(10000);

}  // namespace
