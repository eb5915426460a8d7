/*
 * Logs one line at start; both functions always return 0.
 */
#include "library/file/RzFileSystem.h"

#include "library/core/RzLog.h"

namespace RuZiv {

int FileSystem_Start() {
  Log_Printf(u"ファイルアクセス処理の初期化...");
  return 0;
}

int FileSystem_End() { return 0; }

}  // namespace RuZiv
