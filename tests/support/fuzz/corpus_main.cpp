// Runs a fuzz target over files instead of under the fuzzer, so that every
// fuzz target also runs as an ordinary test over its corpus (and over any
// input the fuzzer found, once it is added there):
//
//   map_file_fuzz tests/game/data/fuzz/corpus/map_file [more files or folders]
//
// With --random-runs=N it runs N further inputs after the corpus, each one
// of the corpus inputs in turn with a few random changes (bytes replaced,
// put in, taken out or repeated), from a fixed seed so that every run sees
// the same inputs; --seed=S picks another seed. A failing variation is
// written to the current folder as random-failure.bin before it runs, so
// that it can be kept and replayed.
//
// A target that fails aborts the program; otherwise it ends with 0 after
// saying how many inputs ran. An empty corpus is an error, so a moved
// folder cannot pass unnoticed.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

struct Options {
  long randomRuns = 0;
  unsigned long seed = 20261215;
};

// Takes the options out of the arguments; the rest are corpus paths.
bool ReadOption(std::string_view argument, Options& options) {
  constexpr std::string_view kRuns = "--random-runs=";
  constexpr std::string_view kSeed = "--seed=";
  if (argument.starts_with(kRuns)) {
    options.randomRuns = std::strtol(argument.substr(kRuns.size()).data(), nullptr, 10);
    return true;
  }
  if (argument.starts_with(kSeed)) {
    options.seed = std::strtoul(argument.substr(kSeed.size()).data(), nullptr, 10);
    return true;
  }
  return false;
}

std::vector<std::filesystem::path> Inputs(int argc, char** argv, Options& options) {
  std::vector<std::filesystem::path> inputs;
  for (int i = 1; i < argc; ++i) {
    if (ReadOption(argv[i], options)) continue;
    const std::filesystem::path path(argv[i]);
    if (!std::filesystem::is_directory(path)) {
      inputs.push_back(path);
      continue;
    }
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
      if (entry.is_regular_file()) inputs.push_back(entry.path());
    }
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

// One to eight changes at random places.
std::vector<std::uint8_t> Varied(std::vector<std::uint8_t> bytes, std::mt19937& random) {
  const int changes = static_cast<int>(random() % 8) + 1;
  for (int i = 0; i < changes; ++i) {
    const std::size_t at = bytes.empty() ? 0 : random() % (bytes.size() + 1);
    const auto byte = static_cast<std::uint8_t>(random());
    switch (random() % 4) {
      case 0:
        if (at < bytes.size()) bytes[at] = byte;
        break;
      case 1:
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), byte);
        break;
      case 2:
        if (at < bytes.size()) bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at));
        break;
      default: {
        // A piece of the input repeated where it stands.
        const std::size_t length =
            std::min<std::size_t>(bytes.size() - std::min(at, bytes.size()), 1 + random() % 8);
        const std::vector<std::uint8_t> piece(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                              bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), piece.begin(), piece.end());
        break;
      }
    }
  }
  return bytes;
}

void Keep(const std::vector<std::uint8_t>& bytes) {
  std::ofstream file("random-failure.bin", std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  const std::vector<std::filesystem::path> inputs = Inputs(argc, argv, options);
  if (inputs.empty()) {
    std::fprintf(stderr, "no inputs: give corpus folders or files\n");
    return 2;
  }
  std::vector<std::vector<std::uint8_t>> corpus;
  for (const std::filesystem::path& input : inputs) {
    std::ifstream file(input, std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "cannot read %s\n", input.c_str());
      return 2;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                          std::istreambuf_iterator<char>()};
    std::printf("%s (%zu bytes)\n", input.filename().c_str(), bytes.size());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    corpus.push_back(bytes);
  }
  std::printf("%zu inputs ran\n", inputs.size());
  if (options.randomRuns <= 0) return 0;
  std::mt19937 random(static_cast<std::mt19937::result_type>(options.seed));
  for (long run = 0; run < options.randomRuns; ++run) {
    const std::vector<std::uint8_t> bytes =
        Varied(corpus[static_cast<std::size_t>(run) % corpus.size()], random);
    Keep(bytes);
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  }
  std::filesystem::remove("random-failure.bin");
  std::printf("%ld variations ran (seed %lu)\n", options.randomRuns, options.seed);
  return 0;
}
