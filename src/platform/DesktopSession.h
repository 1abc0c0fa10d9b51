// What kind of desktop session the program runs in. Under Wayland it runs through XWayland:
// keys typed through the X server reach only programs that run through XWayland too, and the
// desktop offers its clipboard only to the program that has the focus.
#pragma once

#include <QProcessEnvironment>

// XDG_SESSION_TYPE says "wayland", or (when it says nothing) a Wayland display is named.
bool IsWaylandSession(const QProcessEnvironment& environment);
bool IsWaylandSession();
