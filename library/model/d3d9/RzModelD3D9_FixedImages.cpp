#include "library/model/d3d9/RzModelD3D9_FixedFunction.h"

namespace RuZiv {

int ModelD3D9_FixedStride(int sets) { return (sets + 4) * 16; }
std::uint32_t ModelD3D9_FixedFvf(int) { return 0; }
bool MDL_D3D9_CreateFixedVertexImage(ModelBaseTriangleList*) { return false; }
bool MDL_D3D9_CreateOutlineVertexImage(ModelBaseTriangleList*) { return false; }

}  // namespace RuZiv
