// The Direct3D 11 device itself: which formats it offers (and a test's
// profile taking some away), removal, shaders that do not compile, and the
// recording devices tests can still ask for.

#include <ostream>
#include "platform/directx/availability.h"
#include "platform/directx/d3d11/d3d11_gl.h"

#include "tests/platform/directx/d3d11_fixture.h"

namespace d3d11_test {
namespace {

using namespace d3d11;

// Tries a creation and keeps only its result; a texture that was made is released at once. At 4 by
// 4 texels the size is exactly one block, so the same description serves the block-compressed
// formats and the plain ones.
HRESULT MakeTexture(ID3D11Device* device, dxgi::DXGI_FORMAT format, UINT bind) {
  const D3D11_TEXTURE2D_DESC desc{4, 4, 1, 1, format, {1, 0}, D3D11_USAGE_DEFAULT, bind, 0, 0};
  ID3D11Texture2D* texture = nullptr;
  const HRESULT result = device->CreateTexture2D(&desc, nullptr, &texture);
  if (texture != nullptr) texture->Release();
  return result;
}

// The bits the back end's format choice tests: Texture2D for textures,
// with render target for drawable formats, depth-stencil for depth.
struct SupportCase {
  dxgi::DXGI_FORMAT format;
  UINT required;
};
// The least each format must offer. The check masks the answer with these bits, so a format may
// report more without failing.
const SupportCase kSupport[] = {
    {dxgi::DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_FORMAT_SUPPORT_TEXTURE2D | D3D11_FORMAT_SUPPORT_RENDER_TARGET},
    {dxgi::DXGI_FORMAT_B8G8R8A8_UNORM, D3D11_FORMAT_SUPPORT_TEXTURE2D | D3D11_FORMAT_SUPPORT_RENDER_TARGET},
    {dxgi::DXGI_FORMAT_B8G8R8X8_UNORM, D3D11_FORMAT_SUPPORT_TEXTURE2D | D3D11_FORMAT_SUPPORT_RENDER_TARGET},
    {dxgi::DXGI_FORMAT_B5G6R5_UNORM, D3D11_FORMAT_SUPPORT_TEXTURE2D | D3D11_FORMAT_SUPPORT_RENDER_TARGET},
    {dxgi::DXGI_FORMAT_B5G5R5A1_UNORM, D3D11_FORMAT_SUPPORT_TEXTURE2D},
    {dxgi::DXGI_FORMAT_B4G4R4A4_UNORM, D3D11_FORMAT_SUPPORT_TEXTURE2D},
    {dxgi::DXGI_FORMAT_R16G16B16A16_FLOAT,
     D3D11_FORMAT_SUPPORT_TEXTURE2D | D3D11_FORMAT_SUPPORT_RENDER_TARGET},
    {dxgi::DXGI_FORMAT_R32_FLOAT, D3D11_FORMAT_SUPPORT_TEXTURE2D | D3D11_FORMAT_SUPPORT_RENDER_TARGET},
    {dxgi::DXGI_FORMAT_A8_UNORM, D3D11_FORMAT_SUPPORT_TEXTURE2D},
    {dxgi::DXGI_FORMAT_BC1_UNORM, D3D11_FORMAT_SUPPORT_TEXTURE2D},
    {dxgi::DXGI_FORMAT_BC2_UNORM, D3D11_FORMAT_SUPPORT_TEXTURE2D},
    {dxgi::DXGI_FORMAT_BC3_UNORM, D3D11_FORMAT_SUPPORT_TEXTURE2D},
    {dxgi::DXGI_FORMAT_D16_UNORM, D3D11_FORMAT_SUPPORT_DEPTH_STENCIL},
    {dxgi::DXGI_FORMAT_D24_UNORM_S8_UINT, D3D11_FORMAT_SUPPORT_DEPTH_STENCIL},
    {dxgi::DXGI_FORMAT_D32_FLOAT, D3D11_FORMAT_SUPPORT_DEPTH_STENCIL},
};

TEST_F(D3D11Drawing, FormatsReportWhatTheBackEndsChoiceTests) {
  for (const SupportCase& c : kSupport) {
    UINT support = 0;
    EXPECT_EQ(device_->CheckFormatSupport(c.format, &support), 0) << c.format;
    EXPECT_EQ(support & c.required, c.required) << c.format;
  }
  UINT support = 0;
  // A format outside the table fails the query and leaves no bits set, so a caller that looks at
  // either the result or the bits sees it as missing.
  EXPECT_EQ(device_->CheckFormatSupport(dxgi::DXGI_FORMAT_BC7_UNORM, &support), win32::E_FAIL);
  EXPECT_EQ(support, 0u);
}

// Taking bits away: the query stops reporting them and creation refuses
// exactly the uses that need them.
struct TakenCase {
  const char* name;
  dxgi::DXGI_FORMAT format;
  UINT taken;
  UINT bind;
  bool created;
};
// gtest finds this by argument-dependent lookup and prints the case's name in place of its raw
// bytes.
void PrintTo(const TakenCase& c, std::ostream* os) { *os << c.name; }

// Joins the drawing fixture's device with gtest's parameter, so each case runs as a test of its
// own.
class TakenFormat : public D3D11Drawing, public ::testing::WithParamInterface<TakenCase> {};

TEST_P(TakenFormat, CreationFailsWhereTheQuerySays) {
  const TakenCase& c = GetParam();
  UINT before = 0;
  // The untouched answer is the baseline: the later check asks that exactly the taken bits vanish,
  // whatever else the format reports.
  ASSERT_EQ(device_->CheckFormatSupport(c.format, &before), 0);
  TakeAwayFormatSupport(c.format, c.taken);
  UINT after = 0;
  const HRESULT query = device_->CheckFormatSupport(c.format, &after);
  EXPECT_EQ(after, before & ~c.taken);
  // The query fails only when nothing is left. Taking ~0u clears every bit and gives E_FAIL, while
  // a format that loses its render target bit but can still be sampled gives S_OK.
  EXPECT_EQ(query, after != 0 ? win32::S_OK : win32::E_FAIL);
  EXPECT_EQ(MakeTexture(device_, c.format, c.bind) == win32::S_OK, c.created);
  // With the switches back, the same format and bind must work, which shows that the refusal came
  // from the taken bits and not from the description.
  RestoreDeviceSwitches();
  EXPECT_EQ(MakeTexture(device_, c.format, c.bind), win32::S_OK);
}

// The two B8G8R8X8 cases take the same bit and differ only in the bind flag: sampling survives the
// loss of the render target bit, drawing does not.
const TakenCase kTaken[] = {
    {"GoneEntirely", dxgi::DXGI_FORMAT_B5G6R5_UNORM, ~0u, D3D11_BIND_SHADER_RESOURCE, false},
    {"NotDrawableButSampled", dxgi::DXGI_FORMAT_B8G8R8X8_UNORM, D3D11_FORMAT_SUPPORT_RENDER_TARGET,
     D3D11_BIND_SHADER_RESOURCE, true},
    {"NotDrawableAsTarget", dxgi::DXGI_FORMAT_B8G8R8X8_UNORM, D3D11_FORMAT_SUPPORT_RENDER_TARGET,
     D3D11_BIND_RENDER_TARGET, false},
    {"NoDepthStencil", dxgi::DXGI_FORMAT_D24_UNORM_S8_UINT, D3D11_FORMAT_SUPPORT_DEPTH_STENCIL,
     D3D11_BIND_DEPTH_STENCIL, false},
    {"NoBlockCompression", dxgi::DXGI_FORMAT_BC1_UNORM, D3D11_FORMAT_SUPPORT_TEXTURE2D,
     D3D11_BIND_SHADER_RESOURCE, false},
};
// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Profiles, TakenFormat, ::testing::ValuesIn(kTaken),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(D3D11Drawing, RemovedDeviceReportsItFromCreationAndMap) {
  // Dynamic with CPU write access, which Map with WRITE_DISCARD requires. The buffer is made while
  // the device still works, because creation fails after removal and Map would have nothing to act
  // on.
  const D3D11_BUFFER_DESC desc{64, D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_WRITE, 0,
                               0};
  ID3D11Buffer* buffer = nullptr;
  ASSERT_EQ(device_->CreateBuffer(&desc, nullptr, &buffer), 0);
  Keep(buffer);
  EXPECT_EQ(device_->GetDeviceRemovedReason(), win32::S_OK);
  // The reason is a separate code from DXGI_ERROR_DEVICE_REMOVED: GetDeviceRemovedReason returns
  // this one, while the failing calls below return the general one.
  const HRESULT hung = win32::MakeHresult(0x887A0006u);
  SetDeviceRemoved(device_, hung);
  EXPECT_EQ(device_->GetDeviceRemovedReason(), hung);
  EXPECT_EQ(MakeTexture(device_, dxgi::DXGI_FORMAT_B8G8R8A8_UNORM, D3D11_BIND_SHADER_RESOURCE),
            dxgi::DXGI_ERROR_DEVICE_REMOVED);
  ID3D11Buffer* another = nullptr;
  EXPECT_EQ(device_->CreateBuffer(&desc, nullptr, &another), dxgi::DXGI_ERROR_DEVICE_REMOVED);
  // A failed creation leaves the caller's pointer null, so there is nothing to release.
  EXPECT_EQ(another, nullptr);
  D3D11_MAPPED_SUBRESOURCE mapped{};
  EXPECT_EQ(context_->Map(buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped), dxgi::DXGI_ERROR_DEVICE_REMOVED);
}

TEST_F(D3D11Drawing, ShaderThatDoesNotCompileFailsWithTheDriversMessage) {
  constexpr char kBroken[] =
      "#version 330 core\nout vec4 SV_Target0;\nvoid main() { SV_Target0 = no_such_name; }\n";
  ID3D11PixelShader* shader = nullptr;
  // The shader is passed as GLSL text, and the length leaves out the closing null character.
  EXPECT_EQ(device_->CreatePixelShader(kBroken, sizeof kBroken - 1, nullptr, &shader), win32::E_FAIL);
  EXPECT_EQ(shader, nullptr);
  // Drivers word their messages differently, so only the undeclared identifier is looked for; the
  // full message is printed if it is absent.
  EXPECT_NE(LastShaderMessage(device_).find("no_such_name"), std::string::npos) << LastShaderMessage(device_);
}

// Tests that only look at the calls can still have a device without a
// context: memory only, nothing drawn.
TEST(D3D11RecordingDevice, KeepsMemoryWithoutAContext) {
  // Without the fixture this test sets the switches itself, and does so before creating the
  // device: Direct3D 11 may be off by environment, and the recording choice has to be in place
  // when D3D11CreateDevice runs.
  directx::SetAvailable(directx::Interface::Direct3D11, true);
  UseRecordingDevices(true);
  ID3D11Device* device = nullptr;
  ID3D11DeviceContext* context = nullptr;
  ASSERT_EQ(
      D3D11CreateDevice(nullptr, 0, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION, &device, nullptr, &context),
      0);
  EXPECT_EQ(ContextOf(device), nullptr);
  const std::uint32_t texels[4] = {1, 2, 3, 4};
  const D3D11_TEXTURE2D_DESC desc{
      2, 2, 1, 1, dxgi::DXGI_FORMAT_B8G8R8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE,
      0, 0};
  // A row of 2 texels at 4 bytes each is 8 bytes, the pitch given here and expected back. With no
  // padding between rows, the 16 bytes can be compared in one piece.
  const D3D11_SUBRESOURCE_DATA data{texels, 8, 0};
  ID3D11Texture2D* texture = nullptr;
  ASSERT_EQ(device->CreateTexture2D(&desc, &data, &texture), 0);
  // Zero is no texture name in OpenGL, so the texels live in memory alone.
  EXPECT_EQ(GlTextureName(texture), 0u);
  UINT pitch = 0;
  const std::uint8_t* memory = TextureMemory(texture, &pitch);
  EXPECT_EQ(pitch, 8u);
  EXPECT_EQ(std::memcmp(memory, texels, sizeof texels), 0);
  // The memory pointer is not used past this point, as it belongs to the texture.
  texture->Release();
  context->Release();
  device->Release();
  // Both switches outlive the device, so they are put back for the tests that follow.
  RestoreDeviceSwitches();
  directx::RestoreAvailability();
}

}  // namespace
}  // namespace d3d11_test
