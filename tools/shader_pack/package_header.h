#pragma once
// The C++ header a shader package is embedded through: one writable
// zero-terminated text per block (the back ends decode the texts in place,
// once per run) and a table of the blocks in manifest order.

#include <string>
#include <vector>

namespace shader_pack {

// symbol names the arrays: g_<symbol>Block0.., g_<symbol>Blocks and
// k<symbol>BlockCount inside namespace nameSpace. source names the manifest
// in the header's first comment.
std::string PackageHeaderText(const std::string& nameSpace, const std::string& symbol,
                              const std::string& source, const std::vector<std::string>& blockTexts);

}  // namespace shader_pack
