#pragma once
// Bringing graphs' pixels back after the device lost its textures: every
// graph with a kept source is written again from it.

namespace RuZiv {

// Before a device reset: every graph's textures released (each shared
// original once). 0.
int Graphics_Graph_ReleaseDeviceTextures();
// On the new device: every graph's textures made again, blank. -1 when
// one could not be made (that graph stays without textures).
int Graphics_Graph_RecreateDeviceTextures();

// The library's own restore handler. Returns the result of its last log
// line.
int Graphics_Restore_AllGraphs();
// After a device reset: runs the installed handler (the library's own when
// none) with asynchronous loading off, then restores the fonts. 0.
int Graphics_Restore_Run();

}  // namespace RuZiv
