#pragma once
// The front end's draw state: one record with everything that shapes a
// draw, read by every drawing operation and by the back ends. The screen
// settings are in RzGraphicsScreen.h and the back-end choice in
// RzGraphicsHardware.h.

#include <cstdint>

#include "library/core/handles/RzHandle.h"
#include "library/graphics/RzGraphicsLightRecord.h"
#include "library/image/memimg/RzMemImg.h"
#include "library/core/numeric/RzModelMath.h"
#include "platform/win32/windows/window_types.h"

namespace RuZiv {

inline constexpr int kTextureStageCount = 16;
// Direct3D numbering: 1 wrap, 2 mirror, 3 clamp, 4 border; 0 unset.
inline constexpr int kTextureAddressClamp = 3;
inline constexpr int kDrawTargetSlots = 8;
inline constexpr int kShadowMapSlots = 3;
inline constexpr int kUserShaderTextureSlots = 16;
inline constexpr int kActiveLightLimit = 8;

// Draw targets that are no graph: the back screen (the game draws here),
// the front screen, and two codes accepted without a handle check.
inline constexpr ObjectHandle kDrawTargetBackScreen = -2;
inline constexpr ObjectHandle kDrawTargetAccepted3 = -3;
inline constexpr ObjectHandle kDrawTargetFrontScreen = -4;
inline constexpr ObjectHandle kDrawTargetStoredSize = -6;
inline constexpr ObjectHandle kDrawTargetAccepted16 = -16;
// What the layer selects at start.
inline constexpr ObjectHandle kDrawTargetDefault = kDrawTargetFrontScreen;

// Blend modes.
inline constexpr int kBlendNone = 0;
inline constexpr int kBlendAlpha = 1;
inline constexpr int kBlendAdd = 2;
inline constexpr int kBlendSubtract = 3;
inline constexpr int kBlendMultiply = 4;

// Projection kinds.
inline constexpr int kProjectionPerspective = 0;
inline constexpr int kProjectionOrthographic = 1;
inline constexpr int kProjectionUser = 2;

struct DepthSwitches {
  int enable;
  int write;
  int function;
  int bias;
};

struct FogSettings {
  int on;
  int kind;
  // -1: white as red, green and blue bytes.
  int colour;
  float start;
  float end;
};

// Four colours of four floats and a power, as a Direct3D 9 material.
struct MaterialSettings {
  float diffuse[4];
  float ambient[4];
  float specular[4];
  float emissive[4];
  float power;
};

// The settings new graphs are created with; graph creation copies them
// into its parameter block (and the loads into their request) when the
// block is filled, so a change affects only later graphs.
struct GraphCreateSettings {
  // 0x00RRGGBB key colour.
  std::uint32_t transparentColor;
  // 16 or 32; 0 = the screen's.
  int colorBits;
  int channelBits;
  int alphaTest;
  int alphaChannel;
  int cubeMap;
  int blendGraph;
  // Stored negated: the parameter block's managed field is its opposite.
  int notManaged;
  int option7;
  int drawable;
  int drawableAlpha;
  int drawableFloat;
  // Stored negated like notManaged.
  int noDepthBuffer;
  int drawableMipLevels;
  int drawableChannelCount;
  int depthBits;
  int multisampleCount;
  int multisampleQuality;
  int mipLevels;
  int maxTileSize;
  int reserved92;
  int noAlphaFile;
  int noPaletteTexture;
  int keepUntilEnd;
  // The load request's switches: 0 keys out the transparent colour on
  // transfer; edge bleeding; the key colour from the top-left pixel; no
  // source kept for restore.
  int noKeying;
  int bleedEdges;
  int keyFromTopLeft;
  int noKeepSource;
};

// What the active back end accepts for textures, set when its device
// starts; the tiling of graphs follows it.
struct GraphTextureCaps {
  int maxTextureSize;
  // 1: any side length; else only powers of two ...
  int anySize;
  // ... unless this is 1 (sizes that are no power of two under conditions).
  int nonPowerOfTwoConditional;
  int squareOnly;
  // 4-bit palette textures.
  int palette4Bit;
};

inline constexpr int kLightTableSize = 4096;
inline constexpr int kAppliedLightListSize = 256;

// A light of the front end's table: the parameters handed to the back
// ends and where they went last.
struct FrontLight {
  int check;
  ObjectHandle handle;
  LightRecord parameters;
  // The device slot it was last sent to, -1 before.
  int appliedSlot;
  int enabled;
  int changed;
};

struct FrontLightTable {
  FrontLight* entries[kLightTableSize];
  int count;
  // One past the highest index in use.
  int end;
  int nextCheck;
  // Table indexes of the first lights given device slots, in slot order,
  // and how many slots were given last time.
  int applied[kAppliedLightListSize];
  int appliedCount;
};

struct GraphicsState {
  // ---- Life and back end ----
  // 1 between a successful Graphics_Initialize and Graphics_Terminate.
  int initialised;
  int terminating;
  // Set by the back end at device set-up: 0 makes the primitives and graph
  // draws emulate subtraction in three passes.
  int blendOperationsSupported;
  // Set by the back end at device set-up (at least 1 while it runs).
  int drawTargetCount;
  // The pixel-centre capability the string drawer asks for.
  int capsFlag;
  // 1 once the hardware back end has made its filter shaders: the image
  // filters then run on the device instead of the CPU.
  int shadersAvailable;
  // Draw calls of the current frame and of the last finished one.
  int frameDrawCalls;
  int lastFrameDrawCalls;
  // Main screen, auxiliary screen, two spares.
  MEMIMG softScreens[4];
  // What the software path draws into: the main screen, the mask image
  // or a graph's image.
  MEMIMG* softwareTarget;
  MEMIMG* softwareBlendImage;
  // 1 while the draw target's buffer is locked for reading.
  int targetLocked;
  GraphCreateSettings graphCreate;
  GraphTextureCaps textureCaps;
  // The built-in white and noise graphs, 0 until first used (-1 once
  // deleted).
  ObjectHandle whiteGraph;
  ObjectHandle noiseGraph;

  // ---- Two-dimensional draw state ----
  DepthSwitches screenDepth;
  DepthSwitches depth3D;
  // 1 when the draw area has no width or height: every draw returns 0.
  int drawAreaEmpty;
  int fillMode;
  // U, V and W of each texture stage.
  int textureAddressModes[kTextureStageCount][3];
  FogSettings fog;
  float depth2D;
  // Texture filter of 2D draws (0 nearest, 1 bilinear) and the value sent
  // beside it.
  int drawMode;
  int drawModeSecond;
  int blendMode;
  int blendParam;
  ObjectHandle blendGraph;
  int blendGraphBorderPosition;
  int blendGraphBorderRange;
  int blendGraphScreen;
  // Where the hardware back ends lay the blend graph: with position mode 1
  // its top-left corner on the screen at (blendGraphX, blendGraphY); with
  // any other mode its texel (blendGraphX, blendGraphY) on the drawn
  // graph's top-left corner.
  int blendGraphX;
  int blendGraphY;
  int blendGraphPositionMode;
  // Sent beside the blend state; the back ends give it its meaning.
  int blend2Mode;
  int blend2Param;
  // User shaders: the textures bound for them (graph or shadow-map
  // handles, 0 none) and the vertex and pixel shader chosen (0 none).
  ObjectHandle userShaderTextures[kUserShaderTextureSlots];
  ObjectHandle userVertexShader;
  ObjectHandle userPixelShader;
  int shadowMapsInUse;
  int nextTargetIsShadowMap;
  int shadowMapDrawing;
  ObjectHandle shadowMapDrawn;
  // Blue, green, red, a fourth byte.
  std::uint8_t tint[4];
  int rgbConstant[3];
  float rgbConstantF[3];
  ObjectHandle drawTargets[kDrawTargetSlots];
  int surfaceIndex[kDrawTargetSlots];
  int mipLevel[kDrawTargetSlots];
  // As last given to Graphics_DrawArea_Apply, and after normalising and
  // clamping.
  win32::RECT requestedArea;
  win32::RECT drawArea;
  float drawAreaF[4];
  int targetWidth;
  int targetHeight;

  // ---- Three-dimensional state ----
  float viewCentreScale;
  // 1 once the 2D projection was sent.
  int transform2DActive;
  // 1 once Graphics_Hardware_Begin3D sent world, view, projection and
  // texture transform; each setter that sends its own matrix says so in
  // its own field.
  int transforms3DSent;
  int worldSent;
  int viewSent;
  int projectionSent;
  int viewportSent;
  Matrix4D world;
  Matrix4 worldF;
  Matrix4D view;
  Matrix4 viewF;
  Matrix4D projection;
  Matrix4 projectionF;
  int projectionKind;
  double nearZ;
  double farZ;
  double aspectFactor;
  double fieldOfView;
  double orthographicSize;
  Matrix4D userProjection;
  Matrix4D viewport2D;
  Matrix4 viewport2DF;
  Matrix4D viewport2DInverse;
  Matrix4 viewport2DInverseF;
  Matrix4D viewport;
  Matrix4 viewportF;
  // The products of the transforms, rebuilt by Graphics_Transform_Update
  // while productsUpToDate is 0.
  int productsUpToDate;
  Matrix4D worldViewProjectionViewport;
  Matrix4 worldViewProjectionViewportF;
  int inverseBuilt;
  Matrix4D inverseProduct;
  Matrix4 inverseProductF;
  Matrix4D worldView;
  Matrix4D viewProjectionViewport;
  // The view's upper 3x3 transposed (the camera's rotation).
  Matrix4D viewRotation;
  Matrix4 viewRotationF;
  // The draw area's corners unprojected at depth 0 (near) and 1 (far) in
  // the order top-left, top-right, bottom-right, bottom-left; then the view
  // volume's planes: left, right, top, bottom, near, far.
  Vector3D frustumCorners[8];
  PlaneD frustumPlanes[6];
  int textureTransformOn;
  Matrix4 textureMatrix;
  Vector3D cameraEye;
  Vector3D cameraTarget;
  Vector3D cameraUp;
  int cameraSet;
  // Horizontal angle, vertical angle, twist.
  double cameraAngles[3];
  Matrix4D cameraView;
  double viewCentre[2];
  int lightingOff;
  int materialChanged;
  MaterialSettings material;
  // Four more material floats the model renderer fills per material; the
  // back ends hand them to the 3D shaders beside the power.
  float materialExtra[4];
  // 1 keeps the vertex's diffuse (specular) colour from standing for the
  // material's under lighting; 0, the default, lets it.
  int vertexDiffuseNotMaterial;
  int vertexSpecularNotMaterial;
  FrontLightTable lights;
  int lightsChanged;
  int lightsForced;
  ObjectHandle defaultLight;
  // The shadow maps 3D drawing reads (none is made in this system: 0).
  ObjectHandle shadowMapSlots[kShadowMapSlots];
  // The lights in use and, per light and shadow-map slot, 1 when the light
  // casts shadows into that slot.
  int activeLightCount;
  int lightCastsShadow[kActiveLightLimit][kShadowMapSlots];
  // 1 when the draw target is an image with an alpha channel.
  int targetHasAlpha;
  // Set by every change the back ends must send.
  int stateChanged;
};

extern GraphicsState g_GraphicsState;

// Every unset (0) address mode becomes clamp; modes the game set stay.
void Graphics_State_ClampUnsetAddressModes();

}  // namespace RuZiv
