#pragma once
// Builds a shader package from its manifest: each code table as a header of
// 16-bit sizes followed by the code in slot order, each archive as a data
// archive of the layer's format opened with the default key; every block is
// then compressed with the layer's LZ coder and carried as a base64 blob,
// which is how the back ends find their packages in the program.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "library/file/packing/RzPack_Bytes.h"
#include "tools/shader_pack/shader_manifest.h"

namespace shader_pack {

// The file's bytes, or nothing when it cannot be read.
using SourceReader = std::function<std::optional<std::string>(const std::string& file)>;

// The GLSL text of one piece of code: the file's bytes as they are, with one
// "#define NAME VALUE" line per definition put right after the #version line.
// False with *error when the file has no #version line first (blank lines
// and // comments may come before it).
bool ShaderText(const std::string& file, const std::vector<ShaderDefine>& defines, std::string* text,
                std::string* error);

// The expanded bytes of every block, in manifest order. A line
// `#include "name"` in a file is replaced by the named file (found like the
// manifest's files; includes nest up to 8 deep), so code several shaders
// share is written once. False with *error (naming the manifest line) when a
// file or an included file cannot be read, has no #version line, is empty,
// or is too long for a 16-bit size.
bool BuildPackageBlocks(const PackageManifest& manifest, const SourceReader& read,
                        std::vector<RuZiv::PackBytes>* blocks, std::string* error);

// A block as stored in the program: the base64 blob of its LZ block.
std::string StoredBlockText(const RuZiv::PackBytes& block);

}  // namespace shader_pack
