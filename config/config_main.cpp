// Config: the settings dialog over the Game.ini beside the program.

#include "config/config_dialog.h"

int main() { return RunConfigApp(); }
