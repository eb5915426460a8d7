// Shader handles on the Direct3D 9 back end (the OpenGL device): the code a
// made shader keeps, and what a refused creation logs and leaves.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "library/core/handles/RzHandle.h"
#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"
#include "library/graphics/RzGraphicsHandleTypes.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ShaderHandles.h"
#include "tests/library/graphics/d3d9/d3d9_start_fixture.h"
#include "tests/library/graphics/log_lines.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

constexpr char kPixelCode[] = "#version 330 core\nout vec4 SV_Target0;\nvoid main() { SV_Target0 = vec4(1.0); }\n";
constexpr char kBrokenCode[] = "#version 330 core\nthis is no shader\n";

class D3D9ShaderHandlesTest : public D3D9StartedTest {
 protected:
  D3D9ShaderHandlesTest() : D3D9StartedTest(64, 48) {}

  static ShaderHandleEntry* NewEntry() {
    return reinterpret_cast<ShaderHandleEntry*>(Handle_Lookup(Handle_Create(kHandleType_Shader, 0, -1)));
  }
  static int Create(ShaderHandleEntry* shader, int kind, const char* code, int size, int freeCode = 0) {
    const ShaderCreation creation{kind, shader, code, size, 0, freeCode};
    return Graphics_D3D9_CreateShader(&creation);
  }
};

TEST_F(D3D9ShaderHandlesTest, AMadeShaderKeepsACopyOfItsCodeAndItsKind) {
  ShaderHandleEntry* shader = NewEntry();
  ASSERT_NE(shader, nullptr);
  // Given code the back end frees: the entry's copy must outlive it.
  auto* given = static_cast<char*>(Memory_Alloc(sizeof kPixelCode, __FILE__, __LINE__));
  std::memcpy(given, kPixelCode, sizeof kPixelCode);
  ASSERT_EQ(Create(shader, kShaderKindPixel, given, sizeof kPixelCode, 1), 0);
  EXPECT_NE(shader->deviceShader, nullptr);
  EXPECT_EQ(shader->kind, kShaderKindPixel);
  ASSERT_EQ(shader->codeSize, static_cast<int>(sizeof kPixelCode));
  EXPECT_EQ(std::memcmp(shader->code, kPixelCode, sizeof kPixelCode), 0);
  EXPECT_EQ(Graphics_D3D9_Shader_SetPixelShaderHandle(shader->header.handle), 0);
  EXPECT_EQ(Graphics_D3D9_Shader_SetVertexShaderHandle(shader->header.handle), -1);
  EXPECT_EQ(Graphics_D3D9_ReleaseShader(shader), 0);
  EXPECT_EQ(shader->deviceShader, nullptr);
}

// Each refusal answers -1, logs its own line and leaves the entry as it was.
TEST_F(D3D9ShaderHandlesTest, ARefusedCreationLogsWhyAndLeavesTheEntry) {
  struct Case {
    const char* name;
    int kind;
    const char* code;
    int size;
    std::string line;
  };
  const Case cases[] = {
      {"a geometry shader", kShaderKindGeometry, kPixelCode, sizeof kPixelCode,
       "対応していないタイプのシェーダーを作成しようとしました\n"},
      {"pixel code the device refuses", kShaderKindPixel, kBrokenCode, sizeof kBrokenCode,
       "ピクセルシェーダーの作成に失敗しました\n"},
      {"vertex code the device refuses", kShaderKindVertex, kBrokenCode, sizeof kBrokenCode,
       "頂点シェーダーの作成に失敗しました\n"},
      {"no code", kShaderKindVertex, nullptr, 0, "頂点シェーダーの作成に失敗しました\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShaderHandleEntry* shader = NewEntry();
    ASSERT_NE(shader, nullptr);
    ASSERT_EQ(Create(shader, kShaderKindPixel, kPixelCode, sizeof kPixelCode), 0);
    void* const made = shader->deviceShader;
    const unsigned char* const kept = shader->code;
    Log_ClearMemoryText();
    EXPECT_EQ(Create(shader, c.kind, c.code, c.size), -1);
    EXPECT_EQ(CountInLog(c.line), 1);
    EXPECT_EQ(shader->kind, kShaderKindPixel);
    EXPECT_EQ(shader->deviceShader, made);
    EXPECT_EQ(shader->code, kept);
  }
}

// The code a handle is made from ends where its size says, with no zero
// byte after it: the device must read it, at creation and again from the
// kept copy on a new device, up to there and no further. In the caller's
// buffer bytes that are no shader follow the code (up to a zero byte), so
// that a device reading past the size compiles them along and fails, in
// any build and not only where a sanitizer guards the buffer's end.
struct CodeInBuffer {
  std::vector<char> bytes;
  int size;
};
CodeInBuffer CodeWithoutEndMark() {
  constexpr char kAfter[] = "\nthis is no shader";
  CodeInBuffer code{std::vector<char>(kPixelCode, kPixelCode + std::strlen(kPixelCode)), 0};
  code.size = static_cast<int>(code.bytes.size());
  code.bytes.insert(code.bytes.end(), kAfter, kAfter + sizeof kAfter);
  return code;
}

TEST_F(D3D9ShaderHandlesTest, CodeWithoutAnEndMarkMakesAShaderOnTheFirstDeviceAndTheNext) {
  ShaderHandleEntry* shader = NewEntry();
  ASSERT_NE(shader, nullptr);
  const CodeInBuffer code = CodeWithoutEndMark();
  ASSERT_EQ(Create(shader, kShaderKindPixel, code.bytes.data(), code.size), 0);
  EXPECT_NE(shader->deviceShader, nullptr);
  ASSERT_EQ(Graphics_Hardware_ChangeScreenMode(1, 64, 48, 32, 0), 0);
  EXPECT_NE(shader->deviceShader, nullptr);
}

class D3D9RecordedShaderHandlesTest : public D3D9StartedTest {
 protected:
  D3D9RecordedShaderHandlesTest() : D3D9StartedTest(64, 48, /*drawing=*/false) {
    d3d9::MakeRecordingShaders(true);
  }
};

TEST_F(D3D9RecordedShaderHandlesTest, TheDeviceGetsTheCodeUpToItsSizeAtCreationAndAfterADeviceChange) {
  auto* shader =
      reinterpret_cast<ShaderHandleEntry*>(Handle_Lookup(Handle_Create(kHandleType_Shader, 0, -1)));
  ASSERT_NE(shader, nullptr);
  const CodeInBuffer code = CodeWithoutEndMark();
  const ShaderCreation creation{kShaderKindPixel, shader, code.bytes.data(), code.size, 0, 0};
  ASSERT_EQ(Graphics_D3D9_CreateShader(&creation), 0);
  const std::string given(code.bytes.data(), static_cast<std::size_t>(code.size));
  const std::string* received = d3d9::RecordingShaderCode(shader->deviceShader, true);
  ASSERT_NE(received, nullptr);
  EXPECT_EQ(*received, given);
  // The new device gets the kept copy, which holds exactly the code.
  ASSERT_EQ(Graphics_Hardware_ChangeScreenMode(1, 64, 48, 32, 0), 0);
  received = d3d9::RecordingShaderCode(shader->deviceShader, true);
  ASSERT_NE(received, nullptr);
  EXPECT_EQ(*received, given);
}

TEST_F(D3D9ShaderHandlesTest, AnEntryOfNoLiveHandleIsRefused) {
  ShaderHandleEntry stray{};
  EXPECT_EQ(Create(&stray, kShaderKindPixel, kPixelCode, sizeof kPixelCode), -1);
  EXPECT_EQ(stray.deviceShader, nullptr);
  const ShaderCreation* none = nullptr;
  EXPECT_EQ(Graphics_D3D9_CreateShader(none), -1);
}

}  // namespace
}  // namespace graphics_test
