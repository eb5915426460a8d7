/*
 * Implements a Direct3D 11 device that draws nothing and remembers what it was told.
 * D3D11CreateDevice hands out a Device, which makes state objects, buffers and textures, and a
 * Context, which holds references to what is bound and logs maps and uploads. Tests read the
 * result back through RecordOf and TextureMemory. The casts from interface to class rely on each
 * object having been made by this Device or D3D11CreateDevice.
 */
#include "platform/directx/d3d11.h"

#include <cstring>

#include "platform/directx/availability.h"
#include "platform/directx/call_log.h"
#include "platform/directx/com_ref.h"

namespace d3d11 {
namespace {

using directx::ComRef;

// Shared by the state objects, buffers and textures; the device and the context have ids of their
// own.
inline constexpr win32::IID IID_ID3D11DeviceChild = {
    0x1841E5C8, 0x16B0, 0x489B, {0xBC, 0xC8, 0x44, 0xCF, 0xB0, 0xD5, 0xDE, 0xAE}};
inline constexpr win32::IID IID_ID3D11Device = {
    0xDB6F6DDB, 0xAC77, 0x4E88, {0x82, 0x53, 0x81, 0x9D, 0xF9, 0xBB, 0xF1, 0x40}};
inline constexpr win32::IID IID_ID3D11DeviceContext = {
    0xC0BFA96C, 0xE089, 0x44FB, {0x8E, 0xAF, 0x26, 0xF8, 0x79, 0x61, 0x90, 0xDA}};

// A state object that only keeps its description.
template <typename Interface, typename Desc>
class StateObject final : public win32::ComObject<Interface, IID_ID3D11DeviceChild> {
 public:
  explicit StateObject(const Desc& desc) : desc_(desc) {}
  void GetDesc(Desc* desc) override { *desc = desc_; }

 private:
  // A copy, so the caller's description need not outlive the Create call.
  Desc desc_;
};

class Buffer final : public win32::ComObject<ID3D11Buffer, IID_ID3D11DeviceChild> {
 public:
  // The vector starts zeroed and is never resized, so the pointer from memory() stays good for as
  // long as the buffer lives.
  explicit Buffer(const D3D11_BUFFER_DESC& desc) : desc_(desc), memory_(desc.ByteWidth) {}
  void GetType(int* dimension) override { *dimension = D3D11_RESOURCE_DIMENSION_BUFFER; }
  void GetDesc(D3D11_BUFFER_DESC* desc) override { *desc = desc_; }
  const D3D11_BUFFER_DESC& desc() const { return desc_; }
  void* memory() { return memory_.data(); }

 private:
  D3D11_BUFFER_DESC desc_;
  std::vector<unsigned char> memory_;
};

// Bytes of one pixel of the formats textures can have; 0 for others.
UINT BytesPerPixel(dxgi::DXGI_FORMAT format) {
  switch (format) {
    case dxgi::DXGI_FORMAT_R32G32B32A32_FLOAT:
      return 16;
    case dxgi::DXGI_FORMAT_R16G16B16A16_FLOAT:
    case dxgi::DXGI_FORMAT_R16G16B16A16_UNORM:
    case dxgi::DXGI_FORMAT_R32G32_FLOAT:
      return 8;
    case dxgi::DXGI_FORMAT_R16G16_FLOAT:
    case dxgi::DXGI_FORMAT_R16G16_UNORM:
    case dxgi::DXGI_FORMAT_R32_FLOAT:
    case dxgi::DXGI_FORMAT_B8G8R8A8_UNORM:
    case dxgi::DXGI_FORMAT_B8G8R8X8_UNORM:
      return 4;
    case dxgi::DXGI_FORMAT_R8G8_UNORM:
    case dxgi::DXGI_FORMAT_R16_FLOAT:
    case dxgi::DXGI_FORMAT_R16_UNORM:
    case dxgi::DXGI_FORMAT_B5G6R5_UNORM:
    case dxgi::DXGI_FORMAT_B5G5R5A1_UNORM:
    case dxgi::DXGI_FORMAT_B4G4R4A4_UNORM:
      return 2;
    case dxgi::DXGI_FORMAT_R8_UNORM:
      return 1;
    // Zero doubles as "not supported": CreateTexture2D refuses such a format, so no texture made
    // there has a row pitch of 0.
    default:
      return 0;
  }
}

class Texture2D final : public win32::ComObject<ID3D11Texture2D, IID_ID3D11DeviceChild> {
 public:
  // Rows are packed without padding: 100 pixels of a 4-byte format give a pitch of 400, and 50
  // such rows take 20000 bytes. The product is widened first because the largest texture, 16384 by
  // 16384 at 16 bytes a pixel, needs 2^32 bytes, one more than 32 bits can count.
  explicit Texture2D(const D3D11_TEXTURE2D_DESC& desc)
      : desc_(desc),
        rowPitch_(desc.Width * BytesPerPixel(desc.Format)),
        memory_(static_cast<std::size_t>(rowPitch_) * desc.Height) {}
  void GetType(int* dimension) override { *dimension = D3D11_RESOURCE_DIMENSION_TEXTURE2D; }
  void GetDesc(D3D11_TEXTURE2D_DESC* desc) override { *desc = desc_; }
  UINT rowPitch() const { return rowPitch_; }
  std::uint8_t* memory() { return memory_.data(); }
  // Copies rows of the box from `data` into the top level.
  void Write(const D3D11_BOX* box, const void* data, UINT rowPitch) {
    // Without a box the whole top level is written. The box's front and back are not looked at.
    const UINT left = box != nullptr ? box->left : 0;
    const UINT top = box != nullptr ? box->top : 0;
    const UINT right = box != nullptr ? box->right : desc_.Width;
    const UINT bottom = box != nullptr ? box->bottom : desc_.Height;
    // A box that is empty, inverted or reaches outside the texture is dropped whole, not clipped.
    // Past this line, each row copied lies inside the texture's memory.
    if (right > desc_.Width || bottom > desc_.Height || left >= right || top >= bottom) return;
    const UINT bytes = BytesPerPixel(desc_.Format);
    const auto* source = static_cast<const std::uint8_t*>(data);
    for (UINT y = top; y < bottom; ++y) {
      // The source starts at the box's corner, not the texture's. In a texture 10 pixels wide with
      // 4 bytes each (pitch 40), a box at left 2, top 3 writes its first row at 3 * 40 + 2 * 4 =
      // 128 and reads it from offset 0 of `data`.
      std::memcpy(memory_.data() + static_cast<std::size_t>(y) * rowPitch_ + left * bytes,
                  source + static_cast<std::size_t>(y - top) * rowPitch, static_cast<std::size_t>(right - left) * bytes);
    }
  }

 private:
  D3D11_TEXTURE2D_DESC desc_;
  // Must stay declared before memory_, whose initialiser reads it: members are initialised in
  // order of declaration.
  UINT rowPitch_;
  std::vector<std::uint8_t> memory_;
};

// The common body of the four Create...State methods; both types are deduced from the arguments.
template <typename Interface, typename Desc>
HRESULT MakeState(const Desc* desc, Interface** state) {
  // The out pointer is tested first, so that it can be set to null before the other failure
  // returns.
  if (state == nullptr) return win32::E_POINTER;
  *state = nullptr;
  if (desc == nullptr) return win32::E_INVALIDARG;
  *state = new StateObject<Interface, Desc>(*desc);
  return win32::S_OK;
}

class Device final : public win32::ComObject<ID3D11Device, IID_ID3D11Device> {
 public:
  HRESULT CreateBuffer(const D3D11_BUFFER_DESC* desc, const void* initialData, ID3D11Buffer** buffer) override {
    if (buffer == nullptr) return win32::E_POINTER;
    *buffer = nullptr;
    // Refusing a width of 0 means a buffer always has memory for Map to point at.
    if (desc == nullptr || desc->ByteWidth == 0 || initialData != nullptr) return win32::E_INVALIDARG;
    *buffer = new Buffer(*desc);
    return win32::S_OK;
  }
  HRESULT CreateRasterizerState(const D3D11_RASTERIZER_DESC* desc, ID3D11RasterizerState** state) override {
    return MakeState(desc, state);
  }
  HRESULT CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* desc, ID3D11DepthStencilState** state) override {
    return MakeState(desc, state);
  }
  HRESULT CreateBlendState(const D3D11_BLEND_DESC* desc, ID3D11BlendState** state) override {
    return MakeState(desc, state);
  }
  HRESULT CreateSamplerState(const D3D11_SAMPLER_DESC* desc, ID3D11SamplerState** state) override {
    return MakeState(desc, state);
  }
  HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc, const void* initialData,
                          ID3D11Texture2D** texture) override {
    if (texture == nullptr) return win32::E_POINTER;
    *texture = nullptr;
    // The null test comes first because the others read the description. The limit on the sides
    // also keeps the row pitch within 32 bits. Mip levels and array slices are accepted but live
    // only in the description, as memory is made for the top level alone.
    if (desc == nullptr || initialData != nullptr || desc->Width == 0 || desc->Height == 0 ||
        desc->Width > D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION || desc->Height > D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION ||
        BytesPerPixel(desc->Format) == 0) {
      return win32::E_INVALIDARG;
    }
    *texture = new Texture2D(*desc);
    return win32::S_OK;
  }
};

class Context final : public win32::ComObject<ID3D11DeviceContext, IID_ID3D11DeviceContext> {
 public:
  void RSSetState(ID3D11RasterizerState* state) override { rasterizer_.Reset(state); }
  // The stencil reference is not kept, so a record cannot show it; the same goes for the blend
  // factor and sample mask below.
  void OMSetDepthStencilState(ID3D11DepthStencilState* state, UINT) override { depthStencil_.Reset(state); }
  void OMSetBlendState(ID3D11BlendState* state, const float*, UINT) override { blend_.Reset(state); }
  void PSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* samplers) override {
    // Slots past the last are ignored: start 14 with count 4 sets slots 14 and 15. Slots outside
    // the range keep their samplers.
    for (UINT i = 0; i < count && start + i < D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT; ++i)
      samplers_[start + i].Reset(samplers[i]);
  }
  void RSSetViewports(UINT count, const D3D11_VIEWPORT* viewports) override {
    // Replaces the whole list, so setting one viewport drops any others set earlier.
    viewports_.assign(viewports, viewports + count);
  }
  void OMSetRenderTargets(UINT count, ID3D11RenderTargetView* const* views,
                          ID3D11DepthStencilView* depthView) override {
    renderTargetCount_ = count < D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT ? count : 8;
    // Visits all eight slots, not just `count`, so targets of an earlier call are released: after
    // a call with 3 and then one with 1, slots 1 and 2 become null. `views` is not read past the
    // count.
    for (UINT i = 0; i < 8; ++i) renderTargets_[i].Reset(i < renderTargetCount_ ? views[i] : nullptr);
    depthView_.Reset(depthView);
  }
  void IASetPrimitiveTopology(int topology) override { topology_ = topology; }
  void IASetInputLayout(ID3D11InputLayout* layout) override { inputLayout_.Reset(layout); }
  void VSSetShader(ID3D11VertexShader* shader, ID3D11ClassInstance* const*, UINT) override {
    vertexShader_.Reset(shader);
  }
  void PSSetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView* const* views) override {
    // Unlike render targets, views outside the given range stay bound.
    for (UINT i = 0; i < count && start + i < 16; ++i) shaderResources_[start + i].Reset(views[i]);
  }
  HRESULT Map(ID3D11Resource* resource, UINT subresource, int mapType, UINT,
              D3D11_MAPPED_SUBRESOURCE* mapped) override {
    if (resource == nullptr || mapped == nullptr || subresource != 0) return win32::E_INVALIDARG;
    int dimension = 0;
    resource->GetType(&dimension);
    // This test has to precede the cast below, which checks nothing at run time and would treat a
    // texture as a buffer.
    if (dimension != D3D11_RESOURCE_DIMENSION_BUFFER) return win32::E_INVALIDARG;
    auto* buffer = static_cast<Buffer*>(static_cast<ID3D11Buffer*>(resource));
    if ((buffer->desc().CPUAccessFlags & D3D11_CPU_ACCESS_WRITE) == 0) return win32::E_INVALIDARG;
    // Points straight into the buffer's own memory, so writes land at once and Unmap has nothing
    // to copy back. The old contents stay whatever the map type, which is only recorded.
    mapped->pData = buffer->memory();
    mapped->RowPitch = buffer->desc().ByteWidth;
    mapped->DepthPitch = buffer->desc().ByteWidth;
    // Reached only on success, so refused maps do not count and leave the last map's details
    // alone.
    ++mapCount_;
    lastMapType_ = mapType;
    lastMapped_ = resource;
    mapped_ = true;
    return win32::S_OK;
  }
  void Unmap(ID3D11Resource* resource, UINT) override {
    // The flag speaks for the latest map only: after mapping A and then B, unmapping A leaves it
    // set.
    if (resource == lastMapped_) mapped_ = false;
  }
  void UpdateSubresource(ID3D11Resource* resource, UINT subresource, const D3D11_BOX* box, const void* data,
                         UINT rowPitch, UINT) override {
    int dimension = 0;
    if (resource == nullptr || data == nullptr) return;
    resource->GetType(&dimension);
    // Uploads to buffers end here and do not show up in the log.
    if (dimension != D3D11_RESOURCE_DIMENSION_TEXTURE2D) return;
    TextureUpload upload;
    // Only the address is kept, without a reference, so it serves to tell textures apart and must
    // not be followed once the texture may be gone.
    upload.texture = resource;
    upload.subresource = subresource;
    upload.hasBox = box != nullptr;
    if (box != nullptr) upload.box = *box;
    // Logged before the subresource and the box are judged, so an upload to a lower level, or one
    // that Write drops, is still in the record. At 8192 entries the oldest 4096 go first.
    directx::AppendToCallLog(uploads_, upload);
    if (subresource == 0) static_cast<Texture2D*>(static_cast<ID3D11Texture2D*>(resource))->Write(box, data, rowPitch);
  }
  // Undoes bindings only. The map details and the upload log are history and survive, so a test
  // can still read them afterwards.
  void ClearState() override {
    rasterizer_.Reset(nullptr);
    depthStencil_.Reset(nullptr);
    blend_.Reset(nullptr);
    for (auto& sampler : samplers_) sampler.Reset(nullptr);
    viewports_.clear();
    // With a count of 0 the views are never indexed, which is why null may be passed for them.
    OMSetRenderTargets(0, nullptr, nullptr);
    topology_ = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
    inputLayout_.Reset(nullptr);
    vertexShader_.Reset(nullptr);
    for (auto& view : shaderResources_) view.Reset(nullptr);
  }
  void Flush() override {}

  // Takes a snapshot that later calls on the context do not change. State descriptions are copied
  // out, but views, layout and shader are bare addresses that hold no reference.
  ContextRecord Record() const {
    ContextRecord record;
    record.hasRasterizer = rasterizer_.get() != nullptr;
    // GetDesc is called only on a bound object; otherwise the record keeps its zeroed description
    // and the flag tells the two apart.
    if (record.hasRasterizer) rasterizer_.get()->GetDesc(&record.rasterizer);
    record.hasDepthStencil = depthStencil_.get() != nullptr;
    if (record.hasDepthStencil) depthStencil_.get()->GetDesc(&record.depthStencil);
    record.hasBlend = blend_.get() != nullptr;
    if (record.hasBlend) blend_.get()->GetDesc(&record.blend);
    for (int i = 0; i < 16; ++i) {
      record.hasSampler[i] = samplers_[i].get() != nullptr;
      if (record.hasSampler[i]) samplers_[i].get()->GetDesc(&record.samplers[i]);
      record.shaderResources[i] = shaderResources_[i].get();
    }
    record.viewports = viewports_;
    record.renderTargetCount = renderTargetCount_;
    for (int i = 0; i < 8; ++i) record.renderTargets[i] = renderTargets_[i].get();
    record.depthView = depthView_.get();
    record.topology = topology_;
    record.inputLayout = inputLayout_.get();
    record.vertexShader = vertexShader_.get();
    record.mapCount = mapCount_;
    record.lastMapType = lastMapType_;
    record.lastMapped = lastMapped_;
    record.mapped = mapped_;
    record.uploads = uploads_;
    return record;
  }

 private:
  ComRef<ID3D11RasterizerState> rasterizer_;
  ComRef<ID3D11DepthStencilState> depthStencil_;
  ComRef<ID3D11BlendState> blend_;
  ComRef<ID3D11SamplerState> samplers_[16];
  std::vector<D3D11_VIEWPORT> viewports_;
  UINT renderTargetCount_ = 0;
  ComRef<ID3D11RenderTargetView> renderTargets_[8];
  ComRef<ID3D11DepthStencilView> depthView_;
  int topology_ = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
  ComRef<ID3D11InputLayout> inputLayout_;
  ComRef<ID3D11VertexShader> vertexShader_;
  ComRef<ID3D11ShaderResourceView> shaderResources_[16];
  int mapCount_ = 0;
  int lastMapType_ = 0;
  // Held without a reference, for comparison in Unmap and in records only.
  const void* lastMapped_ = nullptr;
  bool mapped_ = false;
  std::vector<TextureUpload> uploads_;
};

bool IsSupportedLevel(D3D_FEATURE_LEVEL level) {
  return level == D3D_FEATURE_LEVEL_11_1 || level == D3D_FEATURE_LEVEL_11_0;
}

}  // namespace

HRESULT D3D11CreateDevice(dxgi::IDXGIAdapter*, int, win32::HMODULE, UINT, const D3D_FEATURE_LEVEL* featureLevels,
                          UINT featureLevelCount, UINT sdkVersion, ID3D11Device** device,
                          D3D_FEATURE_LEVEL* featureLevel, ID3D11DeviceContext** context) {
  // Both outputs are cleared before anything can fail, so a caller never finds an old pointer
  // after an error.
  if (device != nullptr) *device = nullptr;
  if (context != nullptr) *context = nullptr;
  // Tested before availability, so a wrong version gives E_INVALIDARG even while Direct3D 11 is
  // off.
  if (sdkVersion != D3D11_SDK_VERSION) return win32::E_INVALIDARG;
  if (!directx::IsAvailable(directx::Interface::Direct3D11)) return dxgi::DXGI_ERROR_UNSUPPORTED;
  D3D_FEATURE_LEVEL chosen = 0;
  // Takes the first supported level in the caller's order, not the highest: 0xA000, 0xB000, 0xB100
  // gives 0xB000. Zero stands for "none yet" and keeps the loop going.
  for (UINT i = 0; i < featureLevelCount && chosen == 0; ++i) {
    if (IsSupportedLevel(featureLevels[i])) chosen = featureLevels[i];
  }
  // No list means 11_1, so a zero at the next test can only mean that a list was given and held no
  // supported level.
  if (featureLevels == nullptr || featureLevelCount == 0) chosen = D3D_FEATURE_LEVEL_11_1;
  if (chosen == 0) return win32::E_INVALIDARG;
  if (featureLevel != nullptr) *featureLevel = chosen;
  // Each output is optional, and an object is made only when there is somewhere to put it. The
  // device and the context hold no link to each other.
  if (device != nullptr) *device = new Device;
  if (context != nullptr) *context = new Context;
  return win32::S_OK;
}

// The texture must come from this file's Device and must not be null. The memory returned belongs
// to the texture, so it is good only while the texture lives, and later uploads show through it.
const std::uint8_t* TextureMemory(ID3D11Texture2D* texture, UINT* rowPitch) {
  auto* recorded = static_cast<Texture2D*>(texture);
  if (rowPitch != nullptr) *rowPitch = recorded->rowPitch();
  return recorded->memory();
}

ContextRecord RecordOf(ID3D11DeviceContext* context) {
  // A null context gives an empty record, the same as one with nothing bound and no calls made.
  if (context == nullptr) return {};
  return static_cast<Context*>(context)->Record();
}

}  // namespace d3d11
