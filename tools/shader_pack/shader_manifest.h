#pragma once
// The manifest a shader package is built from: which GLSL file (and which
// preprocessor definitions) goes into which code-table slot or archive
// member, block by block.
//
//   # comment
//   table 258                        a code table of 258 sizes
//   code 0 vs_simple.glsl            slot 0 holds the file as it is
//   code 7-20 ps_plain.glsl KIND={n} slots 7..20, {n} counting 0..13
//   archive                          an archive of named files
//   member Mono.pso filter/mono.glsl BT601=1
//
// Blocks come out in the order the manifest gives them. File names are
// relative to the manifest's folder.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace shader_pack {

struct ShaderDefine {
  std::string name;
  std::string value;
};

// One piece of code: a GLSL file, with definitions put after its #version
// line when there are any.
struct ShaderSource {
  std::string file;
  std::vector<ShaderDefine> defines;
  int line = 0;  // of the manifest, for messages
};

struct CodeSlot {
  std::size_t index = 0;
  ShaderSource source;
};

struct ArchiveMember {
  std::string name;
  ShaderSource source;
};

enum class BlockKind { kCodeTable, kArchive };

struct PackageBlock {
  BlockKind kind = BlockKind::kCodeTable;
  std::size_t sizeCount = 0;           // code table: the sizes of its header
  std::vector<CodeSlot> slots;         // code table, in manifest order
  std::vector<ArchiveMember> members;  // archive, in manifest order
};

struct PackageManifest {
  std::vector<PackageBlock> blocks;
};

// Reads and checks the manifest's text: the directives and their order,
// slots inside their table and not given twice, member names (ASCII letters,
// digits, '.', '_', '-' and '/' between folders) not given twice in any
// letter case. False with *error ("line N: ...") otherwise.
bool ParseManifest(std::string_view text, PackageManifest* manifest, std::string* error);

}  // namespace shader_pack
