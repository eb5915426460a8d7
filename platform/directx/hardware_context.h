#pragma once
// The OpenGL context a Direct3D stand-in's device draws in, and whether it
// may draw there at all.
//
// Where OpenGL is a rasteriser that runs on the processor (Mesa's llvmpipe
// or softpipe, and the like), drawing through the Direct3D stand-ins costs
// several times what the program's own software screens cost for the same
// frames. A hardware path that is only the program's default therefore
// makes no device there, as a machine without a GPU makes none, and the
// program takes its software path; a run that asked for hardware outright
// (availability.h: HardwareAskedFor) draws on it all the same.

#include <memory>
#include <string>
#include <string_view>

#include "platform/directx/availability.h"

namespace opengl {
class Context;
}

namespace directx {

// Whether an OpenGL renderer name (GL_RENDERER) names a rasteriser that
// runs on the processor rather than a GPU.
bool IsProcessorRasteriser(std::string_view renderer);

// Whether a device of `which` draws on that renderer: a GPU always, a
// processor rasteriser only when the hardware path was asked for outright.
bool DrawsOnRenderer(Interface which, std::string_view renderer);

// A new context for a device of `which`, or null with *whyNot (one line)
// when no OpenGL context can be made or its renderer is declined
// (DrawsOnRenderer), which DeclinedRenderer then names.
std::shared_ptr<opengl::Context> CreateHardwareContext(Interface which, std::string* whyNot);

// The processor rasteriser that the last device creation of `which`
// declined; empty when it declined none.
std::string DeclinedRenderer(Interface which);

}  // namespace directx
