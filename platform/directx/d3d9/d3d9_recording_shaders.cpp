/*
 * Makes vertex and pixel shader objects that keep a copy of their code and are counted while they
 * live. Both makers run through one template, which refuses until MakeRecordingShaders(true) has
 * been called. The switch and the count are atomics shared by the two kinds of shader.
 */
#include "platform/directx/d3d9/d3d9_recording_shaders.h"

#include <atomic>
#include <string>

namespace d3d9 {
namespace {

inline constexpr win32::IID IID_IDirect3DVertexShader9 = {
    0xEFC5557E, 0x6265, 0x4613, {0x8A, 0x94, 0x43, 0x85, 0x78, 0x89, 0xEB, 0x36}};
inline constexpr win32::IID IID_IDirect3DPixelShader9 = {
    0x6D3BDBDC, 0x5B02, 0x4415, {0xB8, 0x52, 0xCE, 0x5E, 0x8B, 0xCC, 0xB2, 0x89}};

std::atomic<bool> g_makeShaders{false};
std::atomic<int> g_alive{0};

template <typename Interface, const win32::IID& kId>
class Shader final : public win32::ComObject<Interface, kId> {
 public:
  // The copy ends at the first zero byte, so the code must hold one.
  explicit Shader(const DWORD* function) : code_(reinterpret_cast<const char*>(function)) { ++g_alive; }
  ~Shader() override { --g_alive; }
  const std::string& code() const { return code_; }

 private:
  std::string code_;
};

using VertexShader = Shader<IDirect3DVertexShader9, IID_IDirect3DVertexShader9>;
using PixelShader = Shader<IDirect3DPixelShader9, IID_IDirect3DPixelShader9>;

template <typename Made, typename Interface>
HRESULT Make(const DWORD* function, Interface** out) {
  if (out == nullptr) return D3DERR_INVALIDCALL;
  *out = nullptr;
  // Tested before the code pointer: with the switch off, even a null function answers
  // D3DERR_NOTAVAILABLE.
  if (!g_makeShaders.load()) return D3DERR_NOTAVAILABLE;
  if (function == nullptr) return D3DERR_INVALIDCALL;
  *out = new Made(function);
  return win32::S_OK;
}

}  // namespace

namespace recording {

HRESULT MakeVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) {
  return Make<VertexShader>(function, shader);
}
HRESULT MakePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) {
  return Make<PixelShader>(function, shader);
}

}  // namespace recording

void MakeRecordingShaders(bool make) { g_makeShaders = make; }
// `pixel` must match the kind of shader passed, since the casts check nothing. The string belongs
// to the shader and goes with it.
const std::string* RecordingShaderCode(const void* shader, bool pixel) {
  if (shader == nullptr) return nullptr;
  if (pixel) return &static_cast<const PixelShader*>(static_cast<const IDirect3DPixelShader9*>(shader))->code();
  return &static_cast<const VertexShader*>(static_cast<const IDirect3DVertexShader9*>(shader))->code();
}
int RecordingShadersAlive() { return g_alive.load(); }

}  // namespace d3d9
