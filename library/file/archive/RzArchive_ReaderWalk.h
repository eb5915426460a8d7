#pragma once
// Walking the directory tree of an open archive: table records, name
// matching, member keys and the scrambling of a whole in-memory image.

#include <cstdint>

#include "library/file/archive/RzArchive_Reader.h"

namespace RuZiv {

// Directories nested deeper than this make the archive damaged.
inline constexpr int kRzaMaxDirectoryDepth = 256;

// Whether the directory tree is sound: no directory record or file entry is
// reached twice (a folder or file with two parents, a loop) and no folder
// lies deeper than kRzaMaxDirectoryDepth. Checked at every open, so that no
// walk of an open archive meets a record twice.
bool RzaReader_CheckTree(const RzaReader& reader);

// Where a file member's stored bytes lie in the archive; false when they
// do not lie wholly inside size bytes.
bool RzaReader_StoredRegion(const RzaReader& reader, const RzaFileEntry& entry, std::uint64_t archiveSize,
                            std::uint64_t* start, std::uint64_t* length);

// XORs the stored region of every member that can be served from the
// in-memory image with its member key; applying it twice restores the
// image. Nothing is changed when the tree is not sound (false).
bool RzaReader_UnscrambleAll(RzaReader* reader);

}  // namespace RuZiv
