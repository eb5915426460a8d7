#pragma once
// The drawing of an event's open text input, each frame over the map.

class EventInterpreter;

// Draws the text input of the interpreter, or of the common event it has
// called (the front-most of the chain), in the colours of the system
// database's colour table and the display mode of the text input.
void DrawInterpreterInputString(const EventInterpreter& interpreter);

// DrawInterpreterInputString for the main interpreter, every parallel common
// event of the current map and every map event.
void DrawEventInputStrings();
