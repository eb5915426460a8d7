// The player: runs the game in its folder and ends when the game quits or
// its window closes (exit code 0), or when the game cannot start (not 0).

#include <string>
#include <vector>

#include "game/app/startup/command_line.h"
#include "game/app/startup/run_game.h"
#include "game/shell/startup/shutdown.h"
#include "platform/directx/availability.h"
#include "platform/opengl/context.h"
#include "platform/win32/modules/modules.h"
#include "platform/win32/system/closed_pipes.h"

int main(int argc, char** argv) {
  // A message on the standard error stream that nobody reads any more (the
  // launcher has exited) is dropped; the game goes on.
  win32::FailWritesToClosedPipes();
  opengl::DrawProcessorRasterOnCallingThread();
  // A game gets Direct3D where it was made for, so the player draws with its
  // hardware back ends unless RUZIV_DRAWING says "software", or the machine
  // has no GPU (its OpenGL draws on the processor, slower than the software
  // screens; RUZIV_DRAWING=hardware draws on it all the same), or no OpenGL
  // context can be made: it then says why on the standard error stream
  // (software_drawing_notice.h), and a test play's log says so too.
  directx::SetDefaultDrawingPath(directx::DrawingPath::Hardware);
  const std::vector<std::string> words = CommandLineWordsFromArguments(argc, argv);
  ShutdownGame(RunGame(win32::GetModuleHandleA(nullptr), words));
}
