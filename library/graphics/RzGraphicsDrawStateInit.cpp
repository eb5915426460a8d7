// The draw state's defaults, and its save and restore.

#include <algorithm>
#include <iterator>

#include "library/core/system/RzSystem.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/RzGraphicsTextureTransformSent.h"
#include "library/graphics/RzGraphicsTransform.h"
#include "library/image/memimg/RzMemImg.h"

namespace RuZiv {

namespace {

constexpr int kDepthFunctionLessEqual = 4;
constexpr int kFillSolid = 3;
constexpr float kDefaultDepth2D = 0.2f;
constexpr int kDefaultFogKind = 3;
constexpr int kWhiteFog = -1;
constexpr float kDefaultFogEnd = 1500.0f;

// Everything but the life of the graphics system (what the back end's
// start found, its shaders among it), the requested draw area and the
// texture address modes the game may have set before start-up goes back to
// zero.
void ZeroDrawState() {
  // The new state is built in a zeroed local, filled with the survivors and assigned back in one
  // step. A field that is not copied here returns to zero at each start, so one that has to
  // outlive a restart needs its own line.
  GraphicsState& g = g_GraphicsState;
  GraphicsState kept{};
  kept.initialised = g.initialised;
  kept.terminating = g.terminating;
  kept.blendOperationsSupported = g.blendOperationsSupported;
  kept.drawTargetCount = g.drawTargetCount;
  kept.capsFlag = g.capsFlag;
  kept.shadersAvailable = g.shadersAvailable;
  kept.frameDrawCalls = g.frameDrawCalls;
  kept.lastFrameDrawCalls = g.lastFrameDrawCalls;
  std::copy(std::begin(g.softScreens), std::end(g.softScreens), kept.softScreens);
  kept.softwareTarget = g.softwareTarget;
  kept.softwareBlendImage = g.softwareBlendImage;
  kept.targetLocked = g.targetLocked;
  kept.textureCaps = g.textureCaps;
  kept.requestedArea = g.requestedArea;
  // The address modes are a two-dimensional array, copied flat as kTextureStageCount * 3 values
  // from its first element. Changing the number of modes per stage means changing the 3 on this
  // line too.
  std::copy(&g.textureAddressModes[0][0], &g.textureAddressModes[0][0] + kTextureStageCount * 3,
            &kept.textureAddressModes[0][0]);
  g = kept;
}

void DefaultCamera() {
  GraphicsState& g = g_GraphicsState;
  // Each of these matrices but the user projection has a float twin in the next line's list. Both
  // sets go to the identity together, so the two precisions agree.
  for (Matrix4D* m : {&g.world, &g.view, &g.projection, &g.viewport, &g.userProjection}) ModelMath_Mat4IdentityD(m);
  for (Matrix4* m : {&g.worldF, &g.viewF, &g.projectionF, &g.viewportF, &g.textureMatrix}) ModelMath_Mat4Identity(m);
  g_GraphicsTextureTransformSent = 0;
  g.projectionKind = kProjectionPerspective;
  g.nearZ = kDefaultNear;
  g.farZ = kDefaultFar;
  g.aspectFactor = 1.0;
  g.fieldOfView = kDefaultFieldOfView;
  g.orthographicSize = 1.0;
}

void DefaultMaterial() {
  MaterialSettings& m = g_GraphicsState.material;
  m = MaterialSettings{{0.8f, 0.8f, 0.8f, 1.0f}, {0, 0, 0, 0}, {0.8f, 0.8f, 0.8f, 0.0f}, {0, 0, 0, 0}, 20.0f};
  g_GraphicsState.materialChanged = 1;
}

// The fog's kind and colour, sent only when they change.
void DefaultFog() {
  // After ZeroDrawState the kind and the colour are both 0, which differ from 3 and -1, so on the
  // way through Graphics_DrawState_Init both branches run and the device hears of both values. The
  // flush comes before each change, so draws already in the batch still go out with the old fog.
  FogSettings& fog = g_GraphicsState.fog;
  const bool hardware = Graphics_DrawsOnHardware();
  if (fog.kind != kDefaultFogKind) {
    Graphics_Hardware_FlushAll();
    fog.kind = kDefaultFogKind;
    if (hardware) Graphics_Hardware_SetFogKind(fog.kind);
  }
  if (fog.colour != kWhiteFog) {
    Graphics_Hardware_FlushAll();
    fog.colour = kWhiteFog;
    // The cast turns -1 into 0xFFFFFFFF, every colour bit set.
    if (hardware) Graphics_Hardware_SetFogRgb(static_cast<unsigned int>(fog.colour));
  }
  Graphics_DrawState_SetFogRange(0.0f, kDefaultFogEnd);
}

// The projection of a saved kind, then its clip distances, then its aspect
// factor, each applied in turn.
void RestoreProjection(const DrawStateSaveBlock& block) {
  GraphicsState& g = g_GraphicsState;
  g.projectionKind = block.projectionKind;
  // Only the parameter that belongs to the saved kind is taken back. After a perspective block,
  // for example, orthographicSize and userProjection keep the values they had before the restore.
  if (block.projectionKind == kProjectionPerspective) g.fieldOfView = block.fieldOfView;
  if (block.projectionKind == kProjectionOrthographic) g.orthographicSize = block.orthographicSize;
  if (block.projectionKind == kProjectionUser) g.userProjection = block.userProjection;
  Graphics_Camera_UpdateProjection();
  g.nearZ = block.nearZ;
  g.farZ = block.farZ;
  Graphics_Camera_UpdateProjection();
  g.aspectFactor = block.aspectFactor;
  Graphics_Camera_UpdateProjection();
}

}  // namespace

int Graphics_DrawState_Init() {
  GraphicsState& g = g_GraphicsState;
  // Lights of an earlier start that was not ended are not leaked.
  Graphics_Light_FreeTable();
  // The zeroing has to come before the defaults, because it would wipe any that were set earlier.
  // From here on only the fields whose default is not zero need setting, apart from those
  // ZeroDrawState carries over.
  ZeroDrawState();
  // The software rasteriser keeps its own copy of the blend: without this,
  // graphics started again after a run that blended would blend every
  // software draw with the old mode while the blend reads as none.
  MemImgSetBlend(g.blendMode, g.blendParam);
  Graphics_State_ClampUnsetAddressModes();
  g.depth2D = kDefaultDepth2D;
  // The graph lookup refuses negative handles, so -1 can't name a graph.
  g.blendGraph = -1;
  g.screenDepth.function = kDepthFunctionLessEqual;
  g.depth3D.function = kDepthFunctionLessEqual;
  g.fillMode = kFillSolid;
  g.drawModeSecond = 1;
  g.blend2Mode = -1;
  g.graphCreate.alphaTest = 1;
  g.graphCreate.colorBits = 0;
  g.lightsChanged = 1;
  g.stateChanged = 1;
  Graphics_DrawState_SetTint(255, 255, 255);
  Graphics_DrawState_SetRgbConstant(0, 0, 0);
  DefaultFog();
  // Graphics_DrawTarget_Set takes slot 0 as the target being left and presents the front screen
  // when it finds that there. Naming the back screen first keeps the start from flipping a screen
  // on which nothing was drawn.
  g.drawTargets[0] = kDrawTargetBackScreen;
  // This works only because ZeroDrawState keeps the initialised flag; with that flag at 0 the call
  // would return -1 and change nothing.
  Graphics_DrawTarget_Set(kDrawTargetFrontScreen);
  Graphics_DrawArea_Apply(0, 0, g.targetWidth, g.targetHeight);
  g.defaultLight = Graphics_Light_CreateDefault(1.0f, -1.0f, 1.0f);
  // The target change above also sets up the camera, so the defaults have to follow it or they
  // would be replaced.
  DefaultCamera();
  DefaultMaterial();
  g.viewCentreScale = 1.0f;
  // Marked once more at the end, so the mark stands whatever the calls since the first one did to
  // it.
  g.stateChanged = 1;
  return 0;
}

int Graphics_DrawState_Save(DrawStateSaveBlock* block) {
  const GraphicsState& g = g_GraphicsState;
  *block = DrawStateSaveBlock{};
  // Once the system has started, the block records whether hardware is really in use; before that
  // there is only the permission to record. Graphics_DrawState_Restore writes the value back only
  // before the start, as the permission.
  block->hardware = g_SystemWin.started != 0 ? g_GraphicsHardware.hardwareUsed : g_GraphicsHardware.hardwareAllowed;
  for (int i = 0; i < 4; ++i) block->clearColor[i] = g_GraphicsScreen.clearColor[i];
  block->blendMode = g.blendMode;
  block->blendParam = g.blendParam;
  block->drawMode = g.drawMode;
  block->vsyncWait = Graphics_Screen_GetVSyncWait();
  // Slot 0 alone is saved. Further targets, surface indices and mip levels are not part of the
  // block.
  block->drawTarget = g.drawTargets[0];
  block->view = g.view;
  block->projection = g.projection;
  block->viewport = g.viewport;
  block->world = g.world;
  block->projectionKind = g.projectionKind;
  block->fieldOfView = g.fieldOfView;
  block->orthographicSize = g.orthographicSize;
  block->nearZ = g.nearZ;
  block->farZ = g.farZ;
  block->aspectFactor = g.aspectFactor;
  block->userProjection = g.userProjection;
  // This is the area after swapping and clamping, not the one the caller asked for in
  // requestedArea.
  block->drawArea = g.drawArea;
  return 0;
}

int Graphics_DrawState_Restore(const DrawStateSaveBlock* block) {
  const int* c = block->clearColor;
  Graphics_Screen_SetClearColor(c[0], c[1], c[2], c[3]);
  Graphics_DrawState_SetBlend(block->blendMode, block->blendParam);
  Graphics_DrawState_SetFilter(block->drawMode);
  const bool started = g_SystemWin.started != 0;
  // The block holds the wait and the screen record holds its opposite: a saved 0 becomes
  // noVSyncWait 1, any other value becomes 0. Once the system has started the setting is left
  // alone.
  if (!started) g_GraphicsScreen.noVSyncWait = block->vsyncWait == 0 ? 1 : 0;
  // The target has to come before the area, the matrices and the projection, since changing it
  // resets the draw area and the camera. If the saved graph is gone by now, the call leaves the
  // present target in place, and the saved area is then clamped to that one.
  Graphics_DrawTarget_Set(block->drawTarget);
  if (!started) g_GraphicsHardware.hardwareAllowed = block->hardware != 0 ? 1 : 0;
  const win32::RECT& area = block->drawArea;
  Graphics_DrawArea_Apply(area.left, area.top, area.right, area.bottom);
  Graphics_Transform_SetWorldMatrixD(&block->world);
  Graphics_Transform_SetViewMatrixD(&block->view);
  // The saved projection matrix is not read on this path. The projection is worked out again from
  // its kind and parameters.
  RestoreProjection(*block);
  Graphics_Transform_SetViewportMatrixD(&block->viewport);
  return 0;
}

}  // namespace RuZiv
