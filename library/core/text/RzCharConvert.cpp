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

// Units of a fixed size, so that reading and copying one is a plain move
// rather than a library call per unit: most texts copied are paths of
// some tens of units, and a call per unit cost more than the text.
template <int kUnitSize>
bool IsTerminator(const unsigned char* unit) {
  unsigned char value = 0;
  for (int i = 0; i < kUnitSize; ++i) value |= unit[i];  // only zero or not matters
  return value == 0;
}

template <int kUnitSize>
int CopyUnits(const unsigned char* in, int sourceUnits, unsigned char* out, int destinationSize) {
  if (out != nullptr && destinationSize < kUnitSize) return 0;
  int units = 0;
  while (sourceUnits < 0 || units < sourceUnits) {
    const unsigned char* unit = in + static_cast<std::size_t>(units) * kUnitSize;
    if (IsTerminator<kUnitSize>(unit)) break;
    if (out != nullptr) {
      if ((units + 2) * kUnitSize > destinationSize) break;  // keep room for the terminator
      std::memcpy(out + static_cast<std::size_t>(units) * kUnitSize, unit, kUnitSize);
    }
    ++units;
  }
  if (out != nullptr) std::memset(out + static_cast<std::size_t>(units) * kUnitSize, 0, kUnitSize);
  return (units + 1) * kUnitSize;
}

int CopySameCodePage(const void* source, int sourceUnits, void* destination, int destinationSize,
                     int codePage) {
  const auto* in = static_cast<const unsigned char*>(source);
  auto* out = static_cast<unsigned char*>(destination);
  switch (CharCode_GetUnitSize(codePage)) {
    case 1:
      return CopyUnits<1>(in, sourceUnits, out, destinationSize);
    case 2:
      return CopyUnits<2>(in, sourceUnits, out, destinationSize);
    case 4:
      return CopyUnits<4>(in, sourceUnits, out, destinationSize);
    default:
      return -1;
  }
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
