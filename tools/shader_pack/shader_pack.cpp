// Packs GLSL files into a shader package at build time:
//   shader_pack --manifest FILE --output HEADER --symbol NAME [--namespace NS] [--depfile FILE]
// The manifest (tools/shader_pack/shader_manifest.h) says which file goes
// where; the header embeds the package's blocks (package_header.h). With
// --depfile the files read are listed for the build system. Exit status 1
// with a message on a bad manifest or file, 2 on bad arguments.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "tools/shader_pack/package_header.h"
#include "tools/shader_pack/shader_manifest.h"
#include "tools/shader_pack/shader_package.h"

namespace {

namespace fs = std::filesystem;

// The optional keeps an empty file, which is an empty string, apart from one that can't be opened.
// Binary mode leaves line ends as they are.
std::optional<std::string> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

bool WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing writes out what is still buffered, so a failure at that point, such as a full disk,
  // shows in the state returned below.
  out.close();
  return static_cast<bool>(out);
}

// Make's escaping of a path in a rule: spaces and '#' take a backslash.
std::string DepfilePath(const fs::path& path) {
  std::string escaped;
  for (char c : path.generic_string()) {
    if (c == ' ' || c == '#') escaped.push_back('\\');
    escaped.push_back(c);
  }
  return escaped;
}

// Colons are let through for qualified namespaces such as A::B; main refuses them in the symbol
// itself.
bool IsIdentifier(const std::string& word) {
  if (word.empty() || (word[0] >= '0' && word[0] <= '9')) return false;
  for (char c : word) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == ':'))
      return false;
  }
  return true;
}

int Usage(const char* why) {
  std::fprintf(stderr,
               "shader_pack: %s\nusage: shader_pack --manifest FILE --output HEADER --symbol NAME "
               "[--namespace NS] [--depfile FILE]\n",
               why);
  return 2;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "shader_pack: %s\n", message.c_str());
  return 1;
}

}  // namespace

// Checks the options, reads and parses the manifest, builds all blocks in memory, and only then
// writes the header and after it the depfile. A bad manifest or shader therefore leaves an
// existing header untouched.
int main(int argc, char** argv) {
  std::map<std::string, std::string> options = {{"--namespace", "RuZiv"}};
  const std::set<std::string> known = {"--manifest", "--output", "--symbol", "--namespace", "--depfile"};
  // Options come in pairs of name and value. With argc 4 the second name is at 3 and has no
  // argv[4], so it is refused. An option given twice keeps its last value.
  for (int i = 1; i < argc; i += 2) {
    if (known.count(argv[i]) == 0 || i + 1 >= argc) return Usage("unknown option or missing value");
    options[argv[i]] = argv[i + 1];
  }
  // This test must come before the lookups with [] below, which would add a missing option as an
  // empty one.
  if (options.count("--manifest") == 0 || options.count("--output") == 0 || options.count("--symbol") == 0)
    return Usage("--manifest, --output and --symbol are needed");
  if (!IsIdentifier(options["--symbol"]) || options["--symbol"].find(':') != std::string::npos ||
      !IsIdentifier(options["--namespace"]))
    return Usage("--symbol must be an identifier, --namespace a (qualified) name");

  const fs::path manifestPath = options["--manifest"];
  const std::optional<std::string> manifestText = ReadFile(manifestPath);
  if (!manifestText) return Fail(manifestPath.string() + " cannot be read");
  shader_pack::PackageManifest manifest;
  std::string error;
  if (!shader_pack::ParseManifest(*manifestText, &manifest, &error))
    return Fail(manifestPath.string() + ": " + error);

  // A set, so a file used by several slots is listed once, and the depfile's order doesn't depend
  // on the order of reading.
  std::set<fs::path> read;
  const fs::path folder = manifestPath.parent_path();
  // Included files come through here too, so their names are relative to the manifest's folder,
  // not to the file that includes them, and they end up in the depfile.
  const shader_pack::SourceReader reader = [&](const std::string& file) {
    const fs::path path = folder / file;
    read.insert(path);
    return ReadFile(path);
  };
  std::vector<RuZiv::PackBytes> blocks;
  if (!shader_pack::BuildPackageBlocks(manifest, reader, &blocks, &error))
    return Fail(manifestPath.string() + ": " + error);

  std::vector<std::string> texts;
  for (const RuZiv::PackBytes& block : blocks) texts.push_back(shader_pack::StoredBlockText(block));
  // Only the manifest's file name goes into the header, so the text doesn't change with the folder
  // the build runs in.
  const std::string header = shader_pack::PackageHeaderText(options["--namespace"], options["--symbol"],
                                                            manifestPath.filename().string(), texts);
  if (!WriteFile(options["--output"], header)) return Fail(options["--output"] + " cannot be written");

  if (options.count("--depfile") != 0) {
    // One rule: the header depends on the manifest and on each file read. A backslash before each
    // line break carries the rule on to the next line.
    std::string rule = DepfilePath(options["--output"]) + ": " + DepfilePath(manifestPath);
    for (const fs::path& path : read) rule += " \\\n  " + DepfilePath(path);
    if (!WriteFile(options["--depfile"], rule + "\n"))
      return Fail(options["--depfile"] + " cannot be written");
  }
  return 0;
}
