#pragma once
// Walking the directory tree of an open archive: table records, name
// matching, member keys and the scrambling of a whole in-memory image.

#include <cstdint>

#include "library/file/RzArchive_Reader.h"

namespace RuZiv {

// Directories nested deeper than this make the archive damaged (it also
// stops a damaged tree that loops).
inline constexpr int kRzaMaxDirectoryDepth = 256;

// Where a file member's stored bytes lie in the archive; false when they
// do not lie wholly inside size bytes.
bool RzaReader_StoredRegion(const RzaReader& reader, const RzaFileEntry& entry, std::uint64_t archiveSize,
                            std::uint64_t* start, std::uint64_t* length);

// XORs every member's stored region of the in-memory image with its member
// key; applying it twice restores the image. Nothing is changed when any
// record or region is damaged (false).
bool RzaReader_UnscrambleAll(RzaReader* reader);

}  // namespace RuZiv
