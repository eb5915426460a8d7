/*
 * Starts and stops the Live2D part, keeping its state in g_Live2D. Start-up registers the handle
 * type, starts the framework, makes the id table, then binds the core library and opens the shader
 * archive for the active graphics API. If that last step fails, the shared shut-down path undoes
 * the earlier ones, so a failed start leaves nothing registered.
 */
#include "library/model/live2d/RzLive2D.h"

#include "library/core/memory/RzMemory.h"
#include "library/core/system/RzCallTrace.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/model/live2d/RzLive2DCore.h"
#include "library/model/live2d/RzLive2DShaderPackages.h"

namespace RuZiv {

Live2DSystemState g_Live2D{};

namespace {

// Every step tolerates a part that never started or already ended.
int EndLive2D() {
  // Handles go first, while the framework that deletes their model objects is still running and
  // the type is still registered.
  HandleType_DeleteAll(kHandleType_Live2DModel, nullptr);
  HandleType_Unregister(kHandleType_Live2DModel);
  Live2D_EndCore();
  Live2DFramework_End();
  Live2DIdTable_Delete(g_Live2D.idTable);
  g_Live2D.idTable = nullptr;
  // The reader reads from the package buffer, so it is closed before the buffer is freed.
  RzaReader_Close(&g_Live2D.shaderReader);
  g_Live2D.shaderReader = RzaReader{};
  Memory_Free(g_Live2D.shaderPackage);
  g_Live2D.shaderPackage = nullptr;
  g_Live2D.initialised = 0;
  return 0;
}

}  // namespace

int Live2D_InitializeSystem() {
  CallTrace_Record("Live2D_InitializeSystem");
  // A repeated call changes nothing; after a failed start the flag is still 0 and the whole start
  // is tried again.
  if (g_Live2D.initialised == 1) return 0;
  HandleType_Register(kHandleType_Live2DModel, static_cast<int>(sizeof(Live2DModelHandleData)),
                      kLive2DModelMaximum, Live2D_InitHandleRecord, Live2D_ReleaseHandleRecord, u"Live2DModel");
  Live2DFramework_Start();
  g_Live2D.idTable = Live2DIdTable_Create();
  if (Live2D_StartCore() == -1) {
    EndLive2D();
    return -1;
  }
  g_Live2D.initialised = 1;
  return 0;
}

int Live2D_StartCore() {
  if (Live2D_LoadCoreDll() == -1) return -1;
  int result = -1;
  switch (g_GraphicsHardware.activeApi) {
    case kGraphicsApiD3D9:
      result = Live2D_OpenShaderArchive(&g_Live2D.packageDecoded[0], Live2D_ShaderPackageText(kGraphicsApiD3D9));
      break;
    case kGraphicsApiD3D11:
      result = Live2D_OpenShaderArchive(&g_Live2D.packageDecoded[1], Live2D_ShaderPackageText(kGraphicsApiD3D11));
      break;
    default:
      // The core library is already loaded at this point; Live2D_InitializeSystem releases it
      // through EndLive2D.
      return -1;
  }
  return result == 0 ? 0 : -1;
}

int Live2D_TerminateSystem() {
  CallTrace_Record("Live2D_TerminateSystem");
  return EndLive2D();
}

int Live2D_DeleteAll() { return HandleType_DeleteAll(kHandleType_Live2DModel, nullptr); }

int Live2D_InitHandleRecord(HandleEntryHeader* entry) {
  auto* data = reinterpret_cast<Live2DModelHandleData*>(entry);
  const float initial[5] = {0, 0, 1, 1, 0};
  for (int i = 0; i < 5; ++i) data->values[i] = initial[i];
  return 0;
}

int Live2D_ReleaseHandleRecord(HandleEntryHeader* entry) {
  auto* data = reinterpret_cast<Live2DModelHandleData*>(entry);
  Live2DFramework_DeleteObject(data->model);
  data->model = nullptr;
  return 0;
}

}  // namespace RuZiv
