// Each Direct3D 9 function of the call layer hands its method the caller's
// arguments and passes the method's answer back unchanged; the _ASync forms
// with the flag 0 make the same call at once.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "tests/library/graphics/dxcalls/answering_fakes9.h"
#include "tests/library/graphics/dxcalls/dx_globals_guard.h"
#include "tests/library/graphics/dxcalls/pass_through_check.h"

namespace dxcalls_test {
namespace {

using namespace RuZiv;
using namespace d3d9;

// A pointer argument the layer only hands on (the fakes never follow it).
template <typename T>
T Fake(int n) {
  // Turns a small number into a distinct, non-null address: 3 gives 0x10000 + 48 = 0x10030. The
  // step of 16 keeps the addresses aligned, and the base keeps them above the plain numbers in the
  // table, which end at 266, so a pointer cannot be mistaken for a number. The result may be
  // compared and handed on, but no object lives there to be read or written.
  return reinterpret_cast<T>(std::uintptr_t{0x10000} + static_cast<std::uintptr_t>(n) * 16);
}

// Gives CheckPassThrough a table of rows: a label, a call to make, the name of the method that
// should be reached and the arguments it should receive. The arguments count up through the whole
// table, from 1 to 266, so one that is swapped, dropped or left over from another row shows as a
// wrong number. A new row should take unused numbers and repeat the same types in its call and its
// expected list, since AsArg is applied to the typed value.
TEST(D3D9PassThrough, EveryFunctionPassesItsArgumentsAndAnswerThrough) {
  DxGlobalsGuard guard;
  AnsweringDirect3D9 object;
  AnsweringDevice9 device;
  // The resource fakes are handed to the calls by address, not through a global. The lambdas
  // capture them by reference, so they have to outlive the CheckPassThrough call.
  AnsweringTexture9 texture;
  AnsweringCubeTexture9 cube;
  AnsweringSurface9 surface;
  AnsweringVertexBuffer9 vertexBuffer;
  AnsweringIndexBuffer9 indexBuffer;
  // The IDirect3D9 and IDirect3DDevice9 functions in the table take no interface argument; these
  // two globals tell them which object to call, so both are set before any row runs.
  g_D3D9Object = &object;
  g_D3D9Device = &device;
  // Building the table makes no call to the layer: each row only stores its lambda, while its
  // expected arguments are worked out at once.
  CheckPassThrough({
      {"IDirect3D9_GetAdapterIdentifier",
       [&] {
         // Adapter and flags are both unsigned integers, so a wrapper that exchanged them would
         // still compile; the values 1 and 2 tell them apart.
         return GraphicsApi_IDirect3D9_GetAdapterIdentifier(win32::UINT{1u}, win32::DWORD{2u},
                                                            Fake<d3d9::D3DADAPTER_IDENTIFIER9*>(3));
       },
       "GetAdapterIdentifier",
       {AsArg(win32::UINT{1u}), AsArg(win32::DWORD{2u}), AsArg(Fake<d3d9::D3DADAPTER_IDENTIFIER9*>(3))}},
      {"IDirect3D9_CheckDeviceFormat",
       [&] {
         // The order is adapter, device type, adapter format, usage, resource type and checked
         // format. The two formats are 6 and 9, so exchanging them is noticed. The numbers need
         // not describe a real query, because the layer is expected to validate nothing.
         return GraphicsApi_IDirect3D9_CheckDeviceFormat(win32::UINT{4u}, 5, 6, win32::DWORD{7u}, 8, 9);
       },
       "CheckDeviceFormat",
       {AsArg(win32::UINT{4u}), AsArg(5), AsArg(6), AsArg(win32::DWORD{7u}), AsArg(8), AsArg(9)}},
      {"IDirect3D9_CheckDepthStencilMatch",
       [&] { return GraphicsApi_IDirect3D9_CheckDepthStencilMatch(win32::UINT{10u}, 11, 12, 13, 14); },
       "CheckDepthStencilMatch",
       {AsArg(win32::UINT{10u}), AsArg(11), AsArg(12), AsArg(13), AsArg(14)}},
      {"IDirect3D9_GetDeviceCaps",
       [&] { return GraphicsApi_IDirect3D9_GetDeviceCaps(win32::UINT{15u}, 16, Fake<d3d9::D3DCAPS9*>(17)); },
       "GetDeviceCaps",
       {AsArg(win32::UINT{15u}), AsArg(16), AsArg(Fake<d3d9::D3DCAPS9*>(17))}},
      {"IDirect3DDevice9_SetDialogBoxMode",
       [&] { return GraphicsApi_IDirect3DDevice9_SetDialogBoxMode(win32::BOOL{18u}); },
       "SetDialogBoxMode",
       {AsArg(win32::BOOL{18u})}},
      {"IDirect3DDevice9_GetDeviceCaps",
       [&] { return GraphicsApi_IDirect3DDevice9_GetDeviceCaps(Fake<d3d9::D3DCAPS9*>(19)); },
       "GetDeviceCaps",
       {AsArg(Fake<d3d9::D3DCAPS9*>(19))}},
      {"IDirect3DDevice9_GetBackBuffer",
       [&] {
         // Swap chain index 20 comes before back buffer index 21, and neither is compared with a
         // real chain. The last argument is where a real device would store the surface; here it
         // is just the address 0x10170.
         return GraphicsApi_IDirect3DDevice9_GetBackBuffer(win32::UINT{20u}, win32::UINT{21u}, 22,
                                                           Fake<IDirect3DSurface9**>(23));
       },
       "GetBackBuffer",
       {AsArg(win32::UINT{20u}), AsArg(win32::UINT{21u}), AsArg(22), AsArg(Fake<IDirect3DSurface9**>(23))}},
      {"IDirect3DDevice9_CreateTexture",
       [&] {
         // Level count 26 and usage 27 lie between the size and the format. The shared handle at
         // the end must arrive as well, as 0x101F0, and not be replaced by null.
         return GraphicsApi_IDirect3DDevice9_CreateTexture(win32::UINT{24u}, win32::UINT{25u},
                                                           win32::UINT{26u}, win32::DWORD{27u}, 28, 29,
                                                           Fake<IDirect3DTexture9**>(30), Fake<void*>(31));
       },
       "CreateTexture",
       {AsArg(win32::UINT{24u}), AsArg(win32::UINT{25u}), AsArg(win32::UINT{26u}), AsArg(win32::DWORD{27u}),
        AsArg(28), AsArg(29), AsArg(Fake<IDirect3DTexture9**>(30)), AsArg(Fake<void*>(31))}},
      {"IDirect3DDevice9_CreateVolumeTexture",
       [&] {
         // A volume texture has a depth between its height and its level count, so 34 is the depth
         // and 35 the levels. Both are UINT, and the compiler would accept them the other way
         // round.
         return GraphicsApi_IDirect3DDevice9_CreateVolumeTexture(
             win32::UINT{32u}, win32::UINT{33u}, win32::UINT{34u}, win32::UINT{35u}, win32::DWORD{36u}, 37,
             38, Fake<IDirect3DVolumeTexture9**>(39), Fake<void*>(40));
       },
       "CreateVolumeTexture",
       {AsArg(win32::UINT{32u}), AsArg(win32::UINT{33u}), AsArg(win32::UINT{34u}), AsArg(win32::UINT{35u}),
        AsArg(win32::DWORD{36u}), AsArg(37), AsArg(38), AsArg(Fake<IDirect3DVolumeTexture9**>(39)),
        AsArg(Fake<void*>(40))}},
      {"IDirect3DDevice9_CreateCubeTexture",
       [&] {
         // A cube has one edge length, 41, in place of a width and a height, so the level count is
         // already the second argument and seven arrive instead of eight.
         return GraphicsApi_IDirect3DDevice9_CreateCubeTexture(
             win32::UINT{41u}, win32::UINT{42u}, win32::DWORD{43u}, 44, 45, Fake<IDirect3DCubeTexture9**>(46),
             Fake<void*>(47));
       },
       "CreateCubeTexture",
       {AsArg(win32::UINT{41u}), AsArg(win32::UINT{42u}), AsArg(win32::DWORD{43u}), AsArg(44), AsArg(45),
        AsArg(Fake<IDirect3DCubeTexture9**>(46)), AsArg(Fake<void*>(47))}},
      {"IDirect3DDevice9_CreateRenderTarget",
       [&] {
         // Format 50 and multisample type 51 are followed by the quality and the lockable flag.
         // The flag is 53 and not 1, so a wrapper that reduced it to true or false would fail.
         return GraphicsApi_IDirect3DDevice9_CreateRenderTarget(
             win32::UINT{48u}, win32::UINT{49u}, 50, 51, win32::DWORD{52u}, win32::BOOL{53u},
             Fake<IDirect3DSurface9**>(54), Fake<void*>(55));
       },
       "CreateRenderTarget",
       {AsArg(win32::UINT{48u}), AsArg(win32::UINT{49u}), AsArg(50), AsArg(51), AsArg(win32::DWORD{52u}),
        AsArg(win32::BOOL{53u}), AsArg(Fake<IDirect3DSurface9**>(54)), AsArg(Fake<void*>(55))}},
      {"IDirect3DDevice9_CreateDepthStencilSurface",
       [&] {
         // The argument types match those of CreateRenderTarget one for one, so calling that
         // method by mistake would compile; the expected method name catches it. The flag in sixth
         // place means discard here, not lockable.
         return GraphicsApi_IDirect3DDevice9_CreateDepthStencilSurface(
             win32::UINT{56u}, win32::UINT{57u}, 58, 59, win32::DWORD{60u}, win32::BOOL{61u},
             Fake<IDirect3DSurface9**>(62), Fake<void*>(63));
       },
       "CreateDepthStencilSurface",
       {AsArg(win32::UINT{56u}), AsArg(win32::UINT{57u}), AsArg(58), AsArg(59), AsArg(win32::DWORD{60u}),
        AsArg(win32::BOOL{61u}), AsArg(Fake<IDirect3DSurface9**>(62)), AsArg(Fake<void*>(63))}},
      {"IDirect3DDevice9_UpdateTexture",
       [&] {
         // The source comes first, then the destination. They share a type, so the addresses
         // 0x10400 and 0x10410 are what reveals a reversed copy.
         return GraphicsApi_IDirect3DDevice9_UpdateTexture(Fake<IDirect3DBaseTexture9*>(64),
                                                           Fake<IDirect3DBaseTexture9*>(65));
       },
       "UpdateTexture",
       {AsArg(Fake<IDirect3DBaseTexture9*>(64)), AsArg(Fake<IDirect3DBaseTexture9*>(65))}},
      {"IDirect3DDevice9_GetRenderTargetData",
       [&] {
         // Render target 66 is read and surface 67 receives the pixels. Nothing in the types marks
         // the direction, so the order of the two numbers has to hold.
         return GraphicsApi_IDirect3DDevice9_GetRenderTargetData(Fake<IDirect3DSurface9*>(66),
                                                                 Fake<IDirect3DSurface9*>(67));
       },
       "GetRenderTargetData",
       {AsArg(Fake<IDirect3DSurface9*>(66)), AsArg(Fake<IDirect3DSurface9*>(67))}},
      {"IDirect3DDevice9_StretchRect",
       [&] {
         // The source surface and its rectangle precede the destination pair, and the filter comes
         // last. Both rectangles are non-null, so a wrapper that always asked for the whole
         // surface by passing null would fail.
         return GraphicsApi_IDirect3DDevice9_StretchRect(
             Fake<IDirect3DSurface9*>(68), Fake<const win32::RECT*>(69), Fake<IDirect3DSurface9*>(70),
             Fake<const win32::RECT*>(71), 72);
       },
       "StretchRect",
       {AsArg(Fake<IDirect3DSurface9*>(68)), AsArg(Fake<const win32::RECT*>(69)),
        AsArg(Fake<IDirect3DSurface9*>(70)), AsArg(Fake<const win32::RECT*>(71)), AsArg(72)}},
      {"IDirect3DDevice9_ColorFill",
       [&] {
         // The colour is a packed 32-bit value and must arrive as the same number. Forcing the
         // alpha on, for example, would turn 75 (0x4B) into 0xFF00004B.
         return GraphicsApi_IDirect3DDevice9_ColorFill(Fake<IDirect3DSurface9*>(73),
                                                       Fake<const win32::RECT*>(74), D3DCOLOR{75u});
       },
       "ColorFill",
       {AsArg(Fake<IDirect3DSurface9*>(73)), AsArg(Fake<const win32::RECT*>(74)), AsArg(D3DCOLOR{75u})}},
      {"IDirect3DDevice9_CreateOffscreenPlainSurface",
       [&] {
         // This method takes the format and then the pool directly after the size, with no usage
         // or multisample argument between them, so the list is shorter than that of the other
         // surface creators.
         return GraphicsApi_IDirect3DDevice9_CreateOffscreenPlainSurface(
             win32::UINT{76u}, win32::UINT{77u}, 78, 79, Fake<IDirect3DSurface9**>(80), Fake<void*>(81));
       },
       "CreateOffscreenPlainSurface",
       {AsArg(win32::UINT{76u}), AsArg(win32::UINT{77u}), AsArg(78), AsArg(79),
        AsArg(Fake<IDirect3DSurface9**>(80)), AsArg(Fake<void*>(81))}},
      {"IDirect3DDevice9_SetRenderTarget",
       [&] {
         // Target index 82 is far beyond what a device offers, which shows that the index is
         // passed on without a range check or a fixed slot 0.
         return GraphicsApi_IDirect3DDevice9_SetRenderTarget(win32::DWORD{82u}, Fake<IDirect3DSurface9*>(83));
       },
       "SetRenderTarget",
       {AsArg(win32::DWORD{82u}), AsArg(Fake<IDirect3DSurface9*>(83))}},
      {"IDirect3DDevice9_SetDepthStencilSurface",
       [&] { return GraphicsApi_IDirect3DDevice9_SetDepthStencilSurface(Fake<IDirect3DSurface9*>(84)); },
       "SetDepthStencilSurface",
       {AsArg(Fake<IDirect3DSurface9*>(84))}},
      {"IDirect3DDevice9_GetDepthStencilSurface",
       [&] { return GraphicsApi_IDirect3DDevice9_GetDepthStencilSurface(Fake<IDirect3DSurface9**>(85)); },
       "GetDepthStencilSurface",
       {AsArg(Fake<IDirect3DSurface9**>(85))}},
      {"IDirect3DDevice9_BeginScene",
       [&] { return GraphicsApi_IDirect3DDevice9_BeginScene(); },
       "BeginScene",
       {}},
      {"IDirect3DDevice9_EndScene", [&] { return GraphicsApi_IDirect3DDevice9_EndScene(); }, "EndScene", {}},
      {"IDirect3DDevice9_Clear",
       [&] {
         // The depth 90.5 lies outside the usual 0 to 1, so clamping it would show, and rounding
         // it to an integer would lose the half. The value is exact in a float and can be compared
         // without a tolerance. The count of 86 rectangles comes with a made-up pointer, so the
         // wrapper must not read the list.
         return GraphicsApi_IDirect3DDevice9_Clear(win32::DWORD{86u}, Fake<const d3d9::D3DRECT*>(87),
                                                   win32::DWORD{88u}, D3DCOLOR{89u}, 90.5f,
                                                   win32::DWORD{91u});
       },
       "Clear",
       {AsArg(win32::DWORD{86u}), AsArg(Fake<const d3d9::D3DRECT*>(87)), AsArg(win32::DWORD{88u}),
        AsArg(D3DCOLOR{89u}), AsArg(90.5f), AsArg(win32::DWORD{91u})}},
      {"IDirect3DDevice9_SetTransform",
       [&] { return GraphicsApi_IDirect3DDevice9_SetTransform(92, Fake<const d3d9::D3DMATRIX*>(93)); },
       "SetTransform",
       {AsArg(92), AsArg(Fake<const d3d9::D3DMATRIX*>(93))}},
      {"IDirect3DDevice9_SetViewport",
       [&] { return GraphicsApi_IDirect3DDevice9_SetViewport(Fake<const d3d9::D3DVIEWPORT9*>(94)); },
       "SetViewport",
       {AsArg(Fake<const d3d9::D3DVIEWPORT9*>(94))}},
      {"IDirect3DDevice9_SetMaterial",
       [&] { return GraphicsApi_IDirect3DDevice9_SetMaterial(Fake<const d3d9::D3DMATERIAL9*>(95)); },
       "SetMaterial",
       {AsArg(Fake<const d3d9::D3DMATERIAL9*>(95))}},
      {"IDirect3DDevice9_GetMaterial",
       [&] { return GraphicsApi_IDirect3DDevice9_GetMaterial(Fake<d3d9::D3DMATERIAL9*>(96)); },
       "GetMaterial",
       {AsArg(Fake<d3d9::D3DMATERIAL9*>(96))}},
      {"IDirect3DDevice9_SetLight",
       [&] {
         // The light is given by address, and that address, 0x10620, holds no structure: a wrapper
         // that copied or inspected the light would read memory that is not there.
         return GraphicsApi_IDirect3DDevice9_SetLight(win32::DWORD{97u}, Fake<const d3d9::D3DLIGHT9*>(98));
       },
       "SetLight",
       {AsArg(win32::DWORD{97u}), AsArg(Fake<const d3d9::D3DLIGHT9*>(98))}},
      {"IDirect3DDevice9_LightEnable",
       [&] { return GraphicsApi_IDirect3DDevice9_LightEnable(win32::DWORD{99u}, win32::BOOL{100u}); },
       "LightEnable",
       {AsArg(win32::DWORD{99u}), AsArg(win32::BOOL{100u})}},
      {"IDirect3DDevice9_SetRenderState",
       [&] { return GraphicsApi_IDirect3DDevice9_SetRenderState(win32::DWORD{101u}, win32::DWORD{102u}); },
       "SetRenderState",
       {AsArg(win32::DWORD{101u}), AsArg(win32::DWORD{102u})}},
      {"IDirect3DDevice9_SetTexture",
       [&] {
         // The texture is passed as the base type, which lets 2D, cube and volume textures go
         // through the same function. Stage 103 is expected back without a range check.
         return GraphicsApi_IDirect3DDevice9_SetTexture(win32::DWORD{103u},
                                                        Fake<IDirect3DBaseTexture9*>(104));
       },
       "SetTexture",
       {AsArg(win32::DWORD{103u}), AsArg(Fake<IDirect3DBaseTexture9*>(104))}},
      {"IDirect3DDevice9_SetTextureStageState",
       [&] {
         // Stage, state and value are three DWORDs in a row. The compiler accepts them in any
         // order, so the running numbers 105, 106 and 107 are what fixes it.
         return GraphicsApi_IDirect3DDevice9_SetTextureStageState(win32::DWORD{105u}, win32::DWORD{106u},
                                                                  win32::DWORD{107u});
       },
       "SetTextureStageState",
       {AsArg(win32::DWORD{105u}), AsArg(win32::DWORD{106u}), AsArg(win32::DWORD{107u})}},
      {"IDirect3DDevice9_SetSamplerState",
       [&] {
         // This has the same shape as the texture stage call, with the sampler index in first
         // place; the method name in the row keeps the two from being confused.
         return GraphicsApi_IDirect3DDevice9_SetSamplerState(win32::DWORD{108u}, win32::DWORD{109u},
                                                             win32::DWORD{110u});
       },
       "SetSamplerState",
       {AsArg(win32::DWORD{108u}), AsArg(win32::DWORD{109u}), AsArg(win32::DWORD{110u})}},
      {"IDirect3DDevice9_SetScissorRect",
       [&] { return GraphicsApi_IDirect3DDevice9_SetScissorRect(Fake<const win32::RECT*>(111)); },
       "SetScissorRect",
       {AsArg(Fake<const win32::RECT*>(111))}},
      {"IDirect3DDevice9_DrawIndexedPrimitive",
       [&] {
         // The base vertex index, 113, is a signed int, unlike the four UINT values behind it.
         // Those are the lowest vertex index, the vertex count, the start index and the primitive
         // count, each of them easy to exchange with its neighbour.
         return GraphicsApi_IDirect3DDevice9_DrawIndexedPrimitive(
             112, 113, win32::UINT{114u}, win32::UINT{115u}, win32::UINT{116u}, win32::UINT{117u});
       },
       "DrawIndexedPrimitive",
       {AsArg(112), AsArg(113), AsArg(win32::UINT{114u}), AsArg(win32::UINT{115u}), AsArg(win32::UINT{116u}),
        AsArg(win32::UINT{117u})}},
      {"IDirect3DDevice9_DrawPrimitiveUP",
       [&] {
         // The vertices come from the caller's memory and not from a bound stream, so a data
         // pointer and a stride replace the start vertex. 119 counts primitives and has to arrive
         // as it is, not converted to a number of vertices.
         return GraphicsApi_IDirect3DDevice9_DrawPrimitiveUP(118, win32::UINT{119u}, Fake<const void*>(120),
                                                             win32::UINT{121u});
       },
       "DrawPrimitiveUP",
       {AsArg(118), AsArg(win32::UINT{119u}), AsArg(Fake<const void*>(120)), AsArg(win32::UINT{121u})}},
      {"IDirect3DDevice9_DrawIndexedPrimitiveUP",
       [&] {
         // Two untyped pointers appear here: the indices (0x107E0) with their format come first,
         // then the vertices (0x10800) with their stride. Exchanging them would compile and make a
         // real device read vertices as indices.
         return GraphicsApi_IDirect3DDevice9_DrawIndexedPrimitiveUP(
             122, win32::UINT{123u}, win32::UINT{124u}, win32::UINT{125u}, Fake<const void*>(126), 127,
             Fake<const void*>(128), win32::UINT{129u});
       },
       "DrawIndexedPrimitiveUP",
       {AsArg(122), AsArg(win32::UINT{123u}), AsArg(win32::UINT{124u}), AsArg(win32::UINT{125u}),
        AsArg(Fake<const void*>(126)), AsArg(127), AsArg(Fake<const void*>(128)), AsArg(win32::UINT{129u})}},
      {"IDirect3DDevice9_CreateVertexDeclaration",
       [&] {
         // An element array carries an end marker instead of a length. The wrapper must not walk
         // it in search of that marker, since nothing is stored at 0x10820.
         return GraphicsApi_IDirect3DDevice9_CreateVertexDeclaration(
             Fake<const d3d9::D3DVERTEXELEMENT9*>(130), Fake<IDirect3DVertexDeclaration9**>(131));
       },
       "CreateVertexDeclaration",
       {AsArg(Fake<const d3d9::D3DVERTEXELEMENT9*>(130)), AsArg(Fake<IDirect3DVertexDeclaration9**>(131))}},
      {"IDirect3DDevice9_SetVertexDeclaration",
       [&] {
         // This takes the declaration itself, one level of pointer, where the create call above
         // takes the place to store one.
         return GraphicsApi_IDirect3DDevice9_SetVertexDeclaration(Fake<IDirect3DVertexDeclaration9*>(132));
       },
       "SetVertexDeclaration",
       {AsArg(Fake<IDirect3DVertexDeclaration9*>(132))}},
      {"IDirect3DDevice9_SetFVF",
       [&] { return GraphicsApi_IDirect3DDevice9_SetFVF(win32::DWORD{133u}); },
       "SetFVF",
       {AsArg(win32::DWORD{133u})}},
      {"IDirect3DDevice9_CreateVertexShader",
       [&] {
         // No length goes with the shader code: the method receives the code pointer and the place
         // for the new shader, and the wrapper adds nothing of its own.
         return GraphicsApi_IDirect3DDevice9_CreateVertexShader(Fake<const win32::DWORD*>(134),
                                                                Fake<IDirect3DVertexShader9**>(135));
       },
       "CreateVertexShader",
       {AsArg(Fake<const win32::DWORD*>(134)), AsArg(Fake<IDirect3DVertexShader9**>(135))}},
      {"IDirect3DDevice9_SetVertexShader",
       [&] { return GraphicsApi_IDirect3DDevice9_SetVertexShader(Fake<IDirect3DVertexShader9*>(136)); },
       "SetVertexShader",
       {AsArg(Fake<IDirect3DVertexShader9*>(136))}},
      {"IDirect3DDevice9_SetVertexShaderConstantF",
       [&] {
         // The count is in vectors of four floats. It must stay 139; a wrapper that turned it into
         // a number of floats would pass 556.
         return GraphicsApi_IDirect3DDevice9_SetVertexShaderConstantF(
             win32::UINT{137u}, Fake<const float*>(138), win32::UINT{139u});
       },
       "SetVertexShaderConstantF",
       {AsArg(win32::UINT{137u}), AsArg(Fake<const float*>(138)), AsArg(win32::UINT{139u})}},
      {"IDirect3DDevice9_SetVertexShaderConstantI",
       [&] {
         // Integer constants are counted in groups of four as well, so 142 must not become 568.
         return GraphicsApi_IDirect3DDevice9_SetVertexShaderConstantI(
             win32::UINT{140u}, Fake<const int*>(141), win32::UINT{142u});
       },
       "SetVertexShaderConstantI",
       {AsArg(win32::UINT{140u}), AsArg(Fake<const int*>(141)), AsArg(win32::UINT{142u})}},
      {"IDirect3DDevice9_SetVertexShaderConstantB",
       [&] {
         // Boolean constants are counted singly. The array holds Win32 BOOL values, which are
         // wider than a C++ bool, so the pointer type matters to callers.
         return GraphicsApi_IDirect3DDevice9_SetVertexShaderConstantB(
             win32::UINT{143u}, Fake<const win32::BOOL*>(144), win32::UINT{145u});
       },
       "SetVertexShaderConstantB",
       {AsArg(win32::UINT{143u}), AsArg(Fake<const win32::BOOL*>(144)), AsArg(win32::UINT{145u})}},
      {"IDirect3DDevice9_SetStreamSource",
       [&] {
         // Offset 148 and stride 149 are both byte counts of the same type. If they were
         // exchanged, a real device would step through the buffer wrongly without any compile
         // error.
         return GraphicsApi_IDirect3DDevice9_SetStreamSource(
             win32::UINT{146u}, Fake<IDirect3DVertexBuffer9*>(147), win32::UINT{148u}, win32::UINT{149u});
       },
       "SetStreamSource",
       {AsArg(win32::UINT{146u}), AsArg(Fake<IDirect3DVertexBuffer9*>(147)), AsArg(win32::UINT{148u}),
        AsArg(win32::UINT{149u})}},
      {"IDirect3DDevice9_SetIndices",
       [&] { return GraphicsApi_IDirect3DDevice9_SetIndices(Fake<IDirect3DIndexBuffer9*>(150)); },
       "SetIndices",
       {AsArg(Fake<IDirect3DIndexBuffer9*>(150))}},
      {"IDirect3DDevice9_CreatePixelShader",
       [&] {
         // The type of the out pointer separates this from the vertex shader call at compile time;
         // the method name in the row does so when the test runs.
         return GraphicsApi_IDirect3DDevice9_CreatePixelShader(Fake<const win32::DWORD*>(151),
                                                               Fake<IDirect3DPixelShader9**>(152));
       },
       "CreatePixelShader",
       {AsArg(Fake<const win32::DWORD*>(151)), AsArg(Fake<IDirect3DPixelShader9**>(152))}},
      {"IDirect3DDevice9_SetPixelShader",
       [&] { return GraphicsApi_IDirect3DDevice9_SetPixelShader(Fake<IDirect3DPixelShader9*>(153)); },
       "SetPixelShader",
       {AsArg(Fake<IDirect3DPixelShader9*>(153))}},
      {"IDirect3DDevice9_SetPixelShaderConstantF",
       [&] {
         // The parameter list is identical to that of the vertex shader's float setter, so a
         // wrapper that set the constants of the wrong shader stage would be caught by the
         // expected name, not by its arguments.
         return GraphicsApi_IDirect3DDevice9_SetPixelShaderConstantF(
             win32::UINT{154u}, Fake<const float*>(155), win32::UINT{156u});
       },
       "SetPixelShaderConstantF",
       {AsArg(win32::UINT{154u}), AsArg(Fake<const float*>(155)), AsArg(win32::UINT{156u})}},
      {"IDirect3DDevice9_SetPixelShaderConstantI",
       [&] {
         // Start register 157 and count 159 stand on either side of the data pointer with the same
         // type, so different values are needed to show that neither took the other's place.
         return GraphicsApi_IDirect3DDevice9_SetPixelShaderConstantI(win32::UINT{157u}, Fake<const int*>(158),
                                                                     win32::UINT{159u});
       },
       "SetPixelShaderConstantI",
       {AsArg(win32::UINT{157u}), AsArg(Fake<const int*>(158)), AsArg(win32::UINT{159u})}},
      {"IDirect3DDevice9_SetPixelShaderConstantB",
       [&] {
         // The data pointer is 0x10A10, with 162 values claimed behind it. Handing it on is fine,
         // while converting the array to another boolean type first would read from it.
         return GraphicsApi_IDirect3DDevice9_SetPixelShaderConstantB(
             win32::UINT{160u}, Fake<const win32::BOOL*>(161), win32::UINT{162u});
       },
       "SetPixelShaderConstantB",
       {AsArg(win32::UINT{160u}), AsArg(Fake<const win32::BOOL*>(161)), AsArg(win32::UINT{162u})}},
      {"IDirect3DDevice9_CreateRenderTarget_ASync",
       [&] {
         // The closing 0 belongs to the _ASync form itself. It is absent from the expected list
         // because the Direct3D method has no such parameter: nine arguments go in and eight
         // arrive.
         return GraphicsApi_IDirect3DDevice9_CreateRenderTarget_ASync(
             win32::UINT{163u}, win32::UINT{164u}, 165, 166, win32::DWORD{167u}, win32::BOOL{168u},
             Fake<IDirect3DSurface9**>(169), Fake<void*>(170), 0);
       },
       "CreateRenderTarget",
       {AsArg(win32::UINT{163u}), AsArg(win32::UINT{164u}), AsArg(165), AsArg(166), AsArg(win32::DWORD{167u}),
        AsArg(win32::BOOL{168u}), AsArg(Fake<IDirect3DSurface9**>(169)), AsArg(Fake<void*>(170))}},
      {"IDirect3DDevice9_CreateDepthStencilSurface_ASync",
       [&] {
         // The numbers 171 to 178 are new instead of those used for the plain form, so a record
         // left over from that earlier row cannot satisfy this one.
         return GraphicsApi_IDirect3DDevice9_CreateDepthStencilSurface_ASync(
             win32::UINT{171u}, win32::UINT{172u}, 173, 174, win32::DWORD{175u}, win32::BOOL{176u},
             Fake<IDirect3DSurface9**>(177), Fake<void*>(178), 0);
       },
       "CreateDepthStencilSurface",
       {AsArg(win32::UINT{171u}), AsArg(win32::UINT{172u}), AsArg(173), AsArg(174), AsArg(win32::DWORD{175u}),
        AsArg(win32::BOOL{176u}), AsArg(Fake<IDirect3DSurface9**>(177)), AsArg(Fake<void*>(178))}},
      {"IDirect3DDevice9_CreateTexture_ASync",
       [&] {
         // The expected name has no suffix: with the flag 0 this form reaches the same
         // CreateTexture as the plain function, with the level count and usage in the same places.
         return GraphicsApi_IDirect3DDevice9_CreateTexture_ASync(
             win32::UINT{179u}, win32::UINT{180u}, win32::UINT{181u}, win32::DWORD{182u}, 183, 184,
             Fake<IDirect3DTexture9**>(185), Fake<void*>(186), 0);
       },
       "CreateTexture",
       {AsArg(win32::UINT{179u}), AsArg(win32::UINT{180u}), AsArg(win32::UINT{181u}),
        AsArg(win32::DWORD{182u}), AsArg(183), AsArg(184), AsArg(Fake<IDirect3DTexture9**>(185)),
        AsArg(Fake<void*>(186))}},
      {"IDirect3DDevice9_CreateCubeTexture_ASync",
       [&] {
         // The flag closes the parameter list in the _ASync calls of this table, so here it
         // follows the shared handle and does not shift any argument of the method.
         return GraphicsApi_IDirect3DDevice9_CreateCubeTexture_ASync(
             win32::UINT{187u}, win32::UINT{188u}, win32::DWORD{189u}, 190, 191,
             Fake<IDirect3DCubeTexture9**>(192), Fake<void*>(193), 0);
       },
       "CreateCubeTexture",
       {AsArg(win32::UINT{187u}), AsArg(win32::UINT{188u}), AsArg(win32::DWORD{189u}), AsArg(190), AsArg(191),
        AsArg(Fake<IDirect3DCubeTexture9**>(192)), AsArg(Fake<void*>(193))}},
      {"IDirect3DDevice9_ColorFill_ASync",
       [&] {
         // Colour and flag are integers side by side. A wrapper that mixed them up would fill with
         // 0 where 196 is expected.
         return GraphicsApi_IDirect3DDevice9_ColorFill_ASync(
             Fake<IDirect3DSurface9*>(194), Fake<const win32::RECT*>(195), D3DCOLOR{196u}, 0);
       },
       "ColorFill",
       {AsArg(Fake<IDirect3DSurface9*>(194)), AsArg(Fake<const win32::RECT*>(195)), AsArg(D3DCOLOR{196u})}},
      {"IDirect3DDevice9_CreateOffscreenPlainSurface_ASync",
       [&] {
         // The out pointer must be the caller's own, 0x10C90. If the wrapper collected the surface
         // in a variable of its own and copied it afterwards, the method would see a different
         // address.
         return GraphicsApi_IDirect3DDevice9_CreateOffscreenPlainSurface_ASync(
             win32::UINT{197u}, win32::UINT{198u}, 199, 200, Fake<IDirect3DSurface9**>(201), Fake<void*>(202),
             0);
       },
       "CreateOffscreenPlainSurface",
       {AsArg(win32::UINT{197u}), AsArg(win32::UINT{198u}), AsArg(199), AsArg(200),
        AsArg(Fake<IDirect3DSurface9**>(201)), AsArg(Fake<void*>(202))}},
      {"IDirect3DDevice9_UpdateTexture_ASync",
       [&] {
         // Reversing the two textures would compile and copy the destination back over the source,
         // so 203 has to stay in front of 204.
         return GraphicsApi_IDirect3DDevice9_UpdateTexture_ASync(Fake<IDirect3DBaseTexture9*>(203),
                                                                 Fake<IDirect3DBaseTexture9*>(204), 0);
       },
       "UpdateTexture",
       {AsArg(Fake<IDirect3DBaseTexture9*>(203)), AsArg(Fake<IDirect3DBaseTexture9*>(204))}},
      {"IDirect3DDevice9_CreateVertexShader_ASync",
       [&] {
         // With the flag 0 the code may not be copied for later use, since reading from 0x10CD0
         // would reach memory the test does not own.
         return GraphicsApi_IDirect3DDevice9_CreateVertexShader_ASync(Fake<const win32::DWORD*>(205),
                                                                      Fake<IDirect3DVertexShader9**>(206), 0);
       },
       "CreateVertexShader",
       {AsArg(Fake<const win32::DWORD*>(205)), AsArg(Fake<IDirect3DVertexShader9**>(206))}},
      {"IDirect3DDevice9_CreatePixelShader_ASync",
       [&] {
         // Neighbouring numbers give addresses 16 bytes apart, 0x10CF0 for the code and 0x10D00
         // for the place of the shader, which is enough to tell the two apart.
         return GraphicsApi_IDirect3DDevice9_CreatePixelShader_ASync(Fake<const win32::DWORD*>(207),
                                                                     Fake<IDirect3DPixelShader9**>(208), 0);
       },
       "CreatePixelShader",
       {AsArg(Fake<const win32::DWORD*>(207)), AsArg(Fake<IDirect3DPixelShader9**>(208))}},
      {"IDirect3DDevice9_UpdateSurface_ASync",
       [&] {
         // The table reaches UpdateSurface through its _ASync form alone. The destination is given
         // as a POINT and not a RECT, because the copied size comes from the source rectangle and
         // nothing is stretched.
         return GraphicsApi_IDirect3DDevice9_UpdateSurface_ASync(
             Fake<IDirect3DSurface9*>(209), Fake<const win32::RECT*>(210), Fake<IDirect3DSurface9*>(211),
             Fake<const win32::POINT*>(212), 0);
       },
       "UpdateSurface",
       {AsArg(Fake<IDirect3DSurface9*>(209)), AsArg(Fake<const win32::RECT*>(210)),
        AsArg(Fake<IDirect3DSurface9*>(211)), AsArg(Fake<const win32::POINT*>(212))}},
      {"IDirect3DDevice9_CreateVertexBuffer_ASync",
       [&] {
         // Usage 214 and vertex format 215 are neighbouring DWORDs, so their order rests on the
         // values. The length in front of them is in bytes, not vertices.
         return GraphicsApi_IDirect3DDevice9_CreateVertexBuffer_ASync(
             win32::UINT{213u}, win32::DWORD{214u}, win32::DWORD{215u}, 216,
             Fake<IDirect3DVertexBuffer9**>(217), Fake<void*>(218), 0);
       },
       "CreateVertexBuffer",
       {AsArg(win32::UINT{213u}), AsArg(win32::DWORD{214u}), AsArg(win32::DWORD{215u}), AsArg(216),
        AsArg(Fake<IDirect3DVertexBuffer9**>(217)), AsArg(Fake<void*>(218))}},
      {"IDirect3DDevice9_CreateIndexBuffer_ASync",
       [&] {
         // An index buffer has an index format, 221, where the vertex buffer has its vertex format
         // code. It is passed as a plain int, like the pool after it.
         return GraphicsApi_IDirect3DDevice9_CreateIndexBuffer_ASync(
             win32::UINT{219u}, win32::DWORD{220u}, 221, 222, Fake<IDirect3DIndexBuffer9**>(223),
             Fake<void*>(224), 0);
       },
       "CreateIndexBuffer",
       {AsArg(win32::UINT{219u}), AsArg(win32::DWORD{220u}), AsArg(221), AsArg(222),
        AsArg(Fake<IDirect3DIndexBuffer9**>(223)), AsArg(Fake<void*>(224))}},
      {"IDirect3DTexture9_GetSurfaceLevel",
       [&] {
         // From this row on the target is an argument and not a global, so the expected list
         // begins with an entry made from the fake's address. A call made on some other object
         // would fail there, even with the remaining arguments right.
         return GraphicsApi_IDirect3DTexture9_GetSurfaceLevel(&texture, win32::UINT{225u},
                                                              Fake<IDirect3DSurface9**>(226));
       },
       "GetSurfaceLevel",
       {P(&texture), AsArg(win32::UINT{225u}), AsArg(Fake<IDirect3DSurface9**>(226))}},
      {"IDirect3DSurface9_GetDesc",
       [&] { return GraphicsApi_IDirect3DSurface9_GetDesc(&surface, Fake<d3d9::D3DSURFACE_DESC*>(227)); },
       "GetDesc",
       {P(&surface), AsArg(Fake<d3d9::D3DSURFACE_DESC*>(227))}},
      {"IDirect3DSurface9_LockRect",
       [&] {
         // A surface has no levels, so the place for the locked rectangle comes directly after the
         // surface, then the area to lock and the flags.
         return GraphicsApi_IDirect3DSurface9_LockRect(&surface, Fake<d3d9::D3DLOCKED_RECT*>(228),
                                                       Fake<const win32::RECT*>(229), win32::DWORD{230u});
       },
       "LockRect",
       {P(&surface), AsArg(Fake<d3d9::D3DLOCKED_RECT*>(228)), AsArg(Fake<const win32::RECT*>(229)),
        AsArg(win32::DWORD{230u})}},
      {"IDirect3DSurface9_UnlockRect",
       [&] { return GraphicsApi_IDirect3DSurface9_UnlockRect(&surface); },
       "UnlockRect",
       {P(&surface)}},
      {"IDirect3DVertexBuffer9_Lock",
       [&] {
         // The offset, 231, precedes the size, 232. The void** is where a real buffer would store
         // the mapped address, so it must be the caller's pointer and not a local copy.
         return GraphicsApi_IDirect3DVertexBuffer9_Lock(&vertexBuffer, win32::UINT{231u}, win32::UINT{232u},
                                                        Fake<void**>(233), win32::DWORD{234u});
       },
       "Lock",
       {P(&vertexBuffer), AsArg(win32::UINT{231u}), AsArg(win32::UINT{232u}), AsArg(Fake<void**>(233)),
        AsArg(win32::DWORD{234u})}},
      {"IDirect3DVertexBuffer9_Lock",
       [&] {
         // An index buffer goes through the function named after vertex buffers and must reach the
         // index buffer's own Lock. This row and the one above belong together: between them they
         // show that both kinds of buffer are accepted.
         return GraphicsApi_IDirect3DVertexBuffer9_Lock(&indexBuffer, win32::UINT{235u}, win32::UINT{236u},
                                                        Fake<void**>(237), win32::DWORD{238u});
       },
       "Lock",
       {P(&indexBuffer), AsArg(win32::UINT{235u}), AsArg(win32::UINT{236u}), AsArg(Fake<void**>(237)),
        AsArg(win32::DWORD{238u})}},
      {"IDirect3DVertexBuffer9_Unlock",
       [&] { return GraphicsApi_IDirect3DVertexBuffer9_Unlock(&vertexBuffer); },
       "Unlock",
       {P(&vertexBuffer)}},
      {"IDirect3DVertexBuffer9_Unlock",
       [&] { return GraphicsApi_IDirect3DVertexBuffer9_Unlock(&indexBuffer); },
       "Unlock",
       {P(&indexBuffer)}},
      {"IDirect3DTexture9_GetSurfaceLevel_ASync",
       [&] {
         // Level 239 is not compared with the number of levels the texture has; refusing it is
         // left to the method.
         return GraphicsApi_IDirect3DTexture9_GetSurfaceLevel_ASync(&texture, win32::UINT{239u},
                                                                    Fake<IDirect3DSurface9**>(240), 0);
       },
       "GetSurfaceLevel",
       {P(&texture), AsArg(win32::UINT{239u}), AsArg(Fake<IDirect3DSurface9**>(240))}},
      {"IDirect3DTexture9_LockRect_ASync",
       [&] {
         // A texture's lock names the level, 241, before the three arguments a surface lock takes.
         // Leaving the level out would move each later value one place forward.
         return GraphicsApi_IDirect3DTexture9_LockRect_ASync(
             &texture, win32::UINT{241u}, Fake<d3d9::D3DLOCKED_RECT*>(242), Fake<const win32::RECT*>(243),
             win32::DWORD{244u}, 0);
       },
       "LockRect",
       {P(&texture), AsArg(win32::UINT{241u}), AsArg(Fake<d3d9::D3DLOCKED_RECT*>(242)),
        AsArg(Fake<const win32::RECT*>(243)), AsArg(win32::DWORD{244u})}},
      {"IDirect3DTexture9_UnlockRect_ASync",
       [&] { return GraphicsApi_IDirect3DTexture9_UnlockRect_ASync(&texture, win32::UINT{245u}, 0); },
       "UnlockRect",
       {P(&texture), AsArg(win32::UINT{245u})}},
      {"IDirect3DCubeTexture9_GetCubeMapSurface_ASync",
       [&] {
         // The face comes before the level. Face 246 is not one of a cube's six, so a wrapper that
         // clamped the face or looked it up in a table would not pass.
         return GraphicsApi_IDirect3DCubeTexture9_GetCubeMapSurface_ASync(&cube, 246, win32::UINT{247u},
                                                                          Fake<IDirect3DSurface9**>(248), 0);
       },
       "GetCubeMapSurface",
       {P(&cube), AsArg(246), AsArg(win32::UINT{247u}), AsArg(Fake<IDirect3DSurface9**>(248))}},
      {"IDirect3DCubeTexture9_LockRect_ASync",
       [&] {
         // This is the longest of the lock calls: face and level stand in front of the locked
         // rectangle, the area and the flags, so with the cube itself six entries are expected.
         return GraphicsApi_IDirect3DCubeTexture9_LockRect_ASync(
             &cube, 249, win32::UINT{250u}, Fake<d3d9::D3DLOCKED_RECT*>(251), Fake<const win32::RECT*>(252),
             win32::DWORD{253u}, 0);
       },
       "LockRect",
       {P(&cube), AsArg(249), AsArg(win32::UINT{250u}), AsArg(Fake<d3d9::D3DLOCKED_RECT*>(251)),
        AsArg(Fake<const win32::RECT*>(252)), AsArg(win32::DWORD{253u})}},
      {"IDirect3DCubeTexture9_UnlockRect_ASync",
       [&] { return GraphicsApi_IDirect3DCubeTexture9_UnlockRect_ASync(&cube, 254, win32::UINT{255u}, 0); },
       "UnlockRect",
       {P(&cube), AsArg(254), AsArg(win32::UINT{255u})}},
      {"IDirect3DSurface9_LockRect_ASync",
       [&] {
         // Lock flags 258 stand directly before the _ASync flag. If the two were read the wrong
         // way round, the surface would be locked with flags 0 and the list would not match.
         return GraphicsApi_IDirect3DSurface9_LockRect_ASync(&surface, Fake<d3d9::D3DLOCKED_RECT*>(256),
                                                             Fake<const win32::RECT*>(257),
                                                             win32::DWORD{258u}, 0);
       },
       "LockRect",
       {P(&surface), AsArg(Fake<d3d9::D3DLOCKED_RECT*>(256)), AsArg(Fake<const win32::RECT*>(257)),
        AsArg(win32::DWORD{258u})}},
      {"IDirect3DSurface9_UnlockRect_ASync",
       [&] { return GraphicsApi_IDirect3DSurface9_UnlockRect_ASync(&surface, 0); },
       "UnlockRect",
       {P(&surface)}},
      {"IDirect3DVertexBuffer9_Lock_ASync",
       [&] {
         // The caller's void**, 0x11050, goes straight to the method, so a real buffer would have
         // filled it by the time the function returns.
         return GraphicsApi_IDirect3DVertexBuffer9_Lock_ASync(
             &vertexBuffer, win32::UINT{259u}, win32::UINT{260u}, Fake<void**>(261), win32::DWORD{262u}, 0);
       },
       "Lock",
       {P(&vertexBuffer), AsArg(win32::UINT{259u}), AsArg(win32::UINT{260u}), AsArg(Fake<void**>(261)),
        AsArg(win32::DWORD{262u})}},
      {"IDirect3DVertexBuffer9_Lock_ASync",
       [&] {
         // The _ASync form has to take both kinds of buffer as well. Its numbers, 263 to 266,
         // differ from the row above, so a lock made on the vertex buffer with the old values
         // would not match.
         return GraphicsApi_IDirect3DVertexBuffer9_Lock_ASync(
             &indexBuffer, win32::UINT{263u}, win32::UINT{264u}, Fake<void**>(265), win32::DWORD{266u}, 0);
       },
       "Lock",
       {P(&indexBuffer), AsArg(win32::UINT{263u}), AsArg(win32::UINT{264u}), AsArg(Fake<void**>(265)),
        AsArg(win32::DWORD{266u})}},
      {"IDirect3DVertexBuffer9_Unlock_ASync",
       [&] { return GraphicsApi_IDirect3DVertexBuffer9_Unlock_ASync(&vertexBuffer, 0); },
       "Unlock",
       {P(&vertexBuffer)}},
      {"IDirect3DVertexBuffer9_Unlock_ASync",
       [&] { return GraphicsApi_IDirect3DVertexBuffer9_Unlock_ASync(&indexBuffer, 0); },
       "Unlock",
       {P(&indexBuffer)}},
  });
  // This function answers with a monitor handle instead of a status code, so it is checked outside
  // the table and the fake takes the answer from this field. The value is 0x10630, which a null
  // result cannot match.
  object.monitor = Fake<win32::HMONITOR>(99);
  EXPECT_EQ(GraphicsApi_IDirect3D9_GetAdapterMonitor(3), object.monitor);
  // The braces make a vector with one element of value 3, not three zeros: the adapter number is
  // the single argument expected.
  EXPECT_EQ(g_lastCall.args, std::vector<std::uintptr_t>{3});
}

}  // namespace
}  // namespace dxcalls_test
