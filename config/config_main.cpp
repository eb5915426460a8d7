// Config: the settings dialog over the Game.ini beside the program.

#include "config/config_dialog.h"

int main(int argc, char** argv) { return RunConfigApp(argc > 0 && argv[0] != nullptr ? argv[0] : ""); }
