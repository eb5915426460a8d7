// Config: the settings dialog over the Game.ini beside the program.

#include "config/config_dialog.h"
#include "platform/win32/system/closed_pipes.h"

int main() {
  // Its one message, that the dialog cannot be shown, is dropped when
  // nobody reads the standard error stream any more. (The libraries GTK
  // starts ignore SIGPIPE as well; the tool does not lean on that.)
  win32::FailWritesToClosedPipes();
  return RunConfigApp();
}
