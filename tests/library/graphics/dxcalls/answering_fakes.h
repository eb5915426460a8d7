/*
 * Each fake method turns its arguments into plain integers through Note, which replaces g_lastCall
 * and adds the method's name to g_callOrder; most methods with a result then return g_answer. The
 * record and the answers are globals shared by all the fakes, so a test sets the answer, makes one
 * call through the layer and compares the record straight after it. A few methods leave no note or
 * give a fixed answer. The fakes keep no reference counts and never delete themselves, so the test
 * owns them.
 */
#pragma once
// Direct3D 11 and DXGI objects that answer whatever the test says and note
// each call (method and arguments), to show that the call layer hands every
// method its arguments and passes its result back unchanged. They make no
// objects and write through no pointer they are given.

#include <bit>
#include <cstdint>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/directx/d3d11/d3d11.h"
#include "platform/directx/dxgi/dxgi.h"

namespace dxcalls_test {

// One call in a form that compares easily: every argument, whatever its type, becomes an integer.
// Pointers are kept as addresses only, so they can be compared after the call even when what they
// pointed at is gone.
struct NotedCall {
  std::string method;
  std::vector<std::uintptr_t> args;
  // The thread that made the call, which lets a test tell whether it was passed to another thread.
  std::thread::id thread;
};

// The last call any fake received, every method called in order, and what
// the fakes answer.
extern NotedCall g_lastCall;
// No lock guards these globals. When another thread makes the call, the test must wait for that
// thread before it reads them.
extern std::vector<std::string> g_callOrder;
extern win32::HRESULT g_answer;
extern win32::ULONG g_releaseAnswer;

// Expected values should go through this same conversion, so that both sides of a comparison are
// formed alike.
template <typename T>
std::uintptr_t AsArg(T value) {
  if constexpr (std::is_pointer_v<T>) {
    return reinterpret_cast<std::uintptr_t>(value);
  } else if constexpr (std::is_same_v<T, float>) {
    // The bits are kept instead of the value: 1.0f becomes 0x3F800000, while a plain cast would
    // turn 0.5f into 0 and lose the difference.
    return std::bit_cast<std::uint32_t>(value);
  } else {
    // Integers and enums. A negative number is sign-extended to the full width, so -1 becomes all
    // one bits and has to be expected in that form.
    return static_cast<std::uintptr_t>(value);
  }
}

// Takes its arguments by value, so an array parameter arrives as a pointer and is noted by
// address. To record contents, a fake must pass the elements one by one, as ClearRenderTargetView
// does.
template <typename... T>
void Note(const char* method, T... args) {
  // The whole record is replaced, so a call with fewer arguments leaves none of the previous ones
  // behind, and one with none has an empty list.
  g_lastCall = NotedCall{method, {AsArg(args)...}, std::this_thread::get_id()};
  g_callOrder.push_back(method);
}

// The answer of a creating method: nothing is made, and the out pointer
// (which the tests may give as a mere marker) is not written.
template <typename T>
win32::HRESULT Answer(T**) {
  // The parameter has no name and cannot be written. Code that goes on to use the object after a
  // success finds whatever the pointer held before.
  return g_answer;
}

// IUnknown for every fake: Release is noted and answers g_releaseAnswer.
template <typename Interface>
class Answering : public Interface {
 public:
  // Follows the COM rule that a refused query sets the out pointer to null, so `object` has to be
  // a real pointer here. No note is made, and g_answer plays no part.
  win32::HRESULT QueryInterface(const win32::IID&, void** object) override {
    *object = nullptr;
    return win32::E_NOINTERFACE;
  }
  // A fixed number with no count behind it, and no note: a test cannot see references being taken,
  // only released.
  win32::ULONG AddRef() override { return 2; }
  // Notes its own address, so a test with several fakes can tell which one was released. Nothing
  // is deleted, so the fake may live on the stack and be released more than once.
  win32::ULONG Release() override {
    Note("Release", static_cast<void*>(this));
    return g_releaseAnswer;
  }
};

// Not final, unlike the other fakes for a particular interface, so a test can derive from it and
// override single methods.
class AnsweringDevice : public Answering<d3d11::ID3D11Device> {
 public:
  win32::HRESULT CreateBuffer(const d3d11::D3D11_BUFFER_DESC* desc, const d3d11::D3D11_SUBRESOURCE_DATA* data,
                              d3d11::ID3D11Buffer** buffer) override;
  win32::HRESULT CreateRasterizerState(const d3d11::D3D11_RASTERIZER_DESC* desc,
                                       d3d11::ID3D11RasterizerState** state) override;
  win32::HRESULT CreateDepthStencilState(const d3d11::D3D11_DEPTH_STENCIL_DESC* desc,
                                         d3d11::ID3D11DepthStencilState** state) override;
  win32::HRESULT CreateBlendState(const d3d11::D3D11_BLEND_DESC* desc,
                                  d3d11::ID3D11BlendState** state) override;
  win32::HRESULT CreateSamplerState(const d3d11::D3D11_SAMPLER_DESC* desc,
                                    d3d11::ID3D11SamplerState** state) override;
  win32::HRESULT CreateTexture2D(const d3d11::D3D11_TEXTURE2D_DESC* desc,
                                 const d3d11::D3D11_SUBRESOURCE_DATA* data,
                                 d3d11::ID3D11Texture2D** texture) override;
  win32::HRESULT CreateRenderTargetView(d3d11::ID3D11Resource* resource,
                                        const d3d11::D3D11_RENDER_TARGET_VIEW_DESC* desc,
                                        d3d11::ID3D11RenderTargetView** view) override;
  win32::HRESULT CreateDepthStencilView(d3d11::ID3D11Resource* resource,
                                        const d3d11::D3D11_DEPTH_STENCIL_VIEW_DESC* desc,
                                        d3d11::ID3D11DepthStencilView** view) override;
  win32::HRESULT CreateShaderResourceView(d3d11::ID3D11Resource* resource,
                                          const d3d11::D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                          d3d11::ID3D11ShaderResourceView** view) override;
  win32::HRESULT CreateVertexShader(const void* code, d3d11::SIZE_T length,
                                    d3d11::ID3D11ClassLinkage* linkage,
                                    d3d11::ID3D11VertexShader** shader) override;
  win32::HRESULT CreatePixelShader(const void* code, d3d11::SIZE_T length, d3d11::ID3D11ClassLinkage* linkage,
                                   d3d11::ID3D11PixelShader** shader) override;
  win32::HRESULT CreateInputLayout(const d3d11::D3D11_INPUT_ELEMENT_DESC* elements, win32::UINT count,
                                   const void* code, d3d11::SIZE_T length,
                                   d3d11::ID3D11InputLayout** layout) override;
  win32::HRESULT CheckFormatSupport(dxgi::DXGI_FORMAT format, win32::UINT* support) override;
  // Levels from `levelsBySamples` (index: sample count), noted like the
  // others; failing counts answer g_answer.
  win32::HRESULT CheckMultisampleQualityLevels(dxgi::DXGI_FORMAT format, win32::UINT samples,
                                               win32::UINT* levels) override;
  // Shares g_answer and makes no note. When a test has a call fail through g_answer, the removal
  // reason asked for afterwards is that same code, and g_lastCall still shows the failed call.
  win32::HRESULT GetDeviceRemovedReason() override { return g_answer; }
  d3d11::D3D_FEATURE_LEVEL GetFeatureLevel() override { return d3d11::D3D_FEATURE_LEVEL_11_0; }
  // Gives null and not an AnsweringContext, so the context fake has to be passed to the tested
  // code separately.
  void GetImmediateContext(d3d11::ID3D11DeviceContext** context) override { *context = nullptr; }
  win32::HRESULT CreateTexture3D(const d3d11::D3D11_TEXTURE3D_DESC* desc,
                                 const d3d11::D3D11_SUBRESOURCE_DATA* data,
                                 d3d11::ID3D11Texture3D** texture) override;
  win32::HRESULT CreateGeometryShader(const void* code, d3d11::SIZE_T length,
                                      d3d11::ID3D11ClassLinkage* linkage,
                                      d3d11::ID3D11GeometryShader** shader) override;

  // Per format: levels for each sample count (missing counts: 0 levels).
  struct FormatLevels {
    dxgi::DXGI_FORMAT format;
    // Indexed by the sample count itself, so index 0 is only a filler: {0, 1, 2} means 1 level for
    // 1 sample and 2 levels for 2.
    std::vector<win32::UINT> levelsBySamples;
  };
  // Empty at first, in which case each check finds 0 levels and returns g_answer.
  std::vector<FormatLevels> levels;
  // Every CheckMultisampleQualityLevels as (format, samples).
  std::vector<std::pair<dxgi::DXGI_FORMAT, win32::UINT>> checks;
};

// Apart from Map and the inherited IUnknown methods, these return nothing, so the note is the only
// evidence of a call. Arrays are noted by address and their elements are not read.
class AnsweringContext final : public Answering<d3d11::ID3D11DeviceContext> {
 public:
  void RSSetState(d3d11::ID3D11RasterizerState* state) override { Note("RSSetState", state); }
  void OMSetDepthStencilState(d3d11::ID3D11DepthStencilState* state, win32::UINT ref) override {
    Note("OMSetDepthStencilState", state, ref);
  }
  // The blend factor is noted as an address, not as its four values, so a test has to compare it
  // with the pointer it passed.
  void OMSetBlendState(d3d11::ID3D11BlendState* state, const float factor[4], win32::UINT mask) override {
    Note("OMSetBlendState", state, factor, mask);
  }
  void PSSetSamplers(win32::UINT start, win32::UINT count,
                     d3d11::ID3D11SamplerState* const* samplers) override {
    Note("PSSetSamplers", start, count, samplers);
  }
  void VSSetSamplers(win32::UINT start, win32::UINT count,
                     d3d11::ID3D11SamplerState* const* samplers) override {
    Note("VSSetSamplers", start, count, samplers);
  }
  void RSSetViewports(win32::UINT count, const d3d11::D3D11_VIEWPORT* viewports) override {
    Note("RSSetViewports", count, viewports);
  }
  void RSSetScissorRects(win32::UINT count, const d3d11::D3D11_RECT* rects) override {
    Note("RSSetScissorRects", count, rects);
  }
  void OMSetRenderTargets(win32::UINT count, d3d11::ID3D11RenderTargetView* const* views,
                          d3d11::ID3D11DepthStencilView* depth) override {
    Note("OMSetRenderTargets", count, views, depth);
  }
  void IASetPrimitiveTopology(int topology) override { Note("IASetPrimitiveTopology", topology); }
  void IASetInputLayout(d3d11::ID3D11InputLayout* layout) override { Note("IASetInputLayout", layout); }
  void IASetVertexBuffers(win32::UINT start, win32::UINT count, d3d11::ID3D11Buffer* const* buffers,
                          const win32::UINT* strides, const win32::UINT* offsets) override {
    Note("IASetVertexBuffers", start, count, buffers, strides, offsets);
  }
  void IASetIndexBuffer(d3d11::ID3D11Buffer* buffer, dxgi::DXGI_FORMAT format, win32::UINT offset) override {
    Note("IASetIndexBuffer", buffer, format, offset);
  }
  // The setters for all six shader stages note shader, instances and count in this order. The
  // method name tells the stage, and a null shader shows as 0 in args[0].
  void VSSetShader(d3d11::ID3D11VertexShader* shader, d3d11::ID3D11ClassInstance* const* instances,
                   win32::UINT count) override {
    Note("VSSetShader", shader, instances, count);
  }
  void PSSetShader(d3d11::ID3D11PixelShader* shader, d3d11::ID3D11ClassInstance* const* instances,
                   win32::UINT count) override {
    Note("PSSetShader", shader, instances, count);
  }
  void VSSetConstantBuffers(win32::UINT start, win32::UINT count,
                            d3d11::ID3D11Buffer* const* buffers) override {
    Note("VSSetConstantBuffers", start, count, buffers);
  }
  void PSSetConstantBuffers(win32::UINT start, win32::UINT count,
                            d3d11::ID3D11Buffer* const* buffers) override {
    Note("PSSetConstantBuffers", start, count, buffers);
  }
  void PSSetShaderResources(win32::UINT start, win32::UINT count,
                            d3d11::ID3D11ShaderResourceView* const* views) override {
    Note("PSSetShaderResources", start, count, views);
  }
  void VSSetShaderResources(win32::UINT start, win32::UINT count,
                            d3d11::ID3D11ShaderResourceView* const* views) override {
    Note("VSSetShaderResources", start, count, views);
  }
  // The count comes before the start, as in Direct3D's own parameter order; swapping them in the
  // call layer would show in args[0] and args[1].
  void Draw(win32::UINT count, win32::UINT start) override { Note("Draw", count, start); }
  // The base is signed, so a base of -1 is noted as all one bits.
  void DrawIndexed(win32::UINT count, win32::UINT start, d3d11::INT base) override {
    Note("DrawIndexed", count, start, base);
  }
  // The colour is noted by value: the fake reads it while the call runs.
  void ClearRenderTargetView(d3d11::ID3D11RenderTargetView* view, const float colour[4]) override {
    // The channels are noted as float bits: a red of 1.0f is 0x3F800000 in args[1], after the view
    // in args[0].
    Note("ClearRenderTargetView", view, colour[0], colour[1], colour[2], colour[3]);
  }
  // Only the depth goes in as float bits, in args[2]; the flags and the stencil value are plain
  // numbers on either side of it.
  void ClearDepthStencilView(d3d11::ID3D11DepthStencilView* view, win32::UINT flags, float depth,
                             d3d11::UINT8 stencil) override {
    Note("ClearDepthStencilView", view, flags, depth, stencil);
  }
  // Nothing is mapped: even on success `mapped` keeps what the caller had in it, so code that
  // writes through its data pointer must have been given a usable one beforehand.
  win32::HRESULT Map(d3d11::ID3D11Resource* resource, win32::UINT subresource, int type, win32::UINT flags,
                     d3d11::D3D11_MAPPED_SUBRESOURCE* mapped) override {
    Note("Map", resource, subresource, type, flags, mapped);
    return g_answer;
  }
  void Unmap(d3d11::ID3D11Resource* resource, win32::UINT subresource) override {
    Note("Unmap", resource, subresource);
  }
  // The data is noted by address along with both pitches; no bytes are read, so the pitches need
  // not fit a real buffer.
  void UpdateSubresource(d3d11::ID3D11Resource* resource, win32::UINT subresource,
                         const d3d11::D3D11_BOX* box, const void* data, win32::UINT rowPitch,
                         win32::UINT depthPitch) override {
    Note("UpdateSubresource", resource, subresource, box, data, rowPitch, depthPitch);
  }
  void CopyResource(d3d11::ID3D11Resource* destination, d3d11::ID3D11Resource* source) override {
    Note("CopyResource", destination, source);
  }
  // Only the two resources are noted. The subresources, the position and the box are dropped, so
  // args has two entries and a test cannot check the rest through it.
  void CopySubresourceRegion(d3d11::ID3D11Resource* destination, win32::UINT, win32::UINT, win32::UINT,
                             win32::UINT, d3d11::ID3D11Resource* source, win32::UINT,
                             const d3d11::D3D11_BOX*) override {
    Note("CopySubresourceRegion", destination, source);
  }
  // Each resource is followed by its own subresource, so the source is args[2], not args[1] as in
  // CopyResource.
  void ResolveSubresource(d3d11::ID3D11Resource* destination, win32::UINT destinationSubresource,
                          d3d11::ID3D11Resource* source, win32::UINT sourceSubresource,
                          dxgi::DXGI_FORMAT format) override {
    Note("ResolveSubresource", destination, destinationSubresource, source, sourceSubresource, format);
  }
  void GenerateMips(d3d11::ID3D11ShaderResourceView* view) override { Note("GenerateMips", view); }
  // The argument list is left empty, so the method name is all there is to compare.
  void ClearState() override { Note("ClearState"); }
  void Flush() override { Note("Flush"); }
  void GSSetShader(d3d11::ID3D11GeometryShader* shader, d3d11::ID3D11ClassInstance* const* instances,
                   win32::UINT count) override {
    Note("GSSetShader", shader, instances, count);
  }
  void HSSetShader(d3d11::ID3D11HullShader* shader, d3d11::ID3D11ClassInstance* const* instances,
                   win32::UINT count) override {
    Note("HSSetShader", shader, instances, count);
  }
  void DSSetShader(d3d11::ID3D11DomainShader* shader, d3d11::ID3D11ClassInstance* const* instances,
                   win32::UINT count) override {
    Note("DSSetShader", shader, instances, count);
  }
  void CSSetShader(d3d11::ID3D11ComputeShader* shader, d3d11::ID3D11ClassInstance* const* instances,
                   win32::UINT count) override {
    Note("CSSetShader", shader, instances, count);
  }
};

// Also stands for the views and states the releases take: Release is all
// they are asked.
class AnsweringTexture final : public Answering<d3d11::ID3D11Texture2D> {
 public:
  // Writes the 2D texture dimension and makes no note, so asking for the type does not disturb the
  // record of the call under test.
  void GetType(int* dimension) override { *dimension = d3d11::D3D11_RESOURCE_DIMENSION_TEXTURE2D; }
  // The description is not filled in; the caller reads back what it had stored there.
  void GetDesc(d3d11::D3D11_TEXTURE2D_DESC* desc) override {
    Note("GetDesc", static_cast<void*>(this), desc);
  }
};

class AnsweringOutput final : public Answering<dxgi::IDXGIOutput> {
 public:
  // Several fakes note a "GetDesc", so the fake's own address in args[0] tells which object was
  // asked.
  win32::HRESULT GetDesc(dxgi::DXGI_OUTPUT_DESC* desc) override {
    Note("GetDesc", static_cast<void*>(this), desc);
    return g_answer;
  }
  // Only the name is noted. The mode count is not written either, so a caller sees its own
  // starting value.
  win32::HRESULT GetDisplayModeList(dxgi::DXGI_FORMAT, win32::UINT, win32::UINT*,
                                    dxgi::DXGI_MODE_DESC*) override {
    Note("GetDisplayModeList");
    return g_answer;
  }
  win32::HRESULT WaitForVBlank() override {
    Note("WaitForVBlank", static_cast<void*>(this));
    return g_answer;
  }
};

class AnsweringAdapter final : public Answering<dxgi::IDXGIAdapter> {
 public:
  // The answer does not depend on the index. A loop that runs until an enumeration fails would not
  // end while g_answer is a success.
  win32::HRESULT EnumOutputs(win32::UINT index, dxgi::IDXGIOutput** output) override {
    Note("EnumOutputs", static_cast<void*>(this), index, output);
    return Answer(output);
  }
  win32::HRESULT GetDesc(dxgi::DXGI_ADAPTER_DESC* desc) override {
    Note("GetDesc", static_cast<void*>(this), desc);
    return g_answer;
  }
};

// Where arguments are noted here, the chain's own address comes first and the method's parameters
// start at args[1].
class AnsweringSwapChain final : public Answering<dxgi::IDXGISwapChain> {
 public:
  win32::HRESULT Present(win32::UINT interval, win32::UINT flags) override {
    Note("Present", static_cast<void*>(this), interval, flags);
    return g_answer;
  }
  // The interface id is noted by address, so it matches only if the call layer passes on the same
  // IID object and not a copy with equal contents.
  win32::HRESULT GetBuffer(win32::UINT buffer, const win32::IID& iid, void** surface) override {
    Note("GetBuffer", static_cast<void*>(this), buffer, &iid, surface);
    return Answer(surface);
  }
  win32::HRESULT SetFullscreenState(win32::BOOL full, dxgi::IDXGIOutput* target) override {
    Note("SetFullscreenState", static_cast<void*>(this), full, target);
    return g_answer;
  }
  // Noted by name alone, with neither out value written, so the caller's variables keep their
  // starting values.
  win32::HRESULT GetFullscreenState(win32::BOOL*, dxgi::IDXGIOutput**) override {
    Note("GetFullscreenState");
    return g_answer;
  }
  win32::HRESULT GetDesc(dxgi::DXGI_SWAP_CHAIN_DESC*) override {
    Note("GetDesc");
    return g_answer;
  }
  // Six entries in all: the chain, then count, width, height, format and flags in parameter order.
  win32::HRESULT ResizeBuffers(win32::UINT count, win32::UINT width, win32::UINT height,
                               dxgi::DXGI_FORMAT format, win32::UINT flags) override {
    Note("ResizeBuffers", static_cast<void*>(this), count, width, height, format, flags);
    return g_answer;
  }
  win32::HRESULT ResizeTarget(const dxgi::DXGI_MODE_DESC*) override {
    Note("ResizeTarget");
    return g_answer;
  }
  win32::HRESULT GetContainingOutput(dxgi::IDXGIOutput** output) override {
    Note("GetContainingOutput", static_cast<void*>(this), output);
    return Answer(output);
  }
};

// Both latency methods return S_OK whatever g_answer says, so a failure set for another call does
// not reach them. The getter notes its pointer but writes no latency.
class AnsweringDxgiDevice final : public Answering<dxgi::IDXGIDevice1> {
 public:
  win32::HRESULT SetMaximumFrameLatency(win32::UINT latency) override {
    Note("SetMaximumFrameLatency", latency);
    return win32::S_OK;
  }
  win32::HRESULT GetMaximumFrameLatency(win32::UINT* latency) override {
    Note("GetMaximumFrameLatency", latency);
    return win32::S_OK;
  }
};

// Its methods do not note the factory's address, so args[0] is already the first parameter, unlike
// the adapter and the swap chain.
class AnsweringFactory final : public Answering<dxgi::IDXGIFactory2> {
 public:
  // As with the outputs, each index gets the same answer, so a test of an enumeration has to set a
  // failure to end it.
  win32::HRESULT EnumAdapters(win32::UINT index, dxgi::IDXGIAdapter** adapter) override {
    Note("EnumAdapters", index, adapter);
    return Answer(adapter);
  }
  win32::HRESULT CreateSwapChain(win32::IUnknown* device, dxgi::DXGI_SWAP_CHAIN_DESC* desc,
                                 dxgi::IDXGISwapChain** chain) override {
    Note("CreateSwapChain", device, desc, chain);
    return Answer(chain);
  }
  win32::HRESULT MakeWindowAssociation(win32::HWND window, win32::UINT flags) override {
    Note("MakeWindowAssociation", window, flags);
    return g_answer;
  }
  // The device, the window and both descriptions are noted as they were passed, so a null
  // full-screen description or output shows as 0 in args[3] or args[4].
  win32::HRESULT CreateSwapChainForHwnd(win32::IUnknown* device, win32::HWND window,
                                        const dxgi::DXGI_SWAP_CHAIN_DESC1* desc,
                                        const dxgi::DXGI_SWAP_CHAIN_FULLSCREEN_DESC* fullScreen,
                                        dxgi::IDXGIOutput* output, dxgi::IDXGISwapChain1** chain) override {
    Note("CreateSwapChainForHwnd", device, window, desc, fullScreen, output, chain);
    return Answer(chain);
  }
};

}  // namespace dxcalls_test
