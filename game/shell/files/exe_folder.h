#pragma once
// Where the running program lies.

#include <string>

// The drive and folder of the running executable in Windows form, ending in
// a separator ("C:\Games\Sample\"); empty when it cannot be found.
std::string GetExeFolder();
