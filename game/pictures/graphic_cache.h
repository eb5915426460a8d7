#pragma once
// The graphics cache: the image files the map drawing and the texts draw
// from (tile sets, autotiles, character sheets, panoramas, fogs, inline
// images), each loaded once by file name and cut into a grid of cells.
//
// A slot is a file's position in load order, from 0; slots stay until
// FreeAllGraphics empties the whole cache. The key is the file name exactly
// as the caller gave it (relative to the data folder, byte for byte), so the
// division of a name's first load is the one that counts.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// How LoadGraphic reads its two division values.
enum GraphicDivisionMode : std::int32_t {
  kDivideByCounts = 0,  // columns and rows (any value but 1), at most the image's pixels
  kDivideBySizes = 1,   // cell width and height in pixels
};

// File name to slot.
extern std::map<std::string, std::int32_t> g_GraphicSlotByName;
// Per slot: entry 0 the whole image's graph, then the cells row by row (row
// r, column c at 1 + r x columns + c). Cells are derived graphs: they show
// whatever the whole image holds.
extern std::vector<std::vector<std::int32_t>> g_GraphicHandles;
// Per slot: the number of columns (x) and rows (y).
struct GraphicDivisions {
  std::vector<std::int32_t> x;
  std::vector<std::int32_t> y;
};
extern GraphicDivisions g_GraphicDivisions;

// Makes sure the file is in the cache. True when it was already, for an
// empty name (no slot is made) and when the load succeeded; false, with a
// report, when the file is missing or is no image (nothing is cached, the
// next call tries again; GraphicLoadFailed answers true for the name).
bool LoadGraphic(const std::string& fileName, std::int32_t x, std::int32_t y, std::int32_t mode);
// Whether a LoadGraphic of this name failed since the cache was last
// emptied. Callers that ask for a file every frame (the texts' inline
// images) look here first, so that a missing file is tried and reported
// once rather than every frame.
bool GraphicLoadFailed(const std::string& fileName);
// The slot of a cached name, -1 when it is not cached.
std::int32_t GraphicSlotOf(const std::string& fileName);
// Brings every cached file back from its file, in name order (the call is
// noted in the layer's call record). Mode 0
// refills each whole-image graph so every handle stays; mode 1 makes new
// graphs in the same slots. A missing file is reported and stops the reload
// there (false).
bool ReLoadGraphic(std::int32_t mode);
// Deletes every graph of the cache and empties it, forgetting the failed
// loads too. Always true.
bool FreeAllGraphics();
// Loads a file outside the cache: the whole image's graph, or -1 for an
// empty name or a missing file (reported unless quiet). With `cells` and
// more than one column or row, `cells` becomes the whole image followed by
// the cells row by row. The caller owns the graphs.
std::int32_t LoadDividedGraphic(const std::string& fileName, std::int32_t x, std::int32_t y,
                                std::vector<std::int32_t>* cells, bool quiet);
