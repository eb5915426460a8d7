/*
 * Holds the table of handle types that the graphics system owns, and registers, empties and
 * unregisters them. Registration walks the table, while emptying and unregistering each follow an
 * order of their own. A new type therefore needs a row in the table, a call in
 * Graphics_HandleTypes_DeleteAll and an entry in kUnregisterOrder.
 */
#include "library/graphics/RzGraphicsHandleTypes.h"

#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardwareOps.h"

namespace RuZiv {

namespace {

struct GraphicsHandleType {
  int type;
  int entrySize;
  int maximum;
  // Null where a type has no creation step, as in the row for graphs.
  HandleCreateCallback create;
  HandleDeleteCallback remove;
  const char16_t* name;
};

const GraphicsHandleType kTypes[] = {
    {kHandleType_Graph, sizeof(GraphHandleData), 262144, nullptr, &Graphics_Graph_OnDelete, u"Graph"},
    {kHandleType_Shader, sizeof(ShaderHandleEntry), 4096, &Graphics_Shader_OnCreate, &Graphics_Shader_OnDelete,
     u"Shader"},
    {kHandleType_ShaderConstantBuffer, sizeof(ConstantBufferEntry), 32768, &Graphics_ConstantBuffer_OnCreate,
     &Graphics_ConstantBuffer_OnDelete, u"ShaderConstantBuffer"},
    {kHandleType_VertexBuffer, sizeof(BufferHandleEntry), 16384, &Graphics_Buffer_OnCreate,
     &Graphics_Buffer_OnDelete, u"VertexBuffer"},
    {kHandleType_IndexBuffer, sizeof(BufferHandleEntry), 16384, &Graphics_Buffer_OnCreate,
     &Graphics_Buffer_OnDelete, u"IndexBuffer"},
    {kHandleType_ShadowMap, sizeof(ShadowMapEntry), 8192, &Graphics_ShadowMap_OnCreate,
     &Graphics_ShadowMap_OnDelete, u"ShadowMap"},
};

// Types that hold others' resources go first.
const int kUnregisterOrder[] = {kHandleType_ShadowMap, kHandleType_VertexBuffer, kHandleType_IndexBuffer,
                                kHandleType_Shader, kHandleType_ShaderConstantBuffer, kHandleType_Graph};

}  // namespace

int Graphics_HandleTypes_Register() {
  for (const GraphicsHandleType& t : kTypes) {
    // The first failure ends the loop, so the types after it in the table are not tried.
    if (HandleType_Register(t.type, t.entrySize, t.maximum, t.create, t.remove, t.name) < 0) return -1;
  }
  return 0;
}

void Graphics_HandleTypes_DeleteAll() {
  // Graphs go before shadow maps here, the reverse of kUnregisterOrder. The back end's graph
  // caches are released only once both are gone.
  HandleType_DeleteAll(kHandleType_Graph, nullptr);
  HandleType_DeleteAll(kHandleType_ShadowMap, nullptr);
  Graphics_Hardware_ReleaseGraphCaches();
  HandleType_DeleteAll(kHandleType_VertexBuffer, nullptr);
  HandleType_DeleteAll(kHandleType_IndexBuffer, nullptr);
  HandleType_DeleteAll(kHandleType_ShaderConstantBuffer, nullptr);
  HandleType_DeleteAll(kHandleType_Shader, nullptr);
}

void Graphics_HandleTypes_Unregister() {
  // Graphics_HandleTypes_DeleteAll leaves the types registered; this is the step that gives them
  // up.
  for (int type : kUnregisterOrder) HandleType_Unregister(type);
}

}  // namespace RuZiv
