// Converting whole texts: a plain copy within one code page, the direct
// converters for Shift-JIS and the Unicode forms, and the generic path for
// every other pair.

#include <cstring>

#include "library/core/text/RzChar.h"
#include "library/core/text/RzCharConvertDirect.h"
#include "library/core/text/RzCharConvertGeneric.h"
#include "library/core/text/RzCharTables.h"

namespace RuZiv {
namespace {

std::uint32_t LoadUnit(const unsigned char* p, int unitSize) {
  std::uint32_t value = 0;
  for (int i = 0; i < unitSize; ++i) value |= p[i];  // only zero or not matters
  return value;
}

int CopySameCodePage(const void* source, int sourceUnits, void* destination, int destinationSize,
                     int codePage) {
  const int unitSize = CharCode_GetUnitSize(codePage);
  if (unitSize < 0) return -1;
  auto* out = static_cast<unsigned char*>(destination);
  if (out != nullptr && destinationSize < unitSize) return 0;
  const auto* in = static_cast<const unsigned char*>(source);
  int units = 0;
  while (sourceUnits < 0 || units < sourceUnits) {
    const unsigned char* unit = in + static_cast<std::size_t>(units) * unitSize;
    if (LoadUnit(unit, unitSize) == 0) break;
    if (out != nullptr) {
      if ((units + 2) * unitSize > destinationSize) break;  // keep room for the terminator
      std::memcpy(out + static_cast<std::size_t>(units) * unitSize, unit, static_cast<std::size_t>(unitSize));
    }
    ++units;
  }
  if (out != nullptr)
    std::memset(out + static_cast<std::size_t>(units) * unitSize, 0, static_cast<std::size_t>(unitSize));
  return (units + 1) * unitSize;
}

}  // namespace

int CharCode_ConvertString(const void* source, int sourceUnits, int sourceCodePage, void* destination,
                           int destinationSize, int destinationCodePage) {
  static constexpr std::uint32_t kEmpty = 0;
  if (source == nullptr) source = &kEmpty;
  CharCode_EnsureTables(sourceCodePage);
  CharCode_EnsureTables(destinationCodePage);
  if (sourceCodePage == destinationCodePage) {
    return CopySameCodePage(source, sourceUnits, destination, destinationSize, sourceCodePage);
  }
  int result = 0;
  if (CharCode_ConvertDirect(source, sourceUnits, sourceCodePage, destination, destinationSize,
                             destinationCodePage, &result)) {
    return result;
  }
  return CharCode_ConvertGeneric(source, sourceUnits, sourceCodePage, destination, destinationSize,
                                 destinationCodePage);
}

}  // namespace RuZiv
