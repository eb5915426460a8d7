/*
 * Hands the request to CurrentDirectory_Get with buffer and size unchanged.
 */
#include "library/file/RzFileAccess.h"

#include "library/core/RzCurrentDirectory.h"

namespace RuZiv {

void FileAccess_GetCurrentDirectory(char16_t* buffer, int size) { CurrentDirectory_Get(buffer, size); }

}  // namespace RuZiv
