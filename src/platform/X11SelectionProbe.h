// Whether the program that owns the X11 clipboard answers at all. The toolkit's clipboard waits
// seconds for every question it asks an owner that never replies, with the window frozen; this
// asks once, over a connection of its own, with a bound.
#pragma once

#include <chrono>
#include <cstdint>

enum class ClipboardOwnerState {
    NoDisplay, // no X11 display to ask
    NoOwner,   // nobody holds the clipboard: it is empty
    Answered,  // the owner told which types it offers
    Silent,    // the owner did not answer within the bound
};

struct ClipboardOwnerProbe {
    ClipboardOwnerState state = ClipboardOwnerState::NoDisplay;
    uint64_t owner = 0; // the owner's window, when there is one
};

// Asks the owner of CLIPBOARD for the list of types it offers and waits at most `bound` for
// the answer. Blocks the calling thread: meant for a worker thread. When the owner is
// `knownSilent` (an owner that did not answer before), it is not asked again.
ClipboardOwnerProbe ProbeClipboardOwner(std::chrono::milliseconds bound, uint64_t knownSilent);
