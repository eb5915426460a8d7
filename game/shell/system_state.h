#pragma once
// The system state: the game's system settings that event commands change and
// save data keeps, behind most system variables. Every whole-state snapshot
// holds its own copy, and that snapshot's variable store points to it.
// Its fields come with the rest of the shell; the variable store only needs
// the object to exist so that it can point at it.

struct SystemState {};

extern SystemState g_SystemState;
