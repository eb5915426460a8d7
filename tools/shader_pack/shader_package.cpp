/*
 * Builds the bytes of a package's blocks from a parsed manifest. BuildPackageBlocks sends each
 * block to CodeTable or Archive, and both get their shaders from CodeOf, which reads the file,
 * expands its includes, puts in the definitions and checks the size. Files are reached only
 * through the caller's SourceReader, so the caller learns of every file used. The first failure
 * stops the build and its message is passed up. Turning a block into text for embedding is a
 * separate step, StoredBlockText.
 */
#include "tools/shader_pack/shader_package.h"

#include <limits>
#include <string_view>

#include "library/file/packing/RzPack_ArchiveWriter.h"
#include "library/file/packing/RzPack_Codecs.h"

namespace shader_pack {

namespace {

// Where the #version line ends (just past its newline), or npos when the
// first line that is not blank or a // comment is something else.
std::size_t VersionLineEnd(const std::string& text) {
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t newline = text.find('\n', start);
    const std::size_t next = newline == std::string::npos ? text.size() : newline + 1;
    const std::string_view line = std::string_view(text).substr(start, next - start);
    start = next;
    const std::size_t first = line.find_first_not_of(" \t\r\n");
    // Only blank lines and // lines are passed over; a block comment before #version counts as
    // something else.
    if (first == std::string_view::npos || line.substr(first).starts_with("//")) continue;
    // For "// note", then "#version 330", the lines take 8 and 13 bytes with their newlines, so
    // the result is 21.
    return line.substr(first).starts_with("#version") ? next : std::string::npos;
  }
  return std::string::npos;
}

// Also what ends the recursion when a file includes itself. The manifest's file is at depth 0, so
// eight levels of includes below it are expanded.
constexpr int kIncludeDepth = 8;

// The file name of a `#include "name"` line, or empty for any other line.
std::string_view IncludedName(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos || !line.substr(first).starts_with("#include")) return {};
  const std::size_t open = line.find('"', first);
  // A line without a pair of quotes, such as one with angle brackets, yields an empty name, and
  // ExpandIncludes then keeps it as ordinary text.
  const std::size_t close = open == std::string_view::npos ? open : line.find('"', open + 1);
  if (close == std::string_view::npos) return {};
  return line.substr(open + 1, close - open - 1);
}

// The text with every `#include "name"` line replaced by the named file's
// text (its own includes expanded in turn).
bool ExpandIncludes(const std::string& text, const SourceReader& read, int depth, std::string* out,
                    std::string* error) {
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t newline = text.find('\n', start);
    const std::size_t next = newline == std::string::npos ? text.size() : newline + 1;
    const std::string_view line = std::string_view(text).substr(start, next - start);
    start = next;
    const std::string name(IncludedName(line));
    if (name.empty()) {
      out->append(line);
      continue;
    }
    if (depth >= kIncludeDepth) {
      *error = "includes nest deeper than " + std::to_string(kIncludeDepth) + " at " + name;
      return false;
    }
    const std::optional<std::string> included = read(name);
    if (!included) {
      *error = "the included " + name + " cannot be read";
      return false;
    }
    if (!ExpandIncludes(*included, read, depth + 1, out, error)) return false;
    // Without this, an included file that lacks a final newline would run into the line after the
    // #include.
    if (!out->empty() && out->back() != '\n') out->push_back('\n');
  }
  return true;
}

// Definitions go in after the includes are expanded, so the #version line is looked for in the
// full text, and the size check counts includes and definitions too.
bool CodeOf(const ShaderSource& source, const SourceReader& read, std::string* code, std::string* error) {
  const std::string where = "line " + std::to_string(source.line) + ": " + source.file;
  const std::optional<std::string> file = read(source.file);
  if (!file) {
    *error = where + " cannot be read";
    return false;
  }
  std::string message;
  std::string expanded;
  if (!ExpandIncludes(*file, read, 0, &expanded, &message) ||
      !ShaderText(expanded, source.defines, code, &message)) {
    *error = where + ": " + message;
    return false;
  }
  // A size of 0 marks an empty slot, and the sizes are 16-bit.
  if (code->empty() || code->size() > std::numeric_limits<std::uint16_t>::max()) {
    *error = where + " is " + std::to_string(code->size()) + " bytes; a piece of code is 1-65535 bytes";
    return false;
  }
  return true;
}

bool CodeTable(const PackageBlock& block, const SourceReader& read, RuZiv::PackBytes* out,
               std::string* error) {
  // One text per slot; slots the manifest doesn't name stay empty and get size 0. ParseManifest
  // has kept each index below sizeCount.
  std::vector<std::string> codes(block.sizeCount);
  for (const CodeSlot& slot : block.slots) {
    if (!CodeOf(slot.source, read, &codes[slot.index], error)) return false;
  }
  RuZiv::PackWriter writer(out);
  // All sizes come before all code, so a slot's code is found by adding up the sizes before it.
  // With sizes 10, 0 and 5, the head takes 6 bytes and slot 2 starts at 6 + 10 + 0 = 16. The cast
  // loses nothing, as CodeOf allows at most 65535 bytes.
  for (const std::string& code : codes) writer.U16(static_cast<std::uint16_t>(code.size()));
  for (const std::string& code : codes) writer.Raw(code);
  return true;
}

bool Archive(const PackageBlock& block, const SourceReader& read, RuZiv::PackBytes* out, std::string* error) {
  std::vector<RuZiv::RzaWriterFile> files;
  for (const ArchiveMember& member : block.members) {
    std::string code;
    if (!CodeOf(member.source, read, &code, error)) return false;
    // Stored plain: the back end hands the member's bytes to the device
    // where they lie in the opened archive.
    files.push_back(
        {member.name, RuZiv::PackBytes(code.begin(), code.end()), RuZiv::RzaMemberForm::kPlain, 0});
  }
  // The default options are the reader's defaults: the default key text,
  // scrambled, the head compressed.
  *out = RuZiv::RzaWriter_Write(files);
  return true;
}

}  // namespace

// GLSL wants #version ahead of any other code, so the definitions can't simply go at the top. Each
// one takes a line of its own, which moves the line numbers in a compiler's messages down by one.
bool ShaderText(const std::string& file, const std::vector<ShaderDefine>& defines, std::string* text,
                std::string* error) {
  const std::size_t versionEnd = VersionLineEnd(file);
  if (versionEnd == std::string::npos) {
    *error = "the first line of GLSL code must be its #version line";
    return false;
  }
  *text = file.substr(0, versionEnd);
  // Needed when #version is the last line and has no newline: "#version 330" with KIND=3 would
  // otherwise become "#version 330#define KIND 3". Without definitions the text stays as it was.
  if (!defines.empty() && (text->empty() || text->back() != '\n')) text->push_back('\n');
  for (const ShaderDefine& define : defines) *text += "#define " + define.name + " " + define.value + "\n";
  *text += file.substr(versionEnd);
  return true;
}

// The blocks come out in manifest order. After a failure the vector holds those built before it.
bool BuildPackageBlocks(const PackageManifest& manifest, const SourceReader& read,
                        std::vector<RuZiv::PackBytes>* blocks, std::string* error) {
  blocks->clear();
  for (const PackageBlock& block : manifest.blocks) {
    RuZiv::PackBytes bytes;
    const bool built = block.kind == BlockKind::kCodeTable ? CodeTable(block, read, &bytes, error)
                                                           : Archive(block, read, &bytes, error);
    if (!built) return false;
    blocks->push_back(std::move(bytes));
  }
  return true;
}

// Compressed first and then written as Base64, so a reader has to undo the Base64 before it
// decompresses.
std::string StoredBlockText(const RuZiv::PackBytes& block) {
  return RuZiv::Base64Blob_Encode(RuZiv::Lz_Encode(block));
}

}  // namespace shader_pack
