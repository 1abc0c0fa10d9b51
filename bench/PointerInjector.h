// A second process that sends pointer motion, clicks and keys through the X server with
// XTest, paced like a mouse, on its own connection: what the program receives is what a
// real mouse would give it. Xlib stays in PointerInjector.cpp, away from Qt's headers.
#pragma once

#include <cstddef>

namespace bench {

// What the injector is asked to do; it answers one byte when done.
struct InjectorCommand {
    enum Kind : int { Moves, Keys, Click, Quit } kind = Quit;
    int count = 0;
    int intervalUs = 8000;
    int x = 0, y = 0, w = 0, h = 0; // the screen area the moves stay in (Click: the point)
    int phase = 0;                  // where along the path the moves start
};

bool writeAll(int fd, const void* data, size_t size);
bool readAll(int fd, void* data, size_t size);

// Runs in the child process: reads commands from `commands` until Quit or the end, answering
// each on `answers`; first answers 1 when it could open the display with XTest, else 0.
[[noreturn]] void runInjector(int commands, int answers);

} // namespace bench
