#pragma once
// The drawing Direct3D 9 device. Internal to platform/directx.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/directx/d3d9/d3d9_fixed_function.h"
#include "platform/directx/d3d9/d3d9_gl_objects.h"
#include "platform/directx/ddraw/ddraw.h"

namespace d3d9::gl {

inline constexpr win32::IID IID_IDirect3DDevice9 = {
    0xD0223B96, 0xBF7A, 0x43FD, {0x92, 0xBD, 0xA4, 0x3B, 0x0D, 0x82, 0xB9, 0xEB}};

inline constexpr int kStages = static_cast<int>(kFixedFunctionStageCount);
inline constexpr int kSamplers = 16 + 4;  // the pixel samplers, then the vertex ones
inline constexpr int kVertexConstants = 256;
inline constexpr int kPixelConstants = 224;

// Every state a draw reads, with Direct3D 9's defaults.
struct DrawState {
  DWORD render[256] = {};
  DWORD sampler[kSamplers][14] = {};
  DWORD stage[kStages][kTextureStageStateCount] = {};
  D3DMATRIX world{}, view{}, projection{};
  D3DMATRIX textureTransforms[kStages]{};
  D3DVIEWPORT9 viewport{};
  win32::RECT scissor{};
  float clipPlanes[6][4] = {};
  D3DMATERIAL9 material{};
  std::map<DWORD, D3DLIGHT9> lights;
  std::map<DWORD, bool> lightsOn;
  float vertexConstants[kVertexConstants][4] = {};
  float pixelConstants[kPixelConstants][4] = {};
  int vertexIntegers[16][4] = {};
  int pixelIntegers[16][4] = {};
  BOOL vertexBooleans[16] = {};
  BOOL pixelBooleans[16] = {};
};
void SetDefaults(DrawState* state, bool depthBuffer);

class Device final : public win32::ComObject<IDirect3DDevice9Ex, IID_IDirect3DDevice9> {
 public:
  Device(CorePtr core, const D3DPRESENT_PARAMETERS& parameters, win32::HWND focusWindow, DWORD behaviourFlags,
         CapsProfile profile);
  ~Device() override;
  // False when the swap chain's buffers could not be made.
  bool MakeSwapChain();

  HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, int format, int pool,
                        IDirect3DTexture9** texture, void* sharedHandle) override;
  HRESULT UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* destination) override;
  HRESULT TestCooperativeLevel() override;
  HRESULT GetBackBuffer(UINT swapChain, UINT index, int type, IDirect3DSurface9** surface) override;
  HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
  HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;
  HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
  HRESULT SetMaterial(const D3DMATERIAL9* material) override;
  HRESULT GetMaterial(D3DMATERIAL9* material) override;
  HRESULT SetRenderState(DWORD state, DWORD value) override;
  HRESULT SetSamplerState(DWORD sampler, DWORD type, DWORD value) override;
  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT SetDialogBoxMode(BOOL) override { return win32::S_OK; }
  HRESULT Present(const win32::RECT* source, const win32::RECT* destination, win32::HWND window,
                  const void* dirtyRegion) override;
  HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
  HRESULT GetSwapChain(UINT index, IDirect3DSwapChain9** chain) override;
  HRESULT CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage, int format, int pool,
                              IDirect3DVolumeTexture9** texture, void* sharedHandle) override;
  HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, int format, int pool,
                            IDirect3DCubeTexture9** texture, void* sharedHandle) override;
  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, int pool, IDirect3DVertexBuffer9** buffer,
                             void* sharedHandle) override;
  HRESULT CreateIndexBuffer(UINT length, DWORD usage, int format, int pool, IDirect3DIndexBuffer9** buffer,
                            void* sharedHandle) override;
  HRESULT CreateRenderTarget(UINT width, UINT height, int format, int multiSample, DWORD quality, BOOL lockable,
                             IDirect3DSurface9** surface, void* sharedHandle) override;
  HRESULT CreateDepthStencilSurface(UINT width, UINT height, int format, int multiSample, DWORD quality,
                                    BOOL discard, IDirect3DSurface9** surface, void* sharedHandle) override;
  HRESULT UpdateSurface(IDirect3DSurface9* source, const win32::RECT* sourceRect, IDirect3DSurface9* destination,
                        const win32::POINT* destinationPoint) override;
  HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination) override;
  HRESULT StretchRect(IDirect3DSurface9* source, const win32::RECT* sourceRect, IDirect3DSurface9* destination,
                      const win32::RECT* destinationRect, int filter) override;
  HRESULT ColorFill(IDirect3DSurface9* surface, const win32::RECT* rect, D3DCOLOR colour) override;
  HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, int format, int pool, IDirect3DSurface9** surface,
                                      void* sharedHandle) override;
  HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
  HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;
  HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil) override;
  HRESULT SetTransform(int state, const D3DMATRIX* matrix) override;
  HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override;
  HRESULT LightEnable(DWORD index, BOOL enable) override;
  HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
  HRESULT SetTextureStageState(DWORD stage, DWORD type, DWORD value) override;
  HRESULT SetScissorRect(const win32::RECT* rect) override;
  HRESULT DrawPrimitive(int type, UINT startVertex, UINT primitiveCount) override;
  HRESULT DrawIndexedPrimitive(int type, int baseVertex, UINT minVertex, UINT vertexCount, UINT startIndex,
                               UINT primitiveCount) override;
  HRESULT DrawPrimitiveUP(int type, UINT primitiveCount, const void* vertices, UINT stride) override;
  HRESULT DrawIndexedPrimitiveUP(int type, UINT minVertex, UINT vertexCount, UINT primitiveCount,
                                 const void* indices, int indexFormat, const void* vertices, UINT stride) override;
  HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                  IDirect3DVertexDeclaration9** declaration) override;
  HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override;
  HRESULT SetFVF(DWORD fvf) override;
  HRESULT CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) override;
  HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
  HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT count) override;
  HRESULT SetVertexShaderConstantI(UINT start, const int* data, UINT count) override;
  HRESULT SetVertexShaderConstantB(UINT start, const BOOL* data, UINT count) override;
  HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override;
  HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override;
  HRESULT CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) override;
  HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
  HRESULT SetPixelShaderConstantF(UINT start, const float* data, UINT count) override;
  HRESULT SetPixelShaderConstantI(UINT start, const int* data, UINT count) override;
  HRESULT SetPixelShaderConstantB(UINT start, const BOOL* data, UINT count) override;
  HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
  HRESULT SetClipPlane(DWORD index, const float* plane) override;

  void set_lost(bool lost);
  const CorePtr& core() const { return shared_->core; }

 private:
  static constexpr int kStreams = 16;
  enum class Loss { None, Lost, NotReset };

  bool Drawing() const { return loss_ == Loss::None; }
  // The back buffer into the window, where there is one to draw into.
  void Show(const win32::RECT* source, const win32::RECT* destination, win32::HWND window);
  UINT TextureLevels(UINT width, UINT height, UINT levels, DWORD usage, int format, int pool) const;
  HRESULT CreateDrawableSurface(UINT width, UINT height, int format, int multiSample, BOOL lockable, bool depth,
                                IDirect3DSurface9** surface);
  // Sets the pipeline up for a draw from the bound streams; false when
  // nothing can be drawn. `upStride`: a draw from the caller's memory,
  // whose vertices are in stream 0 of the streaming buffer.
  bool PrepareDraw(GlScope& scope, GLuint upBuffer, UINT upStride, GLint baseVertex, bool lines);
  // The program of a draw: the shaders', or the fixed-function one.
  enum class ProgramKind { kShaders, kPixelShaderOnly, kVertexShaderOnly, kFixedFunction };
  opengl::Program* ProgramFor(const std::vector<Element>& elements, ProgramKind* kind);
  enum class FixedPart { kWhole, kVertexStage, kPixelStage };
  FixedFunctionKey FixedFunctionKeyOf(const std::vector<Element>& elements, FixedPart part) const;
  // Where a program's uniforms are and what they were last set to.
  struct ProgramUniforms {
    GLint nudge = -1, vc = -1, pc = -1, vi = -1, pi = -1, vb = -1, pb = -1, alphaTest = -1, clipPlanes = -1;
    unsigned long long clipPlanesSerial = 0;
    float nudgeValue[2] = {0, 0};
    float alphaTestValue[2] = {0, 0};
    unsigned long long constantsSerial = 0;
  };
  ProgramUniforms& UniformsOf(const opengl::Program& program);
  // Fills (when what they hold changed) and binds the fixed-function
  // pipeline's uniform blocks.
  void SetFixedFunctionConstants();
  void FillFixedFunctionBlocks();
  void BindTextures();
  // The user clip planes of a draw: the enabled ones switched on in
  // OpenGL and their equations given to the program.
  void ApplyClipPlanes(ProgramUniforms& uniforms, bool preTransformed);
  void ApplyStates();
  // The GL sampler of a sampler's states: SamplerOfStates' once per change.
  GLuint SamplerFor(int sampler);
  GLuint SamplerOfStates(int sampler);
  void BindVertexInput(const opengl::Program& program, const std::vector<Element>& elements, GLuint upBuffer,
                       UINT upStride, GLint baseVertex, bool fixed);
  const std::vector<Element>& CurrentElements() const;
  // Copies the caller's bytes into the streaming buffer at a multiple of
  // `unit` bytes (a vertex's stride, an index's size); its offset there.
  std::size_t Stream(std::unique_ptr<opengl::Buffer>* buffer, const void* data, std::size_t size,
                     std::size_t unit);
  void ResetState();
  Surface* DepthSurface() const { return static_cast<Surface*>(depth_.get()); }

  SharedPtr shared_;
  D3DPRESENT_PARAMETERS parameters_;
  win32::HWND focusWindow_;
  DWORD behaviourFlags_;
  CapsProfile profile_;
  Loss loss_ = Loss::None;
  bool sceneOpen_ = false;

  ComRef<IDirect3DSurface9> backBuffer_;
  ComRef<IDirect3DSurface9> autoDepth_;
  ComRef<IDirect3DSurface9> targets_[4];
  ComRef<IDirect3DSurface9> depth_;
  ComRef<IDirect3DSwapChain9> swapChain_;

  DrawState state_;
  ComRef<IDirect3DBaseTexture9> textures_[kSamplers];
  const opengl::Texture* textureGl_[kSamplers] = {};
  ComRef<IDirect3DVertexBuffer9> streams_[kStreams];
  UINT streamOffsets_[kStreams] = {};
  UINT streamStrides_[kStreams] = {};
  ComRef<IDirect3DIndexBuffer9> indices_;
  ComRef<IDirect3DVertexDeclaration9> declaration_;
  DWORD fvf_ = 0;
  std::vector<Element> fvfElements_;
  ComRef<IDirect3DVertexShader9> vertexShader_;
  ComRef<IDirect3DPixelShader9> pixelShader_;

  // The pipeline's own GL objects.
  std::unique_ptr<FixedFunctionProgramCache> fixedPrograms_;
  std::unique_ptr<opengl::Buffer> fixedVertexBlock_;
  std::unique_ptr<opengl::Buffer> fixedPixelBlock_;
  using SamplerKey = std::array<DWORD, 14>;
  std::map<SamplerKey, GLuint> samplers_;
  // What each unit has bound, so that draws bind only changes.
  GLuint boundTextures_[kSamplers] = {};
  GLenum boundTargets_[kSamplers] = {};
  GLuint boundSamplers_[kSamplers] = {};
  unsigned long long deletionsSeen_ = ~0ull;
  // Bumped by every change the fixed-function program depends on.
  unsigned long long stateSerial_ = 1;
  // Bumped by every change the fixed-function uniform blocks depend on; the
  // serial their contents were last made at.
  unsigned long long fixedConstantsSerial_ = 1;
  unsigned long long fixedConstantsMade_ = 0;
  // Bumped by every sampler state change, per sampler; each sampler's GL
  // sampler as last found, and the serial it was found at.
  unsigned long long samplerSerials_[kSamplers] = {};
  GLuint foundSamplers_[kSamplers] = {};
  unsigned long long foundSamplerSerials_[kSamplers] = {};
  unsigned long long fixedProgramSerial_ = 0;
  opengl::Program* fixedProgram_ = nullptr;
  unsigned long long locationsProgram_ = 0;
  std::map<unsigned long long, ProgramUniforms> uniforms_;
  // Bumped by every shader-constant change.
  unsigned long long constantsSerial_ = 1;
  // Bumped by every clip plane set; the distances OpenGL has switched on.
  unsigned long long clipPlanesSerial_ = 1;
  DWORD clipDistancesOn_ = 0;
  std::vector<Element> locationsElements_;
  std::vector<GLint> locations_;
  std::vector<std::uint8_t> lastVertexConstants_;
  std::vector<std::uint8_t> lastPixelConstants_;
  std::unique_ptr<opengl::Buffer> upVertices_;
  std::unique_ptr<opengl::Buffer> upIndices_;
  // Where the streaming buffers' last writes end.
  std::size_t upVertexEnd_ = 0;
  std::size_t upIndexEnd_ = 0;
  GLuint enabledAttributes_ = 0;
  // What each vertex input location was last pointed at (valid while no GL
  // object has been deleted since `inputsDeletionsSeen_`): a draw points
  // only those that change, so that the driver need not take the inputs up
  // again.
  struct InputPointer {
    GLuint buffer = 0;
    GLint size = 0;
    GLenum type = 0;
    GLboolean normalized = GL_FALSE;
    GLsizei stride = 0;
    std::uintptr_t offset = 0;
    bool operator==(const InputPointer&) const = default;
  };
  InputPointer inputPointers_[32] = {};
  unsigned long long inputsDeletionsSeen_ = ~0ull;
  GLuint presentFramebuffer_ = 0;
  ddraw::PresentPacer pacer_;
};

}  // namespace d3d9::gl
