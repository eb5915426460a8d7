#pragma once
// The two halves of a generated fixed-function program and the names they
// share (the varyings between them).

#include <cstdint>
#include <string>

#include "platform/directx/d3d9/d3d9_fixed_function.h"
#include "platform/directx/d3d9/d3d9_vertex_shader_feeds.h"

namespace d3d9::fixed_glsl {

std::string VertexSource(const FixedFunctionKey& key);
// `feeds`: the stage follows a vertex shader that writes these outputs
// (null: the generated vertex stage, which writes them all).
std::string PixelSource(const FixedFunctionKey& key, const VertexShaderFeeds* feeds = nullptr);

// Whether stage `stage` reads its texture (an argument, or an operation
// that blends by the texture's alpha).
bool StageReadsTexture(const FixedFunctionStage& stage);

// Direct3D's fog factor (1 = no fog) of `mode` at `distance`, with
// `params` a vec4 of start, end and density.
std::string FogFactorExpression(std::uint8_t mode, const char* distance, const char* params);

}  // namespace d3d9::fixed_glsl
