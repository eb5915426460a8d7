/*
 * Reads a manifest's text line by line into a list of blocks. ParseManifest cuts off comments,
 * splits each line into words and hands them to a ManifestParser, which picks a handler by the
 * first word. A table or archive line opens a block, and code and member lines add to the block
 * opened last, so the order of lines carries meaning. The parser also remembers which slots and
 * names the open block has used. The first error stops the reading, and ParseManifest puts the
 * line number in front of its message.
 */
#include "tools/shader_pack/shader_manifest.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace shader_pack {

namespace {

// A code table's header is read as 16-bit sizes one after the other; more
// slots than this is certainly a mistake in the manifest.
constexpr std::size_t kMaxTableSizes = 65535;

// The words are views into the line, so the manifest's text must outlive them. A carriage return
// counts as a blank, which lets files with Windows line ends parse alike.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    // Blanks at the end of the line leave an empty last word, which is dropped here.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The whole word must be a decimal number: "12x" stops before the end, "-1" is refused because the
// type is unsigned, and an empty or too large number comes back with an error status.
bool ParseCount(std::string_view word, std::size_t* value) {
  const auto [end, status] = std::from_chars(word.data(), word.data() + word.size(), *value);
  return status == std::errc() && end == word.data() + word.size();
}

bool IsIdentifier(std::string_view word) {
  if (word.empty() || (word[0] >= '0' && word[0] <= '9')) return false;
  return std::all_of(word.begin(), word.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// Slashes may only stand between non-empty parts: "/a", "a/" and "a//b" are refused.
bool IsMemberName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.back() == '/' || name.find("//") != std::string_view::npos)
    return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-' || c == '/';
  });
}

std::string UpperCased(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// "NAME=VALUE" words after the file; {n} in a value becomes number.
bool ParseSource(const std::vector<std::string_view>& words, std::size_t first, int line, std::size_t number,
                 ShaderSource* source, std::string* error) {
  // Callers have checked that words[first] exists.
  source->file = std::string(words[first]);
  source->line = line;
  for (std::size_t i = first + 1; i < words.size(); ++i) {
    // Only the first '=' splits, so A=B=C defines A as "B=C". An empty name or an empty value is
    // refused.
    const std::size_t equals = words[i].find('=');
    if (equals == std::string_view::npos || !IsIdentifier(words[i].substr(0, equals)) ||
        equals + 1 == words[i].size()) {
      *error = "a definition is NAME=VALUE: " + std::string(words[i]);
      return false;
    }
    std::string value(words[i].substr(equals + 1));
    // Each replacement puts in digits only, which can't form a new "{n}", so the loop ends.
    for (std::size_t at; (at = value.find("{n}")) != std::string::npos;)
      value.replace(at, 3, std::to_string(number));
    source->defines.push_back({std::string(words[i].substr(0, equals)), value});
  }
  return true;
}

class ManifestParser {
 public:
  explicit ManifestParser(PackageManifest* manifest) : manifest_(manifest) {}

  // The words must not be empty; ParseManifest skips blank lines before it calls this.
  bool Line(const std::vector<std::string_view>& words, int line, std::string* error) {
    const std::string_view directive = words[0];
    if (directive == "table") return Table(words, error);
    if (directive == "archive") return Archive(words, error);
    if (directive == "code") return Code(words, line, error);
    if (directive == "member") return Member(words, line, error);
    *error = "unknown directive " + std::string(directive);
    return false;
  }

 private:
  // Only the last block is open: once an archive follows a table, a code line finds no table and
  // fails. The pointer holds until the next block is added, which may move the others.
  PackageBlock* Current(BlockKind kind) {
    if (manifest_->blocks.empty() || manifest_->blocks.back().kind != kind) return nullptr;
    return &manifest_->blocks.back();
  }

  bool Table(const std::vector<std::string_view>& words, std::string* error) {
    std::size_t count = 0;
    if (words.size() != 2 || !ParseCount(words[1], &count) || count == 0 || count > kMaxTableSizes) {
      *error = "table takes its number of sizes (1-65535)";
      return false;
    }
    manifest_->blocks.push_back({BlockKind::kCodeTable, count, {}, {}});
    // A new table starts with all its slots free, so two tables may both fill slot 0.
    usedSlots_.assign(count, false);
    return true;
  }

  bool Archive(const std::vector<std::string_view>& words, std::string* error) {
    if (words.size() != 1) {
      *error = "archive takes nothing";
      return false;
    }
    manifest_->blocks.push_back({BlockKind::kArchive, 0, {}, {}});
    // Names need to differ only within one archive.
    memberNames_.clear();
    return true;
  }

  bool Code(const std::vector<std::string_view>& words, int line, std::string* error) {
    PackageBlock* table = Current(BlockKind::kCodeTable);
    if (table == nullptr) {
      *error = "code outside a table";
      return false;
    }
    std::size_t first = 0, last = 0;
    if (words.size() < 3 || !SlotRange(words[1], &first, &last)) {
      *error = "code takes a slot (N or FIRST-LAST) and a file";
      return false;
    }
    // SlotRange has made sure that first <= last, so checking last covers the whole range. This
    // also keeps the index into usedSlots_ within bounds.
    if (last >= table->sizeCount) {
      *error =
          "slot " + std::to_string(last) + " is outside the table of " + std::to_string(table->sizeCount);
      return false;
    }
    // Each slot of a range gets its own copy of the source, with {n} counted from the start of the
    // range: slots 3-5 with K={n} get K=0, K=1 and K=2. A single slot gets 0.
    for (std::size_t index = first; index <= last; ++index) {
      if (usedSlots_[index]) {
        *error = "slot " + std::to_string(index) + " is given twice";
        return false;
      }
      usedSlots_[index] = true;
      CodeSlot slot;
      slot.index = index;
      if (!ParseSource(words, 2, line, index - first, &slot.source, error)) return false;
      table->slots.push_back(std::move(slot));
    }
    return true;
  }

  bool Member(const std::vector<std::string_view>& words, int line, std::string* error) {
    PackageBlock* archive = Current(BlockKind::kArchive);
    if (archive == nullptr) {
      *error = "member outside an archive";
      return false;
    }
    if (words.size() < 3) {
      *error = "member takes a name and a file";
      return false;
    }
    if (!IsMemberName(words[1])) {
      *error = "member name " + std::string(words[1]) + " has characters other than A-Z a-z 0-9 . _ - /";
      return false;
    }
    // The reader finds members whatever their letter case, so names that
    // differ only in case would hide one another.
    if (!memberNames_.insert(UpperCased(words[1])).second) {
      *error = "member " + std::string(words[1]) + " is given twice";
      return false;
    }
    ArchiveMember member;
    member.name = std::string(words[1]);
    // A member stands alone, so {n} in its definitions becomes 0.
    if (!ParseSource(words, 2, line, 0, &member.source, error)) return false;
    archive->members.push_back(std::move(member));
    return true;
  }

  // "7" gives 7 and 7, "7-20" gives 7 and 20. "20-7" fails the comparison, and "-5" or "5-" fails
  // because one half is empty.
  static bool SlotRange(std::string_view word, std::size_t* first, std::size_t* last) {
    const std::size_t dash = word.find('-');
    if (dash == std::string_view::npos) return ParseCount(word, first) && ParseCount(word, last);
    return ParseCount(word.substr(0, dash), first) && ParseCount(word.substr(dash + 1), last) &&
           *first <= *last;
  }

  PackageManifest* manifest_;
  // One flag per slot of the open table, sized along with it.
  std::vector<bool> usedSlots_;
  // The open archive's member names in upper case.
  std::set<std::string> memberNames_;
};

}  // namespace

// Whatever the manifest held is dropped first. After a failure it still holds the blocks read
// before the bad line, so use it only when this returns true.
bool ParseManifest(std::string_view text, PackageManifest* manifest, std::string* error) {
  *manifest = {};
  ManifestParser parser(manifest);
  int lineNumber = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    ++lineNumber;
    std::string_view line = text.substr(start, end - start);
    // When the last line has no newline, end is the text's size and start goes one past it, which
    // ends the loop.
    start = end + 1;
    // A '#' starts a comment wherever it stands, so file names and values can't contain one.
    const std::size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    const std::vector<std::string_view> words = Words(line);
    if (words.empty()) continue;
    std::string message;
    if (!parser.Line(words, lineNumber, &message)) {
      *error = "line " + std::to_string(lineNumber) + ": " + message;
      return false;
    }
  }
  // A text of nothing but blank lines and comments gets through the loop and is refused here.
  if (manifest->blocks.empty()) {
    *error = "the manifest has no table and no archive";
    return false;
  }
  return true;
}

}  // namespace shader_pack
