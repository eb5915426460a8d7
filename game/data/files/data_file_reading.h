#pragma once
// How every data-file reader handles the header around its parse:
//
//   if (!g_DataBuffer.LoadFile(path)) ...;               // cannot be opened
//   DataFileKeys keys = BeginDataFile(path, g_DataBuffer, kDataFileHeaderSize, kDataFileKeyLayout,
//                                     IsPlainDataFileHeader(g_DataBuffer.bytes(), kind));
//   ... parse the records ...
//   if (!g_DataBuffer.damaged()) CheckDataFile(path, g_DataBuffer, kDataFileHeaderSize, keys);
//   g_DataBuffer.Release();

#include <cstdint>
#include <string_view>

#include "game/data/files/data_buffer.h"
#include "game/data/files/data_file_header.h"

// Takes the key bytes out of the header, restores the data behind it in
// place unless the file is plain, and moves the position to the data start.
// A file shorter than its header is marked damaged.
DataFileKeys BeginDataFile(std::string_view path, DataBuffer& buffer, std::int32_t headerSize,
                           const DataFileKeyLayout& layout, bool plain);

// After the last record: when the header holds a seed, the check byte must
// match the bytes from the data start up to the position, exactly the bytes
// the parse consumed. A mismatch sets the file aside, reports it and ends the
// program with exit code 1.
void CheckDataFile(std::string_view path, DataBuffer& buffer, std::int32_t headerSize,
                   const DataFileKeys& keys);
