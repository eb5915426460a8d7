#pragma once
// Loading the game's data archives into memory at start-up, so that the
// game reads them without touching the disk, within a share of the free
// physical memory.
//
// The budget is 60 % of the free physical memory, never more than
// 3,145,728,000 bytes. An archive is loaded only when the budget left is
// larger than it and it is smaller than 128 MiB and not empty; each loaded
// archive takes its size from the budget. Loading is synchronous, so every
// listed archive is complete before the game starts.

#include <cstdint>
#include <string>
#include <vector>

// The budget for a free physical memory of `availableBytes`.
std::uint64_t PreloadBudget(std::uint64_t availableBytes);
// Whether an archive of `size` bytes fits a budget of `budget` bytes.
bool PreloadFits(std::uint64_t budget, std::int64_t size);

// The name of the one archive that holds the whole data folder: the data
// folder's name with every "/" replaced by ".vrim" ("Data/" gives
// "Data.vrim", "x/y/" gives "x.vrimy.vrim").
std::string SingleArchiveName(const std::string& baseFolder);

// Loads the archives into memory and lists in g_PreloadedArchives those
// that loaded completely. The candidates: the data folder's single archive
// beside the program when there is one, else every "*.vrim" of the data
// folder in the order the folder lists them (the message pump runs after
// each of these). The budget comes from the free physical memory now.
void PreloadArchives();

// Drops every preloaded archive from memory and empties the list.
void DropPreloadedArchives();
