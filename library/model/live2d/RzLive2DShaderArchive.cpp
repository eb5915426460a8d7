// Opening an embedded shader package: base64 text (decoded in place once
// per run), then an LZ block, then an archive in memory with the default
// key.
#include <cstring>

#include "library/core/memory/RzMemory.h"
#include "library/file/archive/RzArchive_Base64.h"
#include "library/file/archive/RzArchive_Lz.h"
#include "library/model/live2d/RzLive2D.h"

namespace RuZiv {

int Live2D_OpenShaderArchive(std::int32_t* decodedFlag, char* packageText) {
  if (packageText == nullptr) return -1;
  if (decodedFlag != nullptr && *decodedFlag == 0) {
    *decodedFlag = 1;
    const std::size_t textLength = std::strlen(packageText);
    if (Base64Blob_Decode(packageText, textLength, packageText, textLength) < 0) return -1;
  }
  const LzHeader header = Lz_ReadHeader(reinterpret_cast<const std::uint8_t*>(packageText));
  const std::int64_t size = Lz_Decode(packageText, header.storedSize, nullptr, 0);
  if (size < 0) return -1;
  auto* package = static_cast<std::uint8_t*>(Memory_Alloc(static_cast<std::size_t>(size), "RaVuze2VEruvov4", 154));
  g_Live2D.shaderPackage = package;
  if (package == nullptr) return -1;
  bool opened = Lz_Decode(packageText, header.storedSize, package, static_cast<std::size_t>(size)) == size;
  if (opened) {
    g_Live2D.shaderReader = RzaReader{};
    opened = RzaReader_OpenMemory(&g_Live2D.shaderReader, package, static_cast<std::uint64_t>(size), 0, 0, nullptr,
                                  nullptr) == 0;
  }
  if (!opened) {
    Memory_Free(package);
    g_Live2D.shaderPackage = nullptr;
    return -1;
  }
  return 0;
}

}  // namespace RuZiv
