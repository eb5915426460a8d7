#pragma once
// The images that texts show inline: the numbered icons of the data folder's
// BasicData (loaded by TextResources::LoadIconImages) and the image files
// that texts name.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The (file name, icon number) pairs of the data folder `dataRoot` (ending
// in "/"): the lines of BasicData/EncodedIconList.xxxxx when that file
// opens, else the files icon???.png and icon????.png (the latter only above
// 999). Names are relative to the data folder. Reads the folder by its whole
// path: the current folder is left alone, since loader threads resolve
// relative names against it meanwhile.
std::vector<std::pair<std::string, std::int32_t>> FindIconFiles(const std::string& dataRoot);

// The graph of the image file `name` (relative to the data folder) that a
// text shows: the whole image of its graphics cache slot, loaded there on
// first use, so that it is released with the cache and refreshed by its
// reloads. 0 when it cannot be loaded; a file that failed is not tried again
// until the cache is emptied.
std::int32_t TextImageHandle(const std::string& name);
