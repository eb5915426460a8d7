// Constant-buffer records and the general-purpose vertex and index buffers
// of the Direct3D 11 back end, on a recording device: their sizes, their
// refusals, and what a deleted buffer leaves bound.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/graphics/d3d11/program/RzGraphicsD3D11_CommonBuffers.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ConstBuffers.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "tests/library/graphics/d3d11/backend_device.h"
#include "tests/library/graphics/d3d11/counting_context.h"
#include "tests/library/graphics/d3d11/counting_device.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

// Checks constant-buffer records and the two growing general buffers by comparing the back end's
// bookkeeping with what the device reports. A record ties a device buffer to a memory copy and a
// dirty flag, and sits on a global linked list whose length must agree with a global counter.
// Tests create records, bind or write them, then delete them, reading the list, the state cache
// and recorded calls in between. The recorders are constructed just before the step under test, so
// earlier setup calls stay out of their counts.
class ShaderBuffersTest : public BackEndDevice {
 protected:
  ShaderBuffersTest() : BackEndDevice(false) {}

  static unsigned ByteWidth(d3d11::ID3D11Buffer* buffer) {
    d3d11::D3D11_BUFFER_DESC desc{};
    buffer->GetDesc(&desc);
    return desc.ByteWidth;
  }
  // Walks the next links from the head and ignores the stored counter, so comparing the two
  // reveals a record that was linked without being counted, or the reverse.
  static int ListLength() {
    int n = 0;
    for (D3D11ConstBufferInfo* info = g_D3D11ConstBufferList; info != nullptr; info = info->next) ++n;
    return n;
  }
};

TEST_F(ShaderBuffersTest, StandardBuffersGetDeviceBuffersOfTheirSizes) {
  // Later counts are relative to this value, so the test need not start from an empty list.
  const int before = g_D3D11ConstBufferCount;
  ASSERT_EQ(Graphics_D3D11_ConstantBuffers_Create(), 0);
  EXPECT_TRUE(LogHas(u"各種シェーダー用定数バッファの作成.... 成功\n"));
  // Byte sizes in the order of the standard buffer array. Each is a multiple of 16, for example
  // 2592 = 162 x 16, as record creation demands.
  const unsigned sizes[kD3D11StandardConstBufferCount] = {768, 256, 288, 2592, 80, 96, 1280};
  for (int i = 0; i < kD3D11StandardConstBufferCount; ++i) {
    D3D11ConstBufferInfo* info = g_D3D11StandardConstBuffers[i];
    ASSERT_NE(info->buffer, nullptr) << i;
    EXPECT_EQ(ByteWidth(info->buffer), sizes[i]) << i;
    d3d11::D3D11_BUFFER_DESC desc{};
    info->buffer->GetDesc(&desc);
    EXPECT_EQ(desc.BindFlags, static_cast<unsigned>(d3d11::D3D11_BIND_CONSTANT_BUFFER)) << i;
    EXPECT_EQ(desc.Usage, d3d11::D3D11_USAGE_DEFAULT) << i;
  }
  EXPECT_EQ(g_D3D11ConstBufferCount, before + 7);
  EXPECT_EQ(ListLength(), g_D3D11ConstBufferCount);
  Graphics_D3D11_ConstantBuffers_Release();
  EXPECT_EQ(g_D3D11ConstBufferCount, before);
  EXPECT_EQ(ListLength(), before);
}

// Being divisible by 16 is not enough: 0 and -16 are refused with the same message as 40 and 8, so
// a size must also be positive.
TEST_F(ShaderBuffersTest, RecordSizesMustBeMultiplesOfSixteen) {
  const struct {
    int size;
    bool made;
  } cases[] = {{40, false}, {0, false}, {-16, false}, {8, false}, {16, true}, {48, true}, {1280, true}};
  for (const auto& c : cases) {
    // The log accumulates, so without this a refusal message from an earlier size would still be
    // found when 16 is accepted.
    Log_ClearMemoryText();
    D3D11ConstBufferInfo* info = Graphics_D3D11_ConstBufferInfo_Create(c.size, 0);
    EXPECT_EQ(info != nullptr, c.made) << c.size;
    EXPECT_EQ(LogHas(u"定数バッファのサイズは１６の倍数である必要があります\n"), !c.made) << c.size;
    if (info == nullptr) continue;
    EXPECT_EQ(info->size, c.size);
    EXPECT_EQ(ByteWidth(info->buffer), static_cast<unsigned>(c.size));
    EXPECT_EQ(info->dirty, 0);
    // The memory copy begins at the first byte after the record itself, so the pointer refers to
    // the record's own tail and not to a separate block.
    EXPECT_EQ(info->memory, reinterpret_cast<unsigned char*>(info + 1));
    EXPECT_EQ(std::vector<unsigned char>(info->memory, info->memory + c.size),
              std::vector<unsigned char>(static_cast<std::size_t>(c.size), 0));
    Graphics_D3D11_ConstBufferInfo_Delete(info);
  }
}

// A record is listed and counted until deleted; deleting it takes its
// buffer out of the slots it is bound to, and from the device too.
TEST_F(ShaderBuffersTest, DeletedRecordsLeaveNoSlotBehind) {
  const int before = g_D3D11ConstBufferCount;
  D3D11ConstBufferInfo* a = Graphics_D3D11_ConstBufferInfo_Create(32, 0);
  D3D11ConstBufferInfo* b = Graphics_D3D11_ConstBufferInfo_Create(64, 0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(g_D3D11ConstBufferCount, before + 2);
  EXPECT_EQ(g_D3D11ConstBufferList, b);  // new records go first
  EXPECT_EQ(b->next, a);

  D3D11ConstBufferInfo* const pair[2] = {a, b};
  // Binds from slot 4 onwards: a goes to pixel slot 4 and b to slot 5. Buffer a is also bound to
  // vertex slot 9 below, so its deletion has two stages to clean up.
  ASSERT_EQ(Graphics_D3D11_ConstBufferInfo_SetPS(4, 2, pair), 0);
  d3d11::ID3D11Buffer* const vertexSlot[1] = {a->buffer};
  ASSERT_EQ(Graphics_D3D11_StateCache_SetVSConstantBuffers(9, 1, vertexSlot), 0);
  EXPECT_EQ(g_D3D11StateCache.psConstantBuffers[4], a->buffer);
  EXPECT_EQ(g_D3D11StateCache.psConstantBuffers[5], b->buffer);

  {
    CountingContext device;
    Graphics_D3D11_ConstBufferInfo_Delete(a);
    // Each entry reads first slot + slot count. Pixel slots are cleared before vertex slots, and
    // just the slots holding a are touched, so b stays bound in slot 5.
    EXPECT_EQ(device.calls(),
              (std::vector<std::string>{"PSSetConstantBuffers 4+1", "VSSetConstantBuffers 9+1"}));
  }
  EXPECT_EQ(g_D3D11StateCache.psConstantBuffers[4], nullptr);
  EXPECT_EQ(g_D3D11StateCache.vsConstantBuffers[9], nullptr);
  EXPECT_EQ(g_D3D11StateCache.psConstantBuffers[5], b->buffer);
  EXPECT_EQ(g_D3D11ConstBufferCount, before + 1);
  EXPECT_EQ(g_D3D11ConstBufferList, b);
  // b was the head and a the tail, so unlinking a must leave b with no neighbour on either side.
  EXPECT_EQ(b->prev, nullptr);
  EXPECT_EQ(b->next, nullptr);
  Graphics_D3D11_ConstBufferInfo_Delete(b);
  EXPECT_EQ(g_D3D11ConstBufferCount, before);
}

// The limit applies to first slot + count, which may not exceed 14: 13 + 1 passes, 13 + 2 = 15 is
// refused with -1.
TEST_F(ShaderBuffersTest, PixelSlotsEndAtFourteen) {
  D3D11ConstBufferInfo* info = Graphics_D3D11_ConstBufferInfo_Create(16, 0);
  ASSERT_NE(info, nullptr);
  // Fifteen entries keep the array long enough for even the refused request. Repeating one record
  // shows that it may occupy several slots at once.
  std::vector<D3D11ConstBufferInfo*> infos(15, info);
  EXPECT_EQ(Graphics_D3D11_ConstBufferInfo_SetPS(13, 1, infos.data()), 0);
  EXPECT_EQ(Graphics_D3D11_ConstBufferInfo_SetPS(13, 2, infos.data()), -1);
  EXPECT_EQ(Graphics_D3D11_ConstBufferInfo_SetPS(0, 14, infos.data()), 0);
  EXPECT_EQ(Graphics_D3D11_ConstBufferInfo_SetPS(0, 15, infos.data()), -1);
  Graphics_D3D11_ConstBufferInfo_Delete(info);
}

// Only a dirty copy goes to the device.
TEST_F(ShaderBuffersTest, UploadSendsOnlyDirtyCopies) {
  D3D11ConstBufferInfo* info = Graphics_D3D11_ConstBufferInfo_Create(16, 0);
  ASSERT_NE(info, nullptr);
  const float four[4] = {1, 2, 3, 4};
  // Four floats fill the 16-byte record and mark it dirty, which the first upload then clears.
  Graphics_D3D11_ConstBuffer_WriteFloats(info, 0, four, 4);
  CountingContext device;
  EXPECT_EQ(Graphics_D3D11_ConstBufferInfo_Upload(info), 0);
  EXPECT_EQ(info->dirty, 0);
  // A clean record still reports success; the count below shows that this second call sent
  // nothing.
  EXPECT_EQ(Graphics_D3D11_ConstBufferInfo_Upload(info), 0);
  EXPECT_EQ(device.Count("UpdateSubresource"), 1);
  Graphics_D3D11_ConstBufferInfo_Delete(info);
}

// A new size is the request plus 16384, rounded up to a multiple of 16: 100 gives 16484, then
// 16496. A request that fits the current size, including 0, keeps the existing buffer.
TEST_F(ShaderBuffersTest, GeneralBuffersGrowWithHeadroomAndNeverShrink) {
  using Setup = int (*)(int);
  const struct {
    const char* what;
    Setup setup;
    D3D11CommonBuffer* common;
    unsigned bind;
  } kinds[] = {
      {"vertex", &Graphics_D3D11_CommonVertexBuffer_Setup, &g_D3D11CommonVertexBuffer,
       d3d11::D3D11_BIND_VERTEX_BUFFER},
      {"index", &Graphics_D3D11_CommonIndexBuffer_Setup, &g_D3D11CommonIndexBuffer,
       d3d11::D3D11_BIND_INDEX_BUFFER},
  };
  for (const auto& kind : kinds) {
    // (request, size afterwards, whether a new buffer is made)
    const struct {
      int request;
      int size;
      bool remade;
    } steps[] = {{100, 16496, true},    {16000, 16496, false}, {16496, 16496, false}, {16497, 32896, true},
                 {20001, 32896, false}, {40001, 56400, true},  {0, 56400, false}};
    // The steps depend on their order, since each starts from the size the previous one left:
    // 16497 is one byte over 16496 and forces a new buffer, while 20001 then fits in 32896.
    for (const auto& step : steps) {
      // A fresh counter for each step makes the expected number of creations 0 or 1 rather than a
      // running total.
      const CountingDevice device;
      ASSERT_EQ(kind.setup(step.request), 0) << kind.what << " " << step.request;
      EXPECT_EQ(kind.common->size, step.size) << kind.what << " " << step.request;
      EXPECT_EQ(device.Made("CreateBuffer"), step.remade ? 1 : 0) << kind.what << " " << step.request;
      ASSERT_NE(kind.common->buffer, nullptr);
      d3d11::D3D11_BUFFER_DESC desc{};
      kind.common->buffer->GetDesc(&desc);
      EXPECT_EQ(desc.ByteWidth, static_cast<unsigned>(step.size)) << kind.what;
      // Dynamic usage goes together with CPU write access, which Direct3D 11 needs before a buffer
      // can be mapped for writing.
      EXPECT_EQ(desc.Usage, d3d11::D3D11_USAGE_DYNAMIC) << kind.what;
      EXPECT_EQ(desc.BindFlags, kind.bind) << kind.what;
      EXPECT_EQ(desc.CPUAccessFlags, static_cast<unsigned>(d3d11::D3D11_CPU_ACCESS_WRITE)) << kind.what;
    }
  }
}

TEST_F(ShaderBuffersTest, GeneralBufferFailuresNameTheRoundedSize) {
  // With the device marked as removed, buffer creation fails, so the requests below reach the
  // error paths despite their valid sizes.
  d3d11::SetDeviceRemoved(g_D3D11Device, dxgi::DXGI_ERROR_DEVICE_REMOVED);
  EXPECT_EQ(Graphics_D3D11_CommonVertexBuffer_Setup(100), -1);
  EXPECT_TRUE(LogHas(u"汎用描画用の頂点バッファの作成に失敗しました( サイズ 16496 byte )\n"));
  EXPECT_EQ(Graphics_D3D11_CommonIndexBuffer_Setup(1), -1);
  // The message gives the size asked of the device, not the caller's: 1 + 16384 = 16385, rounded
  // up to 16400.
  EXPECT_TRUE(LogHas(u"汎用描画用のインデックスバッファの作成に失敗しました( サイズ 16400 byte )\n"));
  EXPECT_EQ(g_D3D11CommonVertexBuffer.buffer, nullptr);
  // A refused record leaves nothing on the list.
  const int before = g_D3D11ConstBufferCount;
  // 16 passes the size check, so this refusal comes from the device and logs a different message
  // from the multiple-of-16 one.
  EXPECT_EQ(Graphics_D3D11_ConstBufferInfo_Create(16, 0), nullptr);
  EXPECT_TRUE(LogHas(u"定数バッファ用の ID3D11Buffer の作成に失敗しました\n"));
  EXPECT_EQ(g_D3D11ConstBufferCount, before);
}

}  // namespace
}  // namespace graphics_test
