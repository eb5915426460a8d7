/*
 * Builds a data archive in memory in two stages. RzaWriter_LayOut turns the '/'-separated paths
 * into a tree of nodes, gives each node its offsets in a breadth-first walk, then encodes and
 * scrambles the file data and writes the tables. RzaWriter_Pack encodes the finished head and
 * joins header, data and head. The offsets have to be settled before the tables are written,
 * because file entries of folders point into the directory table and directory entries point back
 * into the file table.
 */
#include "library/file/packing/RzPack_ArchiveWriter.h"

#include <memory>

#include "library/file/archive/RzArchive_KeySource.h"
#include "platform/win32/files/path.h"

namespace RuZiv {

namespace {

// The piece after the last slash is pushed even when it is empty, so the result has at least one
// part and parts.back() is valid for an empty path too.
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1) {
    parts.push_back(path.substr(start, slash - start));
  }
  parts.push_back(path.substr(start));
  return parts;
}

bool IsLeadByte(std::uint32_t codePage, unsigned char byte) {
  switch (codePage) {
    case 932:
      return win32::IsCp932LeadByte(byte);
    case 936:
    case 949:
    case 950:
      return byte >= 0x81 && byte <= 0xFE;
    default:
      return false;
  }
}

std::string CutKeyString(const std::string& keyString) { return keyString.substr(0, kArchiveKeyStringMax); }

// A node owns its members through unique_ptr, so the raw Node pointers kept during layout stay
// valid while the vectors grow. The zero offsets are already right for the root, whose name, file
// entry and directory entry each come first.
struct Node {
  std::string name;
  std::string path;
  const RzaWriterFile* file = nullptr;  // null for a directory
  std::vector<std::unique_ptr<Node>> members;
  std::uint64_t fileEntryOffset = 0;
  std::uint64_t directoryOffset = 0;
  std::uint64_t nameOffset = 0;
};

// Names match without regard to a-z case: "Map/b" after "map/a" joins the folder "map". A match
// returns the node as first made, with its spelling and file pointer unchanged.
Node* Child(Node* parent, const std::string& name, const RzaWriterFile* file, std::uint32_t codePage) {
  for (auto& member : parent->members) {
    if (RzaName_UpperCased(member->name, codePage) == RzaName_UpperCased(name, codePage)) return member.get();
  }
  parent->members.push_back(std::make_unique<Node>());
  Node* child = parent->members.back().get();
  child->name = name;
  child->path = parent->path.empty() ? name : parent->path + "/" + name;
  child->file = file;
  return child;
}

// Upper-casing keeps the length, so both copies take the same padding, up to units * 4 bytes each.
// The check value covers the upper-cased copy and so does not depend on the case of the name.
void PutName(PackWriter* names, const std::string& name, std::uint32_t codePage) {
  const std::size_t units = RzaName_Units(name.size());
  const std::string upper = RzaName_UpperCased(name, codePage);
  names->U16(static_cast<std::uint16_t>(units))
      .U16(RzaName_CheckValue(reinterpret_cast<const std::uint8_t*>(upper.data()), upper.size()))
      .Raw(upper)
      .Fill(units * 4 - name.size(), 0)
      .Raw(name)
      .Fill(units * 4 - name.size(), 0);
}

// Nine 8-byte fields make 72 bytes. Entry offsets are computed as multiples of kRzaFileEntrySize,
// so the two must agree.
void PutFileEntry(PackWriter* table, const RzaFileEntry& entry) {
  table->U64(entry.nameOffset)
      .U64(entry.attributes)
      .U64(entry.creationTime)
      .U64(entry.lastAccessTime)
      .U64(entry.lastWriteTime)
      .U64(entry.dataOffset)
      .U64(entry.dataSize)
      .U64(entry.lzSize)
      .U64(entry.huffmanSize);
}

}  // namespace

std::string RzaName_UpperCased(const std::string& name, std::uint32_t codePage) {
  std::string upper = name;
  for (std::size_t i = 0; i < upper.size(); ++i) {
    // In code page 932 the bytes 0x83 0x61 are one character; without the skip its second byte
    // would be taken for 'a' and changed.
    if (IsLeadByte(codePage, static_cast<unsigned char>(upper[i]))) {
      ++i;  // the second byte belongs to the character, whatever it looks like
    } else if (upper[i] >= 'a' && upper[i] <= 'z') {
      upper[i] = static_cast<char>(upper[i] - 'a' + 'A');
    }
  }
  return upper;
}

std::string RzaMember_KeyText(const std::string& keyString, const std::string& path, std::uint32_t codePage) {
  const std::vector<std::string> parts = SplitPath(path);
  std::string text = CutKeyString(keyString);
  // With the key string "KEY", "map/area/a.dat" gives "KEYA.DATAREAMAP". The first part that does
  // not fit, with one byte to spare, ends the text, so folders further out are left out even if
  // they are shorter.
  for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
    if (text.size() + part->size() + 1 > kRzaKeySourceLimit) break;
    text += RzaName_UpperCased(*part, codePage);
  }
  return text;
}

RzaWriterLayout RzaWriter_LayOut(const std::vector<RzaWriterFile>& files, const RzaWriterOptions& options) {
  Node root;
  for (const RzaWriterFile& file : files) {
    const std::vector<std::string> parts = SplitPath(file.path);
    Node* node = &root;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i)
      node = Child(node, parts[i], nullptr, options.codePage);
    Child(node, parts.back(), &file, options.codePage);
  }

  // Place the records: breadth first, so each directory's members are
  // consecutive file entries. The root's own entry is file entry 0.
  RzaWriterLayout layout;
  PackBytes names;
  PackWriter nameWriter(&names);
  std::vector<Node*> directories = {&root};
  std::vector<Node*> fileOrder = {&root};
  // The root's empty name goes in before the walk, at offset 0, where the root node's default
  // nameOffset expects it.
  PutName(&nameWriter, "", options.codePage);
  // Walked by index because the loop appends to the list it walks. For "a/x" and "b" the file
  // entries come out as root 0, a 1, b 2, x 3, and the directory entries as root 0, a 1.
  for (std::size_t d = 0; d < directories.size(); ++d) {
    Node* directory = directories[d];
    directory->directoryOffset = d * kRzaDirectoryEntrySize;
    for (auto& member : directory->members) {
      // Each offset is the size before the append, so it is where the new record starts.
      member->nameOffset = names.size();
      PutName(&nameWriter, member->name, options.codePage);
      member->fileEntryOffset = fileOrder.size() * kRzaFileEntrySize;
      layout.fileEntryOffsets[member->path] = member->fileEntryOffset;
      fileOrder.push_back(member.get());
      if (member->file == nullptr) directories.push_back(member.get());
    }
  }

  // Member data, each scrambled with its own key.
  PackBytes fileTable;
  PackWriter fileTableWriter(&fileTable);
  std::map<const Node*, const Node*> parents;
  for (Node* directory : directories) {
    for (auto& member : directory->members) parents[member.get()] = directory;
  }
  // Follows fileOrder, the order the entry offsets were counted in; another order would break
  // those offsets.
  for (Node* node : fileOrder) {
    // For a folder the data offset field holds the position of its directory entry instead.
    RzaFileEntry entry{node->nameOffset, 0x10, 0, 0, 0, node->directoryOffset, 0, kRzaNone, kRzaNone};
    if (node->file != nullptr) {
      const RzaWriterFile& file = *node->file;
      RzaEncodedMember member = RzaMember_Encode(file.data, file.form, options.huffmanKilobytes);
      if (options.scrambled) {
        RzaKey key;
        // The path as given may differ in case from the node's, but the key text is upper-cased,
        // so both lead to the same key.
        const std::string text = RzaMember_KeyText(options.keyString, file.path, options.codePage);
        RzaKey_Derive(text.size(), text.c_str(), &key);
        RzaKey_XorData(member.stored.data(), key, member.stored.size(), member.dataSize);
      }
      // Read before this member's bytes are appended, layout.data.size() is their start, counted
      // from the beginning of the data and not of the archive.
      entry = {node->nameOffset,
               0x20,
               0,
               0,
               file.lastWriteTime,
               layout.data.size(),
               member.dataSize,
               member.lzSize,
               member.huffmanSize};
      layout.data.insert(layout.data.end(), member.stored.begin(), member.stored.end());
    }
    PutFileEntry(&fileTableWriter, entry);
  }
  PackBytes directoryTable;
  PackWriter directoryTableWriter(&directoryTable);
  for (Node* directory : directories) {
    const auto parent = parents.find(directory);
    // The root is missing from the parents map and gets kRzaNone as its parent. Members have
    // consecutive file entries, so the count and the first one's offset describe them all.
    directoryTableWriter.U64(directory->fileEntryOffset)
        .U64(parent == parents.end() ? kRzaNone : parent->second->directoryOffset)
        .U64(directory->members.size())
        .U64(directory->members.empty() ? 0 : directory->members.front()->fileEntryOffset);
  }

  layout.head = names;
  layout.fileTableOffset = layout.head.size();
  layout.head.insert(layout.head.end(), fileTable.begin(), fileTable.end());
  layout.directoryTableOffset = layout.head.size();
  layout.head.insert(layout.head.end(), directoryTable.begin(), directoryTable.end());
  return layout;
}

// Takes the same options as RzaWriter_LayOut: the member data is already scrambled or not, and
// here the flag only records which.
PackBytes RzaWriter_Pack(const RzaWriterLayout& layout, const RzaWriterOptions& options) {
  const std::string keyString = CutKeyString(options.keyString);
  RzaKey archiveKey;
  RzaKey_Derive(keyString.size(), keyString.c_str(), &archiveKey);
  const PackBytes storedHead =
      RzaHead_Encode(layout.head, options.headPlain, options.scrambled ? &archiveKey : nullptr);
  const std::uint8_t flags = static_cast<std::uint8_t>((options.scrambled ? 0 : kRzaFlagNotScrambled) |
                                                       (options.headPlain ? kRzaFlagHeadPlain : 0));
  PackBytes archive;
  // The fields add up to 64 bytes, which kRzaHeaderSize has to equal for the data and head offsets
  // to hold. The 32-bit size is that of the decoded head, not of the stored one.
  PackWriter(&archive)
      .U16(kRzaMagic)
      .U16(options.version)
      .U32(static_cast<std::uint32_t>(layout.head.size()))
      .U64(kRzaHeaderSize)
      .U64(kRzaHeaderSize + layout.data.size())
      .U64(layout.fileTableOffset)
      .U64(layout.directoryTableOffset)
      .U32(options.codePage)
      .U32(flags)
      .U8(options.huffmanKilobytes)
      .Fill(15, 0)
      .Raw(layout.data)
      .Raw(storedHead);
  return archive;
}

PackBytes RzaWriter_Write(const std::vector<RzaWriterFile>& files, const RzaWriterOptions& options) {
  return RzaWriter_Pack(RzaWriter_LayOut(files, options), options);
}

}  // namespace RuZiv
