// Whether the program that owns the X11 clipboard answers at all. The toolkit's clipboard waits
// seconds for every question it asks an owner that never replies, with the window frozen; this
// asks once, over a connection of its own, with a bound.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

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

// What the owner of CLIPBOARD handed over when asked for a picture.
struct ClipboardPictureOffer {
    ClipboardOwnerState state = ClipboardOwnerState::NoDisplay; // Silent: it stopped answering
    uint64_t owner = 0;
    std::string type;        // the type the bytes are in ("image/png"), empty when none came
    std::vector<char> bytes; // the picture as offered
    bool tooLarge = false;   // an offer larger than `maxBytes`, refused before it was read
};

// Asks the owner of CLIPBOARD for its picture: the types it offers, then each image type in
// turn (those of `preferred` first) until one comes with data. The whole exchange, large
// transfers in parts included, ends by `bound` (a transfer still moving gets a little more,
// at most a few seconds in all); an owner that stops answering within it is Silent. An offer
// larger than `maxBytes` is refused from its announced size, before any of it is read.
// Blocks the calling thread: meant for a worker thread.
ClipboardPictureOffer ReadClipboardPicture(std::chrono::milliseconds bound, int64_t maxBytes,
                                           const std::vector<std::string>& preferred);

// The same for any selection: with `imagesOffered`, the image types its owner lists (those
// of `types` first); otherwise exactly `types`, in their order, without asking for the list.
// `time` is the time the request is made for (a drag's source answers only a request of
// its drag's time); 0 is the current time.
ClipboardPictureOffer ReadSelectionData(const char* selection, std::chrono::milliseconds bound,
                                        int64_t maxBytes, const std::vector<std::string>& types,
                                        bool imagesOffered, unsigned long time = 0);

// The number of the X11 atom `name` (0 without a display).
uint32_t X11AtomNamed(const char* name);
