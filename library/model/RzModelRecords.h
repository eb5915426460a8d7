#pragma once
// The records of the two model handle types. A "ModelBase" holds the shared
// data of a loaded model and is reference counted; a "Model" is one
// drawable instance of a base with its own frame matrices, draw settings,
// textures, animations, physics objects and device data. Nothing in this
// program loads a model, so the tables are only ever filled by tests; the
// fields are those the release order, the draw path and the renderers read.

#include <cstdint>

#include "library/core/handles/RzHandle.h"

namespace RuZiv {

struct ModelHandleData;
struct ModelFrame;
struct ModelMesh;
struct ModelTriangleList;
struct ModelBufferChunk;
struct ModelD3D9BufferChunk;

// A frame's normal record: normal, tangent and binormal.
struct ModelBaseNormalRecord {
  float normal[3];
  float tangent[3];
  float binormal[3];
};

// A mesh's vertex record (records are the mesh's record size apart).
struct ModelBaseVertexRecord {
  std::int32_t positionIndex;  // into the frame's positions
  std::int32_t normalIndex;    // into the frame's normal records
  std::uint8_t diffuse[4];     // blue, green, red, alpha
  std::uint8_t specular[4];
  std::uint32_t reserved;
  float uv[2][2];  // sets 0 and 1
};

// The position records of a triangle list, one per list vertex, by the
// list's vertex type (0 rigid, 1 four bones, 2 eight bones); free-bone
// lists (type 3) have records of the list's own stride: position, normal,
// then (bone as int32, weight as float) pairs ended by bone -1.
struct ModelPositionRigid {
  float position[3];
  float reserved;
};
struct ModelPositionSkin4 {
  float weights[4];
  float position[3];
  float reserved;
  std::uint8_t bones[4];
  std::uint8_t padding[12];
};
struct ModelPositionSkin8 {
  float weights[8];
  float reserved[4];
  std::uint8_t bones[4];
  float position[3];
  std::uint8_t bones2[4];
  std::uint8_t padding[12];
};

// One vertex's change under a shape: position and normal deltas.
struct ModelShapeDelta {
  std::int32_t vertex;  // the mesh's vertex record
  float position[3];
  float normal[3];
};
// The deltas a shape gives one base mesh.
struct ModelShapeMeshEntry {
  std::int32_t mesh;  // base mesh index
  std::int32_t deltaCount;
  const ModelShapeDelta* deltas;
};
// A frame's shape (morph target): 0 its weight plus the animations', 1
// its weight alone, any other mode weight 0.
struct ModelFrameShape {
  std::int32_t weightMode;
  float weight;
  std::int32_t meshEntryCount;
  const ModelShapeMeshEntry* meshEntries;
};

// A run of 16-bit indices.
struct ModelIndexGroup {
  std::uint16_t count;
  const std::uint16_t* indices;
};

// Three rows of four floats used with column vectors; the translation is
// column 3.
struct Matrix3x4 {
  float m[3][4];
};

// A buffer or text that the record may or may not own (an owned one is
// freed with the layer's allocator on release).
struct ModelOwnedBuffer {
  std::int32_t owned;
  void* data;
};

// One block of a chain; the chain is freed block by block.
struct ModelExtraBlock {
  ModelExtraBlock* next;
};

// A table whose header links a chain of blocks.
struct ModelChainedTable {
  ModelExtraBlock* firstBlock;
};

// A derived vertex table with its in-use byte.
struct ModelDerivedTable {
  std::uint8_t inUse;
  void* table;
};

// ---- The base ---------------------------------------------------------------

struct ModelBaseFrame {
  std::int32_t firstMesh;  // index into the base's meshes
  std::int32_t meshCount;
  float boundsMin[3];
  float boundsMax[3];
  std::int32_t noViewTest;
  std::int32_t shapeCount;
  ModelOwnedBuffer buffer;
  // Positions (each record starts with 3 floats) and normal records.
  const void* positions;
  std::int32_t positionRecordSize;
  const ModelBaseNormalRecord* normals;
  std::int32_t boneCount;
  const ModelFrameShape* shapes;  // shapeCount of them
};

struct ModelBaseMaterial {
  std::int32_t reserved;
  // 0 standard, 1 and 2 toon, 3-8 special.
  std::int32_t type;
  std::int32_t normalMapCount;
  std::int32_t normalMapTexture;
};

struct ModelBaseTexture {
  ModelOwnedBuffer namePairs[3][2];
  ModelOwnedBuffer names[2];
  std::int32_t hasAlpha;
  ObjectHandle graph;
  // A graph the user put in place of the loaded texture, for every model
  // of the base while the flag is set (not the base's: never deleted here).
  std::int32_t userOverride;
  ObjectHandle userOverrideGraph;
  std::int32_t userOverrideHasAlpha;
};

struct ModelBaseMesh {
  std::int32_t frameIndex;
  std::int32_t materialIndex;
  std::int32_t firstTriangleList;
  std::int32_t triangleListCount;
  std::int32_t usesVertexDiffuse;
  std::int32_t vertexAlpha;
  std::uint8_t hasShapes;
  // 0: a semi-transparent mesh joins the second list, else the third.
  std::uint8_t listChoice;
  ModelOwnedBuffer buffer;
  std::int32_t texCoordSetCount;
  std::int32_t vertexRecordSize;
  const void* vertexRecords;
  std::int32_t vertexRecordCount;
  std::int32_t usesVertexSpecular;
  // 0 none, 1 back faces, 2 front faces.
  std::uint8_t cull;
};

struct ModelBaseShape {
  ModelOwnedBuffer name;
};

// The renderers' data of one triangle list, per API.
struct ModelBaseTriangleList {
  std::int16_t vertexType;  // 0-3
  ModelOwnedBuffer vertices;
  ModelOwnedBuffer indices;
  void* d3d9SystemVertices;
  void* d3d9ExpandedPositions;
  // The fixed-function path's vertex image stride, (sets + 4) x 16.
  std::int16_t d3d9SystemVertexStride;
  void* d3d11SystemVertices;
  // The geometry the renderers read.
  ModelBaseMesh* mesh;
  std::int16_t positionStride;  // free-bone lists
  std::int32_t vertexCount;
  std::int32_t boneCount;
  const std::int32_t* boneTable;  // into the frame's bone-matrix table
  std::int32_t maxBonesPerVertex;
  const std::uint32_t* vertexIndices;  // into the mesh's vertex records
  const void* positions;  // rounded up to 16 bytes before use
  ModelIndexGroup mainIndices;
  ModelIndexGroup outlineIndices;
  std::int32_t repeatCount;  // copy-draw mode
  // Where the Direct3D 11 renderer placed the list.
  ModelBufferChunk* chunk;
  std::int32_t baseVertex;
  std::int32_t startIndex;
  std::int32_t outlineStartIndex;
  std::uint8_t skinnedThisDraw;
  // Where the Direct3D 9 renderer placed the list (chunk null: nowhere).
  ModelD3D9BufferChunk* d3d9Chunk;
  std::int32_t d3d9FirstVertex;
  std::int32_t d3d9FirstIndex;
  std::int32_t d3d9FirstOutlineIndex;
};

struct ModelNamedRecord {
  ModelOwnedBuffer names[2];
};

struct ModelBaseHandleData {
  HandleEntryHeader header;
  // The single allocation of the base's tables; freed last.
  void* dataBlock;
  std::int32_t modelCount;
  ModelHandleData* lastModel;
  ModelHandleData* firstModel;
  std::int32_t copyDrawMode;
  std::int32_t sortByMaterial;
  std::int32_t referenceCount;
  std::int32_t frameCount;
  ModelBaseFrame* frames;
  std::int32_t materialCount;
  ModelBaseMaterial* materials;
  std::int32_t textureCount;
  ModelBaseTexture* textures;
  std::int32_t texturesOwned;
  std::int32_t meshCount;
  ModelBaseMesh* meshes;
  std::int32_t shapeCount;
  ModelBaseShape* shapes;
  std::int32_t rigidBodyCount;
  std::int32_t jointCount;
  std::int32_t triangleListCount;
  ModelBaseTriangleList* triangleLists;
  void* auxiliaryBuffer;
  std::int32_t namedRecordCount;
  ModelNamedRecord* namedRecords;
  // Set while the device buffers exist; the flag given when they were built.
  std::int32_t deviceBuffersBuilt;
  std::int32_t deviceBuffersFlag;
  ModelExtraBlock* extraBlocks;
  // The buffer chunks by group (skin class x 2 + tangent frame) x 9 +
  // texture-coordinate set count.
  std::int32_t chunkCounts[54];
  ModelBufferChunk* firstChunks[54];
  ModelBufferChunk* lastChunks[54];
  std::int32_t totalChunkCount;
  // The Direct3D 9 renderer's chunks, by the same grouping.
  std::int32_t d3d9ChunkCounts[54];
  ModelD3D9BufferChunk* d3d9FirstChunks[54];
  ModelD3D9BufferChunk* d3d9CurrentChunks[54];
  std::int32_t d3d9TotalChunkCount;
  // Copy-draw mode: matrices per copy and the first rigid frame's slot.
  std::int32_t matricesPerCopy;
  std::int32_t firstRigidCopySlot;
};

// ---- The model --------------------------------------------------------------

// Visibility, colour scale (four RGBA factors) and opacity: a node's own,
// and the effective values computed down from the model.
struct ModelDrawSettings {
  std::uint8_t visible;
  std::uint8_t hasColourScale;
  float colourScale[16];
  float opacity;
};

// A node's change mask: a single word, or several words from the node's
// word on. The mask covers the node's own bit and the bits of everything
// below it.
struct ModelChangeMask {
  std::uint32_t single;
  const std::uint32_t* words;  // null: single-word
  std::int32_t wordCount;
};

struct ModelFrame {
  ModelHandleData* model;
  ModelBaseFrame* base;
  ModelFrame* parent;
  ModelFrame* firstChild;
  ModelFrame* nextSibling;
  Matrix3x4 world;
  ModelDerivedTable vertexTables[4];
  ModelChainedTable* chained;
  ModelMesh* firstMesh;
  std::uint8_t shapeDirty;
  ModelChangeMask* changeMask;
  std::uint32_t* changeWords;
  ModelDrawSettings own;
  ModelDrawSettings effective;
  // One pointer per bone of the frame, into the model's skin matrices.
  Matrix3x4** boneMatrices;
  std::int32_t textureTransformOn;
  float textureTransform[16];
};

struct ModelMaterial {
  ModelBaseMaterial* base;
  float colour[4];
  std::int32_t diffuseTextureCount;
  std::int32_t diffuseTexture;
  float outlineWidths[2];
  std::int32_t blendMode;
  std::int32_t blendParam;
  // What the renderers read besides (value-initialised, so the short
  // initialiser lists of the layer's own code stay whole).
  // Lighting material (RGBA each) and power; the global ambient colour.
  float diffuse[4]{};
  float ambient[4]{};
  float specular[4]{};
  float emissive[4]{};
  float power{};
  float globalAmbient[4]{};
  std::int32_t secondDiffuseTexture{};
  std::int32_t secondTextureBlend{};
  std::int32_t specularMapCount{};
  std::int32_t specularMapTexture{};
  std::int32_t diffuseGradationTexture{};
  std::int32_t diffuseGradationBlend{};
  std::int32_t specularGradationTexture{};
  std::int32_t specularGradationBlend{};
  std::int32_t sphereMapTexture{};
  std::int32_t sphereMapMode{};
  float outlineColour[4]{};
  std::int32_t alphaTestEnable{};
  std::int32_t alphaTestComparison{};
  std::int32_t alphaTestRef{};
  std::int32_t rgbConstant[3]{};
};

struct ModelMesh {
  ModelFrame* frame;
  ModelBaseMesh* base;
  ModelMaterial* material;
  ModelChangeMask* changeMask;
  std::uint32_t* changeWords;
  ModelDrawSettings own;
  ModelDrawSettings effective;
  std::uint8_t semiTransparentKnown;
  std::uint8_t semiTransparent;
  ModelTriangleList* firstTriangleList;
  // -1: the material's.
  std::int32_t blendModeOverride;
  std::int32_t blendParamOverride;
  ModelDerivedTable vertexTables[2];
  ModelChainedTable* chained;
  // Position and normal per base-mesh vertex record, deformed by shapes.
  float* workingVertices;
};

struct ModelTexture {
  ModelBaseTexture* base;
  std::int32_t loaded;
  ModelOwnedBuffer names[6];
  ObjectHandle graph;
  std::int32_t hasAlpha;
  std::int32_t overrideSet;
  ObjectHandle overrideGraph;
  std::int32_t overrideHasAlpha;
  // Sampling (value-initialised, as for the material): address modes
  // (Direct3D numbers), coordinate scale, filter 0 nearest, 1 linear,
  // 2 anisotropic.
  std::int32_t addressU{};
  std::int32_t addressV{};
  float scaleU{1.0f};
  float scaleV{1.0f};
  std::int32_t filterMode{};
};

// The renderers' per-model data of one triangle list.
struct ModelTriangleList {
  void* deviceBuffer;
  void* systemCopy;
};

// An attached animation: the frames it moves, as indices into the model's
// frames (-1 for a frame this model does not have).
struct ModelAnimation {
  std::int32_t frameEntryCount;
  std::int32_t* frameEntries;
};

struct ModelAnimSlot {
  std::uint8_t inUse;
  ModelAnimation* animation;
  // Set: the slot's animation leaves the shapes alone.
  std::uint8_t shapesOff{};
};

struct ModelBlendRecord {
  std::uint8_t inUse;
  float weight;
  // The animation's weight of each of the frame's shapes, or null.
  const float* shapeWeights{};
};

// What the physics library gives a model: every object is ended through its
// own virtual destructor.
class ModelPhysicsObject {
 public:
  virtual ~ModelPhysicsObject() = default;
};
// A collision object; a rigid body also has a motion state.
class ModelCollisionObject : public ModelPhysicsObject {
 public:
  virtual ModelPhysicsObject* MotionState() { return nullptr; }
};
class ModelDynamicsWorld : public ModelPhysicsObject {
 public:
  virtual int ConstraintCount() = 0;
  virtual ModelPhysicsObject* Constraint(int index) = 0;
  virtual void RemoveConstraint(ModelPhysicsObject* constraint) = 0;
  virtual int CollisionObjectCount() = 0;
  virtual ModelCollisionObject* CollisionObject(int index) = 0;
  virtual void RemoveCollisionObject(ModelCollisionObject* object) = 0;
};

struct ModelRigidBodyRecord {
  std::int32_t notOwning;
  ModelPhysicsObject* object;
};
struct ModelJointRecord {
  std::int32_t notOwning;
  ModelPhysicsObject* joint;
};
// Six objects; the fifth is the dynamics world.
struct ModelPhysicsWorldRecord {
  ModelPhysicsObject* objects[4];
  ModelDynamicsWorld* world;
  ModelPhysicsObject* sixth;
};

struct ModelHandleData {
  HandleEntryHeader header;
  // The single allocation of the model's tables; freed last, always.
  void* dataBlock;
  ModelHandleData* previous;
  ModelHandleData* next;
  ObjectHandle baseHandle;
  ModelBaseHandleData* base;
  std::uint32_t* changeWords;
  std::int32_t changeWordBytes;
  ModelFrame* frames;
  std::uint8_t shapesDirty;
  ModelRigidBodyRecord* rigidBodies;
  ModelJointRecord* joints;
  ModelTriangleList* triangleLists;
  ModelMesh* meshes;
  ModelTexture* textures;
  std::int32_t texturesOwned;
  ModelDerivedTable vertexTables[4];
  ModelChainedTable* chained;
  std::int32_t attachedAnimationCount;
  std::int32_t animSlotCount;
  ModelAnimSlot* animSlots;
  // frame count x slot count, frame by frame.
  ModelBlendRecord* blendRecords;
  ModelDrawSettings settings;
  std::uint8_t pixelShaderFlag;
  std::int32_t depthEnable;
  std::int32_t depthWrite;
  std::int32_t depthFunction;
  std::int32_t depthBias;
  std::uint8_t wireframe;
  std::int32_t maxAnisotropy;
  ModelPhysicsWorldRecord physicsWorld;
  // Set when the model's colours are premultiplied by alpha.
  std::uint8_t premultipliedAlpha;
  // Set: shapes are not applied (the meshes keep their rest form).
  std::uint8_t shapesOff;
  std::int32_t skipMainPass;
  std::int32_t outlineOff;
  // Copy-draw mode: copy count x the base's matrices per copy.
  const Matrix3x4* copyMatrices;
  std::int32_t copyCount;
  // The skin matrices the frames' bone tables point into.
  Matrix3x4* skinMatrices;
};

}  // namespace RuZiv
