// The 2D draw batch on a recording device: the vertex formats and how many
// of each the 64 KiB buffer holds, when the pending vertices go out (the
// device's Draw calls counted by a context in front of it), the buffer
// mapped again with discard after every draw, and the hand-over of the
// draw state in its order.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "library/core/system/RzCallTrace.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsLights.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_DirectDraw.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_Draw2DSettings.h"
#include "library/core/log/RzLog.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_InputLayouts.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ShaderCode.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_Shaders.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Buffers.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "platform/directx/availability.h"
#include "platform/directx/d3d11/d3d11.h"
#include "tests/library/graphics/d3d11/counting_context.h"
#include "tests/library/graphics/d3d11/hand_made_graph.h"
#include "tests/library/graphics/graphics_fixture.h"
#include "tests/library/graphics/texture_transform_hand_over.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

// Held as ints because Append takes its topology as an int and the tests compare it with the
// batch's own field.
constexpr int kTriangles = d3d11::D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST;
constexpr int kLines = d3d11::D3D11_PRIMITIVE_TOPOLOGY_LINELIST;

// Starts the back end on recording devices for each test and then puts a CountingContext in front
// of the device's context. Tests read the device calls through Device, BatchCalls and Draws and
// read the pending vertices straight from g_D3D11DrawBatch. Both globals saved here are put back
// in TearDown; g_GraphicsState is not among them, so several tests that change it save and restore
// it themselves.
class DrawBatchTest : public GraphicsTest {
 protected:
  // The order matters: the globals are copied before start-up changes them, and the recording
  // switch is set before Graphics_Hardware_Start. A failed ASSERT leaves SetUp at once, with
  // counting_ still null; gtest then skips the test body but still runs TearDown, which copes with
  // the null pointer.
  void SetUp() override {
    savedBatch_ = g_D3D11DrawBatch;
    savedSettings_ = g_D3D11Draw2DSettings;
    g_D3D11Draw2DSettings = D3D11Draw2DSettings{};
    directx::SetAvailable(directx::Interface::Direct3D11, true);
    d3d11::UseRecordingDevices(true);
    ASSERT_EQ(Graphics_Hardware_Start(), 0);
    ASSERT_EQ(Graphics_Hardware_SetDefaultState(), 0);
    // Sends the pending default state now, before the counting context exists, so these calls are
    // not among those the tests read.
    ASSERT_EQ(Graphics_D3D11_StateCache_ApplyChanges(), 0);
    counting_ = std::make_unique<CountingContext>();
  }
  // Clears the force flag in case a test left it set, and ends the hardware before the saved batch
  // and settings come back, so that Graphics_Hardware_Terminate still finds the batch that belongs
  // to the running device.
  void TearDown() override {
    g_D3D11StateForceSet = 0;
    EndHardware();
    d3d11::RestoreDeviceSwitches();
    g_D3D11DrawBatch = savedBatch_;
    g_D3D11Draw2DSettings = savedSettings_;
  }

  // Must not be used after EndHardware, which empties the pointer.
  CountingContext& Device() { return *counting_; }
  // Ends the back end with the device's own context back in place.
  void EndHardware() {
    // May run twice in one test, once from the test body and again from TearDown: resetting an
    // empty pointer does nothing, and the cleared texture list keeps a texture from being released
    // a second time.
    counting_.reset();
    // The test's own references go before the back end is terminated.
    for (d3d11::ID3D11Texture2D* texture : textures_) GraphicsApi_ID3D11Texture2D_Release(texture);
    textures_.clear();
    Graphics_Hardware_Terminate();
  }
  // The device calls of the batch alone (draws and maps), in order.
  std::vector<std::string> BatchCalls() const {
    std::vector<std::string> out;
    // rfind with start position 0 is a prefix test, so "Draw 12", "DrawIndexed 124" and "Map 4"
    // are kept along with their numbers. "Unmap" does not begin with "Map" and so needs its own
    // comparison.
    for (const std::string& call : counting_->calls())
      if (call.rfind("Draw", 0) == 0 || call.rfind("Map", 0) == 0 || call == "Unmap") out.push_back(call);
    return out;
  }
  // Counts draws whatever their number of vertices; after a single "Draw 12" it gives 1.
  int Draws() const { return counting_->Count("Draw"); }

  // `count` vertices of the batch's current layout appended as a draw would.
  static void Append(int count, int topology = kTriangles) {
    // Reserve is the step that may send the pending vertices out, on a change of topology or when
    // the new ones would reach the capacity; Commit then counts the new ones in. The vertex memory
    // is left unwritten, as the callers look at counts and calls alone. A failing ASSERT leaves
    // this helper but not the test that called it.
    ASSERT_NE(Graphics_D3D11_Batch_Reserve(count, topology), nullptr);
    Graphics_D3D11_Batch_Commit(count);
  }

  // Makes a 4 x 4 texture with one mip level that can be bound to a shader. The fixture keeps the
  // reference and EndHardware releases it, so callers must not. The result is checked with EXPECT
  // because ASSERT needs a function returning void.
  d3d11::ID3D11Texture2D* Texture() {
    const d3d11::D3D11_TEXTURE2D_DESC desc = {4,
                                              4,
                                              1,
                                              1,
                                              dxgi::DXGI_FORMAT_B8G8R8A8_UNORM,
                                              {1, 0},
                                              d3d11::D3D11_USAGE_DEFAULT,
                                              d3d11::D3D11_BIND_SHADER_RESOURCE,
                                              0,
                                              0};
    d3d11::ID3D11Texture2D* texture = nullptr;
    EXPECT_EQ(GraphicsApi_ID3D11Device_CreateTexture2D(&desc, nullptr, &texture), win32::S_OK);
    textures_.push_back(texture);
    return texture;
  }

 private:
  D3D11DrawBatch savedBatch_{};
  D3D11Draw2DSettings savedSettings_{};
  // Held by pointer so that EndHardware can destroy it while the device still exists.
  std::unique_ptr<CountingContext> counting_;
  // One reference for each texture made by Texture, given up in EndHardware.
  std::vector<d3d11::ID3D11Texture2D*> textures_;
};

// The three formats begin with 16 bytes of position (x, y, z, rhw) and continue with the colour.
// The stride of 28 is 16 + 4 + 8 for one pair of texture coordinates, and 40 is 16 + 4 + 4 + 8 + 8
// for two colours and two pairs. A member moved here would no longer match what the input layouts
// read.
TEST_F(DrawBatchTest, VertexFormatsAndTheCapacityOfEachLayout) {
  EXPECT_EQ(offsetof(Vertex2DNoTex, colour), 16u);
  EXPECT_EQ(offsetof(Vertex2D, colour), 16u);
  EXPECT_EQ(offsetof(Vertex2D, u), 20u);
  EXPECT_EQ(offsetof(Vertex2DBlendTex, colour), 16u);
  EXPECT_EQ(offsetof(Vertex2DBlendTex, colour2), 20u);
  EXPECT_EQ(offsetof(Vertex2DBlendTex, blendU), 24u);
  EXPECT_EQ(offsetof(Vertex2DBlendTex, u), 32u);
  struct Row {
    int layout;
    int stride;
    int capacity;
  };
  // 65536 / stride, rounded down.
  const Row rows[] = {{0, 20, 3276}, {1, 28, 2340}, {2, 40, 1638}, {3, 16, 4096},
                      {4, 24, 2730}, {5, 48, 1365}, {6, 88, 744}};
  // The remainder of the buffer stays unused: 65536 / 28 is 2340.57, which gives 2340 whole
  // vertices.
  for (const Row& row : rows) {
    EXPECT_EQ(Graphics_D3D11_Batch_Capacity(row.layout), row.capacity) << row.layout;
    // Batch_Stride works from the batch's current texture mode, and the batch uses just the modes
    // 0 to 2. For the other layouts the stride in the row merely shows the divisor.
    if (row.layout > 2) continue;
    g_D3D11DrawBatch.textureMode = row.layout;
    EXPECT_EQ(Graphics_D3D11_Batch_Stride(), row.stride) << row.layout;
  }
}

// The pending vertices go out when pending + new is equal to or above the capacity, so a batch
// stays below its full capacity. With one texture (capacity 2340), 2334 + 6 = 2340 forces a draw,
// while 2333 + 6 = 2339 still fits. The rows test both sides of that limit for each of the three
// modes.
TEST_F(DrawBatchTest, TheBatchGoesOutOnlyWhenTheNextPrimitiveWouldReachItsCapacity) {
  struct Row {
    int textureMode;
    int pending;
    // 0: the quad still fits.
    int drawnFirst;
  };
  const Row rows[] = {{1, 2334, 2334}, {1, 2333, 0}, {0, 3270, 3270}, {0, 3269, 0}, {2, 1632, 1632}, {2, 1631, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pending);
    // The mode decides the stride, so the batch has to be empty before the mode is changed by
    // hand; otherwise vertices of two sizes would share one draw.
    ASSERT_EQ(Graphics_D3D11_FlushBatch(0, 0), 0);
    g_D3D11DrawBatch.textureMode = row.textureMode;
    g_D3D11DrawBatch.topology = kTriangles;
    // Fills in sixes and ends with the remainder: 2333 is 388 times 6 and then 5. No step reaches
    // the capacity by itself, so nothing may have been drawn yet.
    for (int left = row.pending; left > 0; left -= 6) Append(left < 6 ? left : 6);
    ASSERT_EQ(Draws(), 0);
    Append(6);
    if (row.drawnFirst == 0) {
      EXPECT_EQ(Draws(), 0);
      EXPECT_EQ(g_D3D11DrawBatch.vertexCount, row.pending + 6);
    } else {
      // The buffer has to be unmapped before the device may draw from it. Map 4 is
      // D3D11_MAP_WRITE_DISCARD, which hands out fresh memory while the device may still be
      // reading the old contents.
      EXPECT_EQ(BatchCalls(), (std::vector<std::string>{"Unmap", "Draw " + std::to_string(row.drawnFirst), "Map 4"}));
      EXPECT_EQ(g_D3D11DrawBatch.vertexCount, 6);
      // The quad that forced the draw is the first of the new batch and starts at the beginning of
      // the buffer, for example 6 x 28 = 168 bytes with one texture.
      EXPECT_EQ(g_D3D11DrawBatch.write - g_D3D11DrawBatch.start, 6 * Graphics_D3D11_Batch_Stride());
    }
    // Empties the batch and then the call list, in that order, so that the next row starts with no
    // draws on record.
    ASSERT_EQ(Graphics_D3D11_FlushBatch(0, 0), 0);
    Device().Clear();
  }
}

// One draw call has a single topology, so triangles and lines cannot share a batch.
TEST_F(DrawBatchTest, ATopologyChangeDrawsThePendingVerticesFirst) {
  ASSERT_EQ(Graphics_D3D11_FlushBatch(0, 0), 0);
  g_D3D11DrawBatch.textureMode = kD3D11BatchNoTexture;
  Append(6, kTriangles);
  Append(6, kTriangles);
  // Two appends of the same topology are joined, which makes the later draw one of 12 vertices.
  EXPECT_EQ(Draws(), 0);
  Append(2, kLines);
  EXPECT_EQ(BatchCalls(), (std::vector<std::string>{"Unmap", "Draw 12", "Map 4"}));
  // The old vertices are drawn before the batch takes over the new topology; the other way round,
  // the 12 triangle vertices would go out as lines.
  EXPECT_EQ(g_D3D11DrawBatch.topology, kLines);
  ASSERT_EQ(Graphics_D3D11_FlushBatch(0, 0), 0);
  // inner() is the recording context behind the counting one; its record shows the topology that
  // reached the device with the second draw.
  EXPECT_EQ(d3d11::RecordOf(Device().inner()).topology, kLines);
}

TEST_F(DrawBatchTest, ManyQuadsWrapTheBufferAndEachBatchIsWrittenIntoFreshMemory) {
  ASSERT_EQ(Graphics_D3D11_FlushBatch(0, 0), 0);
  g_D3D11DrawBatch.textureMode = kD3D11BatchNoTexture;
  g_D3D11DrawBatch.topology = kTriangles;
  // 833 quads of 20-byte vertices: 545 fit before the 3276th vertex would
  // be reached, so the first batch holds 3270 vertices (65,400 bytes).
  for (int quad = 0; quad < 833; ++quad) {
    Append(6);
    // The write position may not pass the end of the mapped 64 KiB after any append.
    ASSERT_LE(g_D3D11DrawBatch.write - g_D3D11DrawBatch.start, kD3D11DrawVertexBufferBytes);
  }
  ASSERT_EQ(Graphics_D3D11_FlushBatch(0, 0), 0);
  // The 833 quads are 4998 vertices; 3270 go out when the 546th quad would reach 3276, and the
  // closing flush draws the other 1728. Each draw is followed by a new discard mapping.
  EXPECT_EQ(BatchCalls(),
            (std::vector<std::string>{"Unmap", "Draw 3270", "Map 4", "Unmap", "Draw 1728", "Map 4"}));
  EXPECT_EQ(g_D3D11DrawBatch.vertexCount, 0);
  EXPECT_EQ(g_D3D11DrawBatch.write, g_D3D11DrawBatch.start);
  // An empty batch draws nothing and keeps its mapping.
  Device().Clear();
  ASSERT_EQ(Graphics_D3D11_FlushBatch(0, 0), 0);
  EXPECT_TRUE(BatchCalls().empty());
}

TEST_F(DrawBatchTest, SkippedAndEndingBatchesAreDroppedWithoutADraw) {
  ASSERT_EQ(Graphics_D3D11_FlushBatch(0, 0), 0);
  Append(6);
  // The flag is read at flush time: the vertices were appended while it was 0 and are dropped all
  // the same. The flush still reports success and leaves the batch empty.
  g_D3D11DrawBatch.skip = 1;
  ASSERT_EQ(Graphics_D3D11_FlushBatch(0, 0), 0);
  EXPECT_EQ(Draws(), 0);
  EXPECT_EQ(g_D3D11DrawBatch.vertexCount, 0);
  g_D3D11DrawBatch.skip = 0;
}

// The colour is packed as 0xAARRGGBB, while the tint is stored with blue first. Blend mode 0
// ignores the parameter and gives alpha 0xFF; modes 1 and 2 take it as it is, so 100 becomes 0x64
// and 0 becomes 0x00.
TEST_F(DrawBatchTest, TheDrawColourIsTheTintWithTheBlendParameterAsAlpha) {
  struct Row {
    int blendMode;
    int blendParam;
    unsigned int expected;
  };
  const Row rows[] = {{0, 100, 0xFF0A141Eu}, {1, 100, 0x640A141Eu}, {2, 0, 0x000A141Eu}};
  GraphicsState& g = g_GraphicsState;
  const GraphicsState saved = g;
  g.tint[0] = 0x1E;  // blue
  g.tint[1] = 0x14;
  g.tint[2] = 0x0A;  // red
  for (const Row& row : rows) {
    g.blendMode = row.blendMode;
    g.blendParam = row.blendParam;
    ASSERT_EQ(Graphics_D3D11_UpdateDrawColor(), 0);
    EXPECT_EQ(g_D3D11DrawBatch.drawColour, row.expected) << row.blendMode;
  }
  // The front end's state is restored first, so the update between the two appends below can bring
  // in a colour other than the last row's.
  g = saved;
  // A colour change needs no flush: the colour is in every vertex.
  ASSERT_EQ(Graphics_D3D11_FlushBatch(0, 0), 0);
  Append(6);
  ASSERT_EQ(Graphics_D3D11_UpdateDrawColor(), 0);
  Append(6);
  ASSERT_EQ(Graphics_D3D11_FlushBatch(0, 0), 0);
  // The two counts together say that there was one draw in all and that it held both sets of six
  // vertices.
  EXPECT_EQ(Device().Count("Draw"), 1);
  EXPECT_EQ(Device().Count("Draw 12"), 1);
}

// Each setter of the 2D settings with its current value and with a new one.
struct SetterCase {
  const char* name;
  // Called three times for a case: to set up the value, to show that repeating it draws nothing,
  // and once more under the force flag.
  std::function<void()> same;
  // Has to give a value other than the current one each time, so these functions work it out from
  // the live settings.
  std::function<void()> changed;
  // Forced re-sends of these store without drawing.
  bool forcedWithoutFlush;
};

TEST_F(DrawBatchTest, EverySetterDrawsThePendingVerticesOnAChangeAndOnlyThen) {
  d3d11::ID3D11Texture2D* texture = Texture();
  d3d11::ID3D11Texture2D* other = Texture();
  // A reference and not a copy: the functions below read the settings as they stand at each call,
  // so "same" stays the same value even after "changed" has run.
  const D3D11Draw2DSettings& s = g_D3D11Draw2DSettings;
  // Blend-texture kind 0 takes one parameter, the ratio; kind 1 takes two, position and range.
  const int ratio[1] = {100};
  const int border[2] = {40, 8};
  const std::vector<SetterCase> cases = {
      {"blend mode",
       [&] { Graphics_D3D11_StateCache_SetBlendMode2D(s.blendMode, s.alphaTest, s.alphaChannel); },
       [&] { Graphics_D3D11_StateCache_SetBlendMode2D(s.blendMode, s.alphaTest, 1 - s.alphaChannel); }, false},
      {"shader variant", [&] { Graphics_D3D11_StateCache_SetShaderVariant2D(s.shaderVariant); },
       [&] { Graphics_D3D11_StateCache_SetShaderVariant2D(1 - s.shaderVariant); }, false},
      {"3D opaque switch", [&] { Graphics_D3D11_StateCache_SetOpaqueSwitch3D(s.opaqueSwitch3D); },
       [&] { Graphics_D3D11_StateCache_SetOpaqueSwitch3D(1 - s.opaqueSwitch3D); }, false},
      {"keep destination alpha", [&] { Graphics_D3D11_StateCache_SetKeepDestAlpha2D(s.keepDestAlpha); },
       [&] { Graphics_D3D11_StateCache_SetKeepDestAlpha2D(1 - s.keepDestAlpha); }, false},
      {"alpha test", [&] { Graphics_D3D11_StateCache_SetAlphaTest2D(s.alphaTestMode, s.alphaTestRef); },
       [&] { Graphics_D3D11_StateCache_SetAlphaTest2D(s.alphaTestMode, s.alphaTestRef + 1); }, false},
      {"pixel-shader switch", [&] { Graphics_D3D11_StateCache_SetPixelShaderSwitch(s.pixelShaderSwitch); },
       [&] { Graphics_D3D11_StateCache_SetPixelShaderSwitch(1 - s.pixelShaderSwitch); }, false},
      {"blend ratio", [&] { Graphics_D3D11_StateCache_SetBlendTextureParam(0, ratio); },
       [&] {
         const int next[1] = {s.kind0Ratio + 1};
         Graphics_D3D11_StateCache_SetBlendTextureParam(0, next);
       },
       true},
      {"border", [&] { Graphics_D3D11_StateCache_SetBlendTextureParam(1, border); },
       [&] {
         const int next[2] = {s.kind1Position, s.kind1Range + 1};
         Graphics_D3D11_StateCache_SetBlendTextureParam(1, next);
       },
       true},
      {"draw texture", [&] { Graphics_D3D11_StateCache_SetDrawTexture(texture, nullptr); },
       [&] { Graphics_D3D11_StateCache_SetDrawTexture(s.drawTexture == texture ? other : texture, nullptr); }, true},
      {"blend texture", [&] { Graphics_D3D11_StateCache_SetBlendTexture(texture, nullptr, 4, 4); },
       [&] {
         Graphics_D3D11_StateCache_SetBlendTexture(s.blendTexture == texture ? other : texture, nullptr, 4, 4);
       },
       true},
  };
  ASSERT_EQ(Graphics_D3D11_FlushBatch(0, 0), 0);
  for (const SetterCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.same();  // brings the record to the case's value
    // The call before may have been a real change, so whatever it left is flushed and the record
    // cleared before counting begins.
    Graphics_D3D11_FlushBatch(0, 0);
    Device().Clear();
    Append(3);
    c.same();
    EXPECT_EQ(Draws(), 0);
    c.changed();
    // The three vertices were appended under the old value and must be drawn with it, so the
    // setter flushes before it stores the new one.
    EXPECT_EQ(Device().Count("Draw 3"), 1);
    EXPECT_EQ(Draws(), 1);
    // While this flag is 1, Graphics_D3D11_DrawSettingsNeeded asks for the settings to be handed
    // over again at the next draw.
    EXPECT_EQ(g_D3D11DrawSettingChanged, 1);

    Append(3);
    Device().Clear();
    // Under the force flag a setter does not stop at an equal value. The first six cases then draw
    // the pending vertices although nothing differs. The last four use fixed values, so this call
    // even goes back from a changed one (ratio 101 to 100) and still stores it without a draw.
    g_D3D11StateForceSet = 1;
    c.same();
    g_D3D11StateForceSet = 0;
    EXPECT_EQ(Draws(), c.forcedWithoutFlush ? 0 : 1);
    // Empties the batch for the next case, which matters for the four cases that have just kept
    // their vertices pending.
    Graphics_D3D11_FlushBatch(0, 0);
  }
  // A view alone is no change; an unknown blend-texture kind is stored as it is.
  Graphics_D3D11_FlushBatch(0, 0);
  Device().Clear();
  Append(3);
  // No object stands behind this address: the setter may store it but must not call through it.
  Graphics_D3D11_StateCache_SetDrawTexture(s.drawTexture, reinterpret_cast<d3d11::ID3D11ShaderResourceView*>(8));
  // Kind 5 is neither the ratio nor the border, so the null parameters must not be read.
  Graphics_D3D11_StateCache_SetBlendTextureParam(5, nullptr);
  EXPECT_EQ(Draws(), 0);
  EXPECT_EQ(s.blendTextureKind, 5);
}

TEST_F(DrawBatchTest, TheDrawStateIsHandedOverInItsThirteenSteps) {
  // Recording is on just around the hand-over, and the trace is cleared first, so calls made
  // during start-up do not mix with the steps.
  CallTrace_SetRecording(true);
  CallTrace_Clear();
  const int flags = draw_flags::kGraph | draw_flags::kTransparent | draw_flags::kAlphaChannel;
  Graphics_D3D11_ApplyDrawSettings(flags);
  std::vector<std::string> steps;
  // The trace holds other calls too. The prefix "draw settings: " is 15 characters long, and
  // cutting it off leaves the name of the step.
  for (const std::string& call : CallTrace_Get())
    if (call.rfind("draw settings: ", 0) == 0) steps.push_back(call.substr(15));
  CallTrace_SetRecording(false);
  // Compares names and order in one go, so a step that is added, lost or moved shows up here.
  EXPECT_EQ(steps, (std::vector<std::string>{"lighting", "material", "vertex colours", "specular", "depth",
                                             "fill mode", "fog", "2D blend and shader", "filter", "culling",
                                             "texture transform", "addressing", "flags"}));
  EXPECT_EQ(g_D3D11Draw2DSettings.lastDrawFlags, flags);
  EXPECT_EQ(g_D3D11DrawSettingChanged, 1);  // the shader setup ran
  EXPECT_EQ(Graphics_D3D11_DrawSettingsNeeded(flags), 1);
  Graphics_D3D11_ApplyDrawSettings(flags);
  // Unchanged state and flags: the next draw of the same kind skips it all.
  g_D3D11DrawSettingChanged = 0;
  EXPECT_EQ(Graphics_D3D11_DrawSettingsNeeded(flags), 0);
  // One more flag bit is enough to ask for a new hand-over, even with the state unchanged.
  EXPECT_EQ(Graphics_D3D11_DrawSettingsNeeded(flags | draw_flags::kIntegerCoordinates), 1);
}

TEST_F(DrawBatchTest, TheHandOverPutsEachStepsValueIntoTheCache) {
  GraphicsState& g = g_GraphicsState;
  const GraphicsState saved = g;
  // In the order enable, write, comparison, bias, as the expected values below show. The two sets
  // differ in each field, so the cache tells which one a draw has used.
  g.depth3D = DepthSwitches{1, 1, 2, 5};
  g.screenDepth = DepthSwitches{0, 0, 4, 0};
  g.fillMode = 2;
  g.fog.on = 1;
  g.drawMode = 1;
  g.textureAddressModes[5][0] = 1;
  g.textureAddressModes[5][1] = 2;
  const D3D11StateCache& cache = g_D3D11StateCache;
  struct Row {
    int flags;
    int depthEnable, depthWrite, depthFunc, depthBias;
    int fog;
    int addressU5, addressV5;
  };
  // The second row depends on the first. A draw without kDepth3D takes over enable and write from
  // screenDepth, but comparison and bias stay at 2 and 5 and do not become 4 and 0. Slot 5
  // likewise keeps its addressing without kStageAddressModes. Fog needs both the front end's
  // switch, on in both rows, and the draw's kFog flag.
  const Row rows[] = {
      {draw_flags::kDepth3D | draw_flags::kFog | draw_flags::kStageAddressModes, 1, 1, 2, 5, 1, 1, 2},
      {draw_flags::kShape, 0, 0, 2, 5, 0, 1, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.flags);
    Graphics_D3D11_ApplyDrawSettings(row.flags);
    EXPECT_EQ(cache.depthStencilDesc.DepthEnable, row.depthEnable);
    EXPECT_EQ(cache.depthStencilDesc.DepthWriteMask, row.depthWrite);
    EXPECT_EQ(cache.depthStencilDesc.DepthFunc, row.depthFunc);
    EXPECT_EQ(cache.rasterizerDesc.DepthBias, row.depthBias);
    EXPECT_EQ(cache.rasterizerDesc.FillMode, 2);
    EXPECT_EQ(cache.fogOn, row.fog);
    EXPECT_EQ(cache.drawFilterKind, 1);
    EXPECT_EQ(cache.rasterizerDesc.CullMode, d3d11::D3D11_CULL_NONE);
    EXPECT_EQ(static_cast<int>(cache.samplerDesc[5].AddressU), row.addressU5);
    EXPECT_EQ(static_cast<int>(cache.samplerDesc[5].AddressV), row.addressV5);
  }
  // Without stage modes slots 0 to 3 clamp.
  Graphics_D3D11_ApplyDrawSettings(draw_flags::kShape);
  // The value 3 is D3D11_TEXTURE_ADDRESS_CLAMP.
  for (int slot = 0; slot < 4; ++slot) {
    EXPECT_EQ(static_cast<int>(cache.samplerDesc[slot].AddressU), 3) << slot;
    EXPECT_EQ(static_cast<int>(cache.samplerDesc[slot].AddressV), 3) << slot;
  }
  g = saved;
}

// The front end's two flags forbidding the vertex colours as material
// source reach the cache and the 3D shaders' base constants (1.0 = the
// vertex colour is used), each on its own.
TEST_F(DrawBatchTest, TheHandOverUsesTheVertexColoursUnlessTheFrontEndForbidsThem) {
  GraphicsState& g = g_GraphicsState;
  const D3D11StateCache& cache = g_D3D11StateCache;
  struct Row {
    int diffuseNotMaterial, specularNotMaterial;
    int useDiffuse, useSpecular;
  };
  // The rows go through the four combinations, so a mix-up of the two flags would show in the
  // first two.
  const Row rows[] = {{1, 0, 0, 1}, {0, 1, 1, 0}, {1, 1, 0, 0}, {0, 0, 1, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "diffuse forbidden " << row.diffuseNotMaterial << ", specular forbidden "
                                    << row.specularNotMaterial);
    g.vertexDiffuseNotMaterial = row.diffuseNotMaterial;
    g.vertexSpecularNotMaterial = row.specularNotMaterial;
    Graphics_D3D11_ApplyDrawSettings(draw_flags::kDepth3D | draw_flags::kLighting);
    EXPECT_EQ(cache.useVertexDiffuse, row.useDiffuse);
    EXPECT_EQ(cache.useVertexSpecular, row.useSpecular);
    // The offsets are in bytes: 240 is 15 x 16, so the two values are the first two floats of the
    // buffer's sixteenth group of four.
    EXPECT_EQ(Graphics_D3D11_ConstBuffer_ReadFloat(g_D3D11CBBase, 240), static_cast<float>(row.useDiffuse));
    EXPECT_EQ(Graphics_D3D11_ConstBuffer_ReadFloat(g_D3D11CBBase, 244), static_cast<float>(row.useSpecular));
  }
}

// A lit draw hands the front end's lights to the device when the front end
// marks them changed (which switches lighting on too), else only the
// switch; an unlit draw, or one while the front end has lighting off,
// switches lighting off and leaves the lights marked.
TEST_F(DrawBatchTest, TheHandOverSendsTheLightsTheFrontEndChanged) {
  GraphicsState& g = g_GraphicsState;
  const GraphicsState saved = g;
  const D3D11StateCache& cache = g_D3D11StateCache;
  struct Row {
    const char* name;
    int flags, lightingOff, lightsChanged;
    int lightingOn, lightSent, lightsChangedAfter;
  };
  const Row rows[] = {
      {"lit, lights changed", draw_flags::kLighting, 0, 1, 1, 1, 0},
      {"lit, lights as sent", draw_flags::kLighting, 0, 0, 1, 0, 0},
      {"unlit draw", draw_flags::kShape, 0, 1, 0, 0, 1},
      {"lighting switched off", draw_flags::kLighting, 1, 1, 0, 0, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row gets a new light table with one directional light, so no row sees the light of the
    // row before.
    Graphics_Light_FreeTable();
    ASSERT_GE(Graphics_Light_CreateDefault(0.0f, 0.0f, 1.0f), 0);
    Graphics_D3D11_EnableLight(0, 0);
    // Lighting starts as the opposite of what the row expects, and light 0 starts disabled; a
    // hand-over that did nothing would therefore fail.
    Graphics_D3D11_SetLighting(row.lightingOn == 0 ? 1 : 0);
    g.lightingOff = row.lightingOff;
    // Set after the light was created, so that the row alone decides whether the lights count as
    // changed.
    g.lightsChanged = row.lightsChanged;
    Graphics_D3D11_ApplyDrawSettings(row.flags);
    EXPECT_EQ(cache.lightingOn, row.lightingOn);
    EXPECT_EQ(cache.lightEnabled[0], row.lightSent);
    // The light's values are compared just where it was sent; its direction (0, 0, 1) is the one
    // given to Graphics_Light_CreateDefault.
    if (row.lightSent != 0) {
      EXPECT_EQ(cache.lights[0].kind, kLightKindDirectional);
      EXPECT_EQ(cache.lights[0].direction[2], 1.0f);
    }
    EXPECT_EQ(g.lightsChanged, row.lightsChangedAfter);
  }
  Graphics_Light_FreeTable();
  g = saved;
}

// The front end's texture transform reaches the device once after each
// change, and not again while nothing changed.
TEST_F(DrawBatchTest, TheHandOverSendsTheFrontEndsTextureTransformOnceAfterAChange) {
  const D3D11StateCache& cache = g_D3D11StateCache;
  // The shared check gets three things from this back end: how to hand the state over, how to
  // compare the cache with an expected transform, and where the flag lies that asks for a new
  // hand-over.
  CheckTextureTransformHandOver(
      {[] { Graphics_D3D11_ApplyDrawSettings(draw_flags::kShape); },
       [&cache](int on, const Matrix4& matrix) {
         // With the transform off the matrix has no effect, so it is not compared.
         if (cache.textureTransformOn != on) return false;
         return on == 0 || std::equal(std::begin(matrix.m), std::end(matrix.m), std::begin(cache.textureTransform.m));
       },
       &g_D3D11DrawSettingChanged});
}

// Runs the setup for ten combinations and checks what it leaves in the cache, the pixel constants
// and the batch. The texture mode follows from the textures: 0 for none, 1 for a draw texture, 2
// with a blend texture as well.
TEST_F(DrawBatchTest, TheShaderSetupChoosesBlendAlphaTestFactorAndShader) {
  d3d11::ID3D11Texture2D* drawTexture = Texture();
  d3d11::ID3D11Texture2D* blendTexture = Texture();
  struct Row {
    const char* name;
    int blendMode, alphaTest, alphaChannel;
    // Draw texture, blend texture (kind, P, R); -1: none.
    bool textured;
    int blendKind, p, r;
    // Expected: blend state, alpha test (mode, ref; -1 is off), factor
    // colour (-9: left as it was), batch texture mode and skip flag.
    int blend;
    int alphaMode, alphaRef;
    float factor[4];
    int textureMode, skip;
    // Shader group (-1: untextured) and the blend mode whose shader kind it has.
    int group, kindOf;
  };
  // In the hard border rows the position becomes the alpha reference, raised to at least 1
  // (position 0 gives 1). At position 255 the batch is skipped altogether. In the soft rows t runs
  // up to 256 x (third factor + 1): 768 for factor 2 and 1280 for factor 4.
  const Row rows[] = {
      {"untextured", 0, 0, 0, false, -1, 0, 0, 0, 5, -1, {-9, -9, -9, -9}, 0, 0, -1, 0},
      // Modes 1 and 16 blend and test alpha by themselves (reference 0).
      {"alpha channel", 0, 0, 1, true, -1, 0, 0, 1, 5, 0, {-9, -9, -9, -9}, 1, 0, 0, 1},
      {"transparent colour", 0, 1, 0, true, -1, 0, 0, 0, 5, 16, {-9, -9, -9, -9}, 1, 0, 0, 0},
      {"subtract", 3, 0, 0, true, -1, 0, 0, 16, 5, 0, {-9, -9, -9, -9}, 1, 0, 0, 16},
      {"cross-fade", 0, 1, 0, true, 0, 100, 0, 1, 5, 0, {1, 1, 1, 100 / 255.0f}, 2, 0, 1, 1},
      {"border reached", 0, 0, 0, true, 1, 255, 1, 0, 7, 255, {0, 0, 1, 0}, 2, 1, 2, 1},
      {"hard border", 0, 0, 0, true, 1, 40, 1, 0, 7, 40, {0, 0, 1, 0}, 2, 0, 2, 1},
      {"hard border at 0", 0, 0, 1, true, 1, 0, 1, 0, 7, 1, {0, 0, 1, 0}, 2, 0, 2, 1},
      // t = 128 x 768 / 255 = 385; a = -(255 - 383 x 255 / 512) = -(255 - 190).
      {"soft border", 0, 0, 0, true, 1, 128, 100, 1, 5, -1, {0, 0, 2, -65 / 255.0f}, 2, 0, 2, 1},
      // t = 20 x 1280 / 255 = 100; a = (256 - 100) x 64 / 256 = 39.
      {"narrow soft border", 0, 0, 0, true, 1, 20, 10, 1, 5, -1, {0, 0, 4, 39 / 255.0f}, 2, 0, 2, 1},
  };
  D3D11Draw2DSettings& s = g_D3D11Draw2DSettings;
  const D3D11StateCache& cache = g_D3D11StateCache;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The caller's own alpha test is switched off, so the mode and reference found afterwards come
    // from the blend mode or the border.
    Graphics_D3D11_StateCache_SetAlphaTest2D(-1, 0);
    Graphics_D3D11_StateCache_SetBlendMode2D(row.blendMode, row.alphaTest, row.alphaChannel);
    Graphics_D3D11_StateCache_SetDrawTexture(row.textured ? drawTexture : nullptr, nullptr);
    Graphics_D3D11_StateCache_SetBlendTexture(row.blendKind >= 0 ? blendTexture : nullptr, nullptr, 4, 4);
    const int params[2] = {row.p, row.r};
    if (row.blendKind >= 0) Graphics_D3D11_StateCache_SetBlendTextureParam(row.blendKind, params);
    // No row expects -9 from a calculation, so finding it afterwards proves that the setup left
    // the factor colour alone.
    const float marker[4] = {-9, -9, -9, -9};
    Graphics_D3D11_StateCache_SetFactorColor(marker);
    ASSERT_EQ(Graphics_D3D11_Shader_Normal2DDraw_Setup(), 0);
    EXPECT_EQ(cache.blendMode, row.blend);
    EXPECT_EQ(cache.alphaTestMode, row.alphaMode);
    EXPECT_EQ(cache.alphaTestRef, row.alphaRef);
    for (int c = 0; c < 4; ++c)
      EXPECT_FLOAT_EQ(Graphics_D3D11_ConstBuffer_ReadFloat(g_D3D11CBPixelBase, 4 * c), row.factor[c]) << c;
    EXPECT_EQ(g_D3D11DrawBatch.textureMode, row.textureMode);
    EXPECT_EQ(g_D3D11DrawBatch.skip, row.skip);
    const int kind = g_D3D11BlendModeTable[row.kindOf].pixelShaderKind;
    const int alphaKind = row.alphaMode != 5 ? 1 : 0;
    const int opaque = row.alphaTest == 0 && row.alphaChannel == 0 ? 1 : 0;  // depth test off
    // The textured table has 56 entries a group, 8 for each of 7 kinds, with the opaque choice and
    // the alpha test inside the eight. For "hard border" this is 2 x 56 + kind x 8 + 2 + 1. A kind
    // of 7 or more would run into the next group.
    d3d11::ID3D11PixelShader* expected =
        row.group < 0 ? g_D3D11PixelShaderNoTex2D[kind * 2 + alphaKind]
                      : g_D3D11PixelShaderTex2D[row.group * 56 + kind * 8 + opaque * 2 + alphaKind];
    EXPECT_EQ(cache.pixelShader, expected);
    EXPECT_EQ(cache.pixelShaderStandard, 1);
    // The setup clears both marks once it has chosen; left set, they would still report a choice
    // that has already been made.
    EXPECT_EQ(s.shaderChoiceDirty, 0);
    EXPECT_EQ(s.textureChanged, 0);
  }
  g_D3D11DrawBatch.skip = 0;
}

TEST_F(DrawBatchTest, StartUpMakesTheBatchShadersBuffersAndLayoutsAndTheEndFreesThem) {
  ASSERT_NE(g_D3D11DrawVertexBuffer, nullptr);
  for (int layout = 0; layout < kD3D11StandardInputLayouts; ++layout) {
    EXPECT_NE(g_D3D11InputLayoutBase[layout], nullptr) << layout;
    EXPECT_NE(g_D3D11VertexShaderSimple[layout], nullptr) << layout;
  }
  EXPECT_NE(g_D3D11PixelShaderNoTex2D[0], nullptr);
  // The last entry is checked because it shows that the table was filled to its end.
  EXPECT_NE(g_D3D11PixelShaderTex2D[kD3D11PixelShaderTex2DCount - 1], nullptr);
  EXPECT_NE(g_D3D11CBPixelBase->buffer, nullptr);
  // The start-up log is the witness for the order of creation: first the vertex buffer of the
  // standard draws, then the shaders' constant buffers, then the input layouts.
  const std::u16string log = Log_GetMemoryText();
  const std::size_t batch = log.find(u"標準描画用の頂点バッファの作成.... 成功\n");
  const std::size_t buffers = log.find(u"各種シェーダー用定数バッファの作成.... ");
  const std::size_t layouts = log.find(u"各種 ID3D11InputLayout の作成.... ");
  // A line that is not found gives npos, the largest size_t, and would satisfy the last "less
  // than" below; hence the three checks come first.
  ASSERT_NE(batch, std::u16string::npos);
  ASSERT_NE(buffers, std::u16string::npos);
  ASSERT_NE(layouts, std::u16string::npos);
  EXPECT_LT(batch, buffers);
  EXPECT_LT(buffers, layouts);
  // Ends the back end inside the test so the freed globals can be looked at; TearDown will call it
  // once more.
  EndHardware();
  EXPECT_EQ(g_D3D11DrawVertexBuffer, nullptr);
  EXPECT_EQ(g_D3D11InputLayoutBase[0], nullptr);
  EXPECT_EQ(g_D3D11PixelShaderNoTex2D[0], nullptr);
  EXPECT_EQ(Graphics_D3D11_ShaderCode_BaseExpanded(), 0);
}

TEST_F(DrawBatchTest, TheReSendAfterAPresentChoosesThe2DStateAgain) {
  // Drawing mode 3 becomes blend mode 16 in the cache, as in the "subtract" row of the setup test.
  ASSERT_EQ(Graphics_D3D11_StateCache_SetBlendMode2D(3, 0, 0), 0);
  ASSERT_EQ(Graphics_D3D11_Shader_Normal2DDraw_Setup(), 0);
  ASSERT_EQ(g_D3D11StateCache.blendMode, 16);
  // Something else (a filter, a model) left its own blend and shader.
  ASSERT_EQ(Graphics_D3D11_StateCache_SetBlendMode(2, 0), 0);
  ASSERT_EQ(Graphics_D3D11_StateCache_SetPixelShader(nullptr, 0), 0);
  // The re-send takes the mode from the front end's state, which the direct call to the 2D setter
  // above has not touched.
  g_GraphicsState.blendMode = 3;
  ASSERT_EQ(Graphics_Hardware_ReapplyDeviceState(), 0);
  EXPECT_EQ(g_D3D11StateCache.blendMode, 16);
  EXPECT_NE(g_D3D11StateCache.pixelShader, nullptr);
  EXPECT_EQ(g_D3D11StateCache.pixelShaderStandard, 1);
  // The re-send must not leave the force flag on, or later setters would treat equal values as
  // changes.
  EXPECT_EQ(g_D3D11StateForceSet, 0);
  // With the remembered flags at 0, a draw that carries any flag differs from them and hands its
  // whole state over again.
  EXPECT_EQ(g_D3D11Draw2DSettings.lastDrawFlags, 0);
}

// The graph draws' vertices as they stand in the batch.
class GraphBatchTest : public DrawBatchTest {
 protected:
  void SetUp() override {
    DrawBatchTest::SetUp();
    // A failed ASSERT in the base SetUp leaves just that function, so without this check the lines
    // below would go on working on a back end that did not start.
    if (IsSkipped() || HasFatalFailure()) return;
    GraphicsState& g = g_GraphicsState;
    // The draw area is kept twice, as integers and as floats, and both have to agree.
    g.drawArea = win32::RECT{0, 0, 640, 480};
    g.drawAreaF[0] = 0, g.drawAreaF[1] = 0, g.drawAreaF[2] = 640, g.drawAreaF[3] = 480;
    g.tint[0] = g.tint[1] = g.tint[2] = 255;
    g.blendGraph = -1;
    // The tint reaches the batch through this call alone; setting the fields does not change the
    // vertex colour.
    Graphics_D3D11_UpdateDrawColor();
  }
  // Reads the mapped buffer as one-texture vertices, which holds while the batch is in that mode.
  // Use it before a flush that draws, since that maps new memory.
  static const Vertex2D* Vertices() { return reinterpret_cast<const Vertex2D*>(g_D3D11DrawBatch.start); }
};

TEST_F(GraphBatchTest, AGraphAtAWholePositionMapsTexelCentresOntoPixelCentres) {
  HandMadeGraph graph;
  graph.Make(32, 32, 64, 32);
  // The graph fills the left half of a 64 x 32 texture, so u ends at 0.5 and v at 1. Direct3D 11
  // has its pixel centres at .5, so whole corner positions need no shift: 32 pixels from x = 10 to
  // 42 take 32 texels.
  ASSERT_EQ(Graphics_D3D11_DrawGraphAt(10, 20, 10, 20, graph.get(), nullptr, 0, 1), 0);
  ASSERT_EQ(g_D3D11DrawBatch.vertexCount, 6);
  struct Corner {
    float x, y, u, v;
  };
  // Top-left, top-right, bottom-left, bottom-right, bottom-left, top-right.
  const Corner expected[6] = {{10, 20, 0, 0}, {42, 20, 0.5f, 0}, {10, 52, 0, 1},
                              {42, 52, 0.5f, 1}, {10, 52, 0, 1}, {42, 20, 0.5f, 0}};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const Vertex2D& v = Vertices()[i];
    EXPECT_EQ(v.x, expected[i].x);
    EXPECT_EQ(v.y, expected[i].y);
    EXPECT_EQ(v.u, expected[i].u);
    EXPECT_EQ(v.v, expected[i].v);
    EXPECT_EQ(v.rhw, 1.0f);
    EXPECT_EQ(v.z, g_GraphicsState.depth2D);
    EXPECT_EQ(v.colour, 0xFFFFFFFFu);
  }
  EXPECT_EQ(g_D3D11DrawBatch.textureMode, kD3D11BatchOneTexture);
  EXPECT_EQ(g_D3D11DrawBatch.topology, kTriangles);
}

TEST_F(GraphBatchTest, ATintChangeBetweenTwoGraphsStaysInOneDraw) {
  HandMadeGraph graph;
  graph.Make(32, 32, 32, 32);
  ASSERT_EQ(Graphics_D3D11_DrawGraphAt(10, 20, 10, 20, graph.get(), nullptr, 0, 1), 0);
  g_GraphicsState.tint[2] = 0x80;  // red
  ASSERT_EQ(Graphics_D3D11_UpdateDrawColor(), 0);
  // Cleared before the second graph, so the list shows that neither it nor the tint change made
  // the batch go out before the flush.
  Device().Clear();
  ASSERT_EQ(Graphics_D3D11_DrawGraphAt(50, 20, 50, 20, graph.get(), nullptr, 0, 1), 0);
  ASSERT_EQ(g_D3D11DrawBatch.vertexCount, 12);
  EXPECT_EQ(Vertices()[0].colour, 0xFFFFFFFFu);
  // The first vertex of the second graph; the first six keep the colour they were written with.
  EXPECT_EQ(Vertices()[6].colour, 0xFF80FFFFu);
  ASSERT_EQ(Graphics_D3D11_FlushBatch(0, 0), 0);
  EXPECT_EQ(BatchCalls(), (std::vector<std::string>{"Unmap", "Draw 12", "Map 4"}));
}

TEST_F(GraphBatchTest, AGraphTouchingTheAreaAddsNothingAndOneReachingInIsClamped) {
  GraphicsState& g = g_GraphicsState;
  g.drawArea.left = 20;
  g.drawAreaF[0] = 20;
  HandMadeGraph graph;
  graph.Make(32, 32, 64, 32);
  // The right edge is at -12 + 32 = 20, exactly on the area's left edge, so no pixel is covered.
  // That counts as success with nothing appended.
  ASSERT_EQ(Graphics_D3D11_DrawGraphAt(-12, 40, -12, 40, graph.get(), nullptr, 0, 1), 0);
  EXPECT_EQ(g_D3D11DrawBatch.vertexCount, 0);
  // One pixel further right, the edge is at 21 and a single column remains, from 20 to 21, with u
  // from 31/64 to 32/64.
  ASSERT_EQ(Graphics_D3D11_DrawGraphAt(-11, 40, -11, 40, graph.get(), nullptr, 0, 1), 0);
  ASSERT_EQ(g_D3D11DrawBatch.vertexCount, 6);
  const Vertex2D* v = Vertices();
  // The left corners sit on the area's edge with u moved by 31 texels.
  EXPECT_EQ(v[0].x, 20.0f);
  EXPECT_FLOAT_EQ(v[0].u, 31.0f / 64.0f);
  EXPECT_EQ(v[2].x, 20.0f);
  EXPECT_EQ(v[1].x, 21.0f);
  EXPECT_FLOAT_EQ(v[1].u, 0.5f);
}

TEST_F(GraphBatchTest, EachTileOfAGraphIsOneQuadAndATextureChangeOneDraw) {
  HandMadeGraph graph;
  // 48 pixels on textures 32 wide need two tiles, of 32 and 16 pixels.
  graph.Make(48, 16, 32, 16, 2, 32);
  ASSERT_EQ(Graphics_D3D11_DrawGraphAt(0, 0, 0, 0, graph.get(), nullptr, 0, 1), 0);
  ASSERT_EQ(Graphics_D3D11_FlushBatch(0, 0), 0);
  // Setting the second tile's texture sends out the first quad, and the flush sends the second.
  EXPECT_EQ(Device().Count("Draw 6"), 2);
  EXPECT_EQ(Draws(), 2);
  EXPECT_EQ(g_D3D11Draw2DSettings.drawTexture, graph.Texture(1));
}

TEST_F(GraphBatchTest, StretchedDrawsRefuseEmptyRectanglesAndRotationsAZeroScale) {
  HandMadeGraph graph;
  graph.Make(50, 25, 64, 32);
  // Left and right are both 10, so the rectangle has no width; the rotation below it has a scale
  // of 0.0.
  EXPECT_EQ(Graphics_D3D11_DrawGraphStretched(10, 0, 10, 50, 10, 0, 10, 50, graph.get(), nullptr, 0, 1), -1);
  EXPECT_EQ(Graphics_D3D11_DrawGraphRotated(10, 10, 10, 10, 0.0, 1.0, graph.get(), nullptr, 0, 0, 0, 0), -1);
  // From (100, 0) to (0, 50): mirrored and twice the size.
  ASSERT_EQ(Graphics_D3D11_DrawGraphStretched(100, 0, 0, 50, 100, 0, 0, 50, graph.get(), nullptr, 0, 1), 0);
  const Vertex2D* v = Vertices();
  // The corners keep the order they were given in, and u still starts at 0 in the first one. The
  // mirroring comes from the positions alone, with no exchange of texture coordinates.
  EXPECT_EQ(v[0].x, 100.0f);
  EXPECT_EQ(v[1].x, 0.0f);
  EXPECT_EQ(v[2].y, 50.0f);
  EXPECT_EQ(v[0].u, 0.0f);
}

TEST_F(GraphBatchTest, NearestPointRotationSnapsWholeCornersByHalfAPixel) {
  // 31 x 16 turned a quarter at (x + 0.3, y + 0.3): position (x + 0.5,
  // y + 0.5), centre (15.5, 8); the top-left corner lands on (x + 8.5,
  // y - 15), whole in y and level with the bottom-left one, so every y
  // moves up by half a pixel while the x (ending in .5) stay.
  HandMadeGraph graph;
  graph.Make(31, 16, 32, 16);
  g_GraphicsState.drawMode = 0;
  ASSERT_EQ(Graphics_D3D11_DrawGraphRotated(40, 30, 40.3f, 30.3f, 1.0, 1.5707963267948966, graph.get(), nullptr, 0,
                                            0, 0, 0),
            0);
  // With x = 40 and y = 30 the top-left corner is (48.5, 15) before the snap and (48.5, 14.5)
  // after it; the top-right one goes from y 46 to 45.5. The small tolerance allows for a sine and
  // cosine that are not exact.
  const Vertex2D* v = Vertices();
  EXPECT_NEAR(v[0].x, 48.5f, 1e-4);
  EXPECT_NEAR(v[0].y, 14.5f, 1e-4);
  EXPECT_NEAR(v[2].y, 14.5f, 1e-4);  // bottom-left
  EXPECT_NEAR(v[1].y, 45.5f, 1e-4);  // top-right: (x + 8.5, y + 16) less a half
}

TEST_F(GraphBatchTest, AFourCornerDrawOfATrapeziumIsAGridAndOfARectangleOneInsetQuad) {
  HandMadeGraph graph;
  graph.Make(32, 32, 32, 32);
  ASSERT_EQ(Graphics_D3D11_DrawGraphQuad(10, 10, 42, 10, 10, 42, 42, 42, graph.get(), nullptr, 0, 0), 0);
  ASSERT_EQ(g_D3D11DrawBatch.vertexCount, 6);
  // A rectangle goes through the batch as one quad whose texture coordinates are drawn in by a
  // sixteenth of a texel at each edge.
  EXPECT_FLOAT_EQ(Vertices()[0].u, 0.0625f / 32);
  EXPECT_FLOAT_EQ(Vertices()[3].v, 1 - 0.0625f / 32);
  Graphics_D3D11_FlushBatch(0, 0);
  Device().Clear();
  // The lower side is 52 wide and the upper one 32. Two plain triangles would bend the texture
  // along their shared diagonal; many small cells keep that error small.
  ASSERT_EQ(Graphics_D3D11_DrawGraphQuad(10, 10, 42, 10, 0, 42, 52, 42, graph.get(), nullptr, 0, 0), 0);
  // The grid bypasses the batch: one indexed strip of its 8 x 8 vertices.
  EXPECT_EQ(g_D3D11DrawBatch.vertexCount, 0);
  // Two buffers are filled and unmapped before the indexed draw. The list starts with a Map and
  // not an Unmap, so the batch's own buffer stays mapped. The 124 indices are 7 row pairs x 16 and
  // 6 joins x 2.
  EXPECT_EQ(BatchCalls(), (std::vector<std::string>{"Map 4", "Unmap", "Map 4", "Unmap", "DrawIndexed 124"}));
}

// Triangle strips of neighbouring row pairs joined by repeated indices, at
// most 1000 indices a draw: counts worked out by hand from the packing
// (each pair 2 x columns indices, a join before every pair but the first of
// a draw, the last index repeated after every pair but the last).
TEST_F(DrawBatchTest, TheGridDrawPacksRowPairsIntoIndexedStripsOfAtMostAThousandIndices) {
  struct GridCase {
    int columns, rows;
    std::vector<std::string> draws;
  };
  const GridCase cases[] = {
      {2, 2, {"DrawIndexed 4"}},
      {8, 8, {"DrawIndexed 124"}},
      // Pairs of 200: 201, 403, 605, 807; the fifth would pass 798, so a draw.
      {100, 10, {"DrawIndexed 807", "DrawIndexed 807", "DrawIndexed 200"}},
  };
  // For 100 columns a further pair adds up to 1 + 200 + 1 = 202 indices, so it is taken while at
  // most 1000 - 202 = 798 are there. At 605 the fourth still goes in, giving 807. Ten rows make
  // nine pairs, split 4, 4 and 1, and the last pair has no repeated index after it.
  for (const GridCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
    // Zeroed vertices will do, as the number of indices depends on the grid's size alone.
    const std::vector<Vertex2D> vertices(static_cast<std::size_t>(c.columns * c.rows), Vertex2D{});
    Device().Clear();
    ASSERT_EQ(Graphics_D3D11_DrawGridDirect(c.columns, c.rows, vertices.data()), 0);
    std::vector<std::string> draws;
    for (const std::string& call : BatchCalls())
      if (call.rfind("Draw", 0) == 0) draws.push_back(call);
    EXPECT_EQ(draws, c.draws);
  }
  // A strip needs at least two columns and two rows. The size is refused before the vertices are
  // read, which is why null can be passed here.
  EXPECT_EQ(Graphics_D3D11_DrawGridDirect(1, 8, nullptr), -1);
  EXPECT_EQ(Graphics_D3D11_DrawGridDirect(8, 1, nullptr), -1);
}

}  // namespace
}  // namespace graphics_test
