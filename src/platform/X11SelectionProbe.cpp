/*
 * Talks to the X server through Xlib on a connection opened and closed within each call, to learn
 * whether a selection's owner answers and to fetch its data within a time bound.
 * ProbeClipboardOwner only asks for TARGETS and waits for any reply. ReadSelectionData asks for
 * TARGETS, keeps the image/ types (or takes the caller's types as they are), orders them by
 * preference, and requests each in turn until one yields bytes. Both use a private 1x1 window as
 * requestor. AwaitEvent waits on the connection's socket, and ReadProperty reads and deletes the
 * reply, which large transfers deliver in INCR parts.
 */
#include "platform/X11SelectionProbe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <chrono>
#include <poll.h>

namespace {

using Clock = std::chrono::steady_clock;

// Waits until `deadline` for an event on `window` that `wanted` accepts; false when none came.
template <typename Wanted>
bool AwaitEvent(Display* display, Clock::time_point deadline, Wanted wanted, XEvent& event) {
    // Events Xlib has already buffered are drained before polling, since poll on the socket would
    // not see them; events that do not match are dropped.
    for (;;) {
        while (XPending(display) > 0) {
            XNextEvent(display, &event);
            if (wanted(event)) {
                return true;
            }
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // The time left is truncated to whole milliseconds, so less than one millisecond left
        // counts as expired.
        if (left.count() <= 0) {
            return false;
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        // Both data and a poll timeout go back to the loop, where XPending reads what arrived and
        // the deadline is checked again; only a poll error gives up at once.
        if (poll(&connection, 1, int(left.count())) < 0) {
            return false;
        }
    }
}

// Waits for the SelectionNotify sent to `window` until `deadline`.
bool AwaitSelectionNotify(Display* display, Window window, Clock::time_point deadline) {
    XEvent event;
    return AwaitEvent(
        display, deadline,
        [window](const XEvent& e) {
            // SelectionNotify reaches the requestor whatever its event mask, so the probe window
            // needs no XSelectInput.
            return e.type == SelectionNotify && e.xselection.requestor == window;
        },
        event);
}

// The whole of `property` on `window` as bytes (8-bit items) or as atoms (32-bit items);
// deleted once read.
struct PropertyValue {
    Atom type = None;
    int format = 0;
    std::vector<char> bytes;
    std::vector<Atom> atoms;
};

bool ReadProperty(Display* display, Window window, Atom property, long maxItems,
                  PropertyValue& value) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Delete is True, but the server deletes only when nothing remains after the read; a truncated
    // read leaves the property in place.
    if (XGetWindowProperty(display, window, property, 0, maxItems, True, AnyPropertyType, &type,
                           &format, &items, &after, &data) != Success) {
        return false;
    }
    value.type = type;
    value.format = format;
    if (data != nullptr) {
        if (format == 8) {
            value.bytes.assign(reinterpret_cast<char*>(data),
                               reinterpret_cast<char*>(data) + items);
        } else if (format == 32) {
            // Xlib hands 32-bit items as C longs, one per item; 16-bit values fill neither vector.
            const long* longs = reinterpret_cast<const long*>(data);
            value.atoms.assign(longs, longs + items);
        }
        XFree(data);
    }
    // True only when the whole value fit in maxItems units of 32 bits.
    return after == 0;
}

// The size of `property` in bytes, and its type, without reading it.
long PropertyBytes(Display* display, Window window, Atom property, Atom* type) {
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // A zero-length read transfers no data and deletes nothing, but reports the full length in
    // bytes through `after`.
    if (XGetWindowProperty(display, window, property, 0, 0, False, AnyPropertyType, type, &format,
                           &items, &after, &data) != Success) {
        return -1;
    }
    if (data != nullptr) {
        XFree(data);
    }
    return long(after);
}

} // namespace

ClipboardOwnerProbe ProbeClipboardOwner(std::chrono::milliseconds bound, uint64_t knownSilent) {
    ClipboardOwnerProbe probe;
    // Without a display, the probe is returned as default-constructed.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return probe;
    }
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Window owner = XGetSelectionOwner(display, clipboard);
    probe.owner = owner;
    if (owner == None) {
        probe.state = ClipboardOwnerState::NoOwner;
    } else if (owner == knownSilent) {
        probe.state = ClipboardOwnerState::Silent;
    } else {
        const Window window =
            XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        const Atom targets = XInternAtom(display, "TARGETS", False);
        const Atom property = XInternAtom(display, "LINEALIS_CLIPBOARD_PROBE", False);
        // The reply itself is never read; only whether a SelectionNotify arrives within `bound`
        // matters, and destroying the window discards any property written to it.
        XConvertSelection(display, clipboard, targets, property, window, CurrentTime);
        XFlush(display);
        probe.state = AwaitSelectionNotify(display, window, Clock::now() + bound)
                          ? ClipboardOwnerState::Answered
                          : ClipboardOwnerState::Silent;
        XDestroyWindow(display, window);
    }
    XCloseDisplay(display);
    return probe;
}

ClipboardPictureOffer ReadClipboardPicture(std::chrono::milliseconds bound, int64_t maxBytes,
                                           const std::vector<std::string>& preferred) {
    // In the clipboard case the types come from the owner's TARGETS, and `preferred` only orders
    // them.
    return ReadSelectionData("CLIPBOARD", bound, maxBytes, preferred, true);
}

uint32_t X11AtomNamed(const char* name) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return 0;
    }
    // Atoms are server-wide, so the number stays valid on other connections to the same server; 0
    // (None) is returned when there is no display.
    const Atom atom = XInternAtom(display, name, False);
    XCloseDisplay(display);
    return uint32_t(atom);
}

ClipboardPictureOffer ReadSelectionData(const char* selection, std::chrono::milliseconds bound,
                                        int64_t maxBytes, const std::vector<std::string>& types,
                                        bool imagesOffered, unsigned long time) {
    const std::vector<std::string>& preferred = types;
    ClipboardPictureOffer offer;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return offer;
    }
    const Atom clipboard = XInternAtom(display, selection, False);
    const Window owner = XGetSelectionOwner(display, clipboard);
    offer.owner = owner;
    if (owner == None) {
        offer.state = ClipboardOwnerState::NoOwner;
        XCloseDisplay(display);
        return offer;
    }
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    // PropertyNotify is needed only for INCR transfers, which announce each new part by changing
    // the property.
    XSelectInput(display, window, PropertyChangeMask);
    const Atom targets = XInternAtom(display, "TARGETS", False);
    const Atom incr = XInternAtom(display, "INCR", False);
    const Atom property = XInternAtom(display, "LINEALIS_CLIPBOARD_PICTURE", False);
    // One deadline for the whole exchange; a large transfer that keeps moving may go on a
    // little past it, never past the hard end.
    const Clock::time_point start = Clock::now();
    Clock::time_point deadline = start + bound;
    // Example: a 2000 ms bound gives a hard end 8 s after the start, while a 10 s bound gives a
    // hard end at 10 s.
    const Clock::time_point hardEnd = start + std::max(bound, std::chrono::milliseconds(8000));

    // Asks for `target`; false when no answer came in time, `refused` when the owner said no.
    const auto request = [&](Atom target, bool& refused) {
        // A non-zero `time` is passed on as the request's timestamp; otherwise CurrentTime is
        // used.
        XConvertSelection(display, clipboard, target, property, window,
                          time != 0 ? Time(time) : CurrentTime);
        XFlush(display);
        XEvent event;
        if (!AwaitEvent(
                display, deadline,
                [window](const XEvent& e) {
                    return e.type == SelectionNotify && e.xselection.requestor == window;
                },
                event)) {
            return false;
        }
        // By ICCCM, an owner that cannot convert to the target replies with property None.
        refused = event.xselection.property == None;
        return true;
    };

    offer.state = ClipboardOwnerState::Answered;
    bool refused = false;
    PropertyValue list;
    std::vector<std::pair<std::string, Atom>> images;
    if (!imagesOffered) {
        // The types are known already (a drag lists them when it enters): asked as given.
        for (const std::string& type : types) {
            images.emplace_back(type, XInternAtom(display, type.c_str(), False));
        }
    } else if (!request(targets, refused)) {
        offer.state = ClipboardOwnerState::Silent;
    } else if (!refused) {
        // Up to 65536 units of 32 bits are read; a longer TARGETS list is used only as far as
        // that.
        ReadProperty(display, window, property, 1 << 16, list);
    }
    // When the caller gave the types, `list` stays empty and this loop adds nothing.
    for (const Atom atom : list.atoms) {
        char* name = XGetAtomName(display, atom);
        if (name == nullptr) {
            continue;
        }
        const std::string type(name);
        XFree(name);
        // Only image/ types are kept, matched as a prefix of the name.
        if (type.rfind("image/", 0) == 0) {
            images.emplace_back(type, atom);
        }
    }
    // The preferred types first, in their order; then the others as offered.
    std::stable_sort(images.begin(), images.end(), [&preferred](const auto& a, const auto& b) {
        // A type missing from `preferred` ranks as its size, after all listed ones, and
        // stable_sort keeps such types in offered order. Example: preferred png, bmp with jpeg,
        // bmp, png offered gives png, bmp, jpeg.
        const auto rank = [&preferred](const std::string& type) {
            return std::find(preferred.begin(), preferred.end(), type) - preferred.begin();
        };
        return rank(a.first) < rank(b.first);
    });

    for (const auto& [type, atom] : images) {
        if (offer.state != ClipboardOwnerState::Answered) {
            break;
        }
        // Every request shares `deadline`, so a slow answer for one type leaves less time for the
        // next.
        if (!request(atom, refused)) {
            offer.state = ClipboardOwnerState::Silent;
            break;
        }
        if (refused) {
            continue;
        }
        Atom actual = None;
        // The size is checked before the value is read, so an oversized plain value never enters
        // this process.
        const long size = PropertyBytes(display, window, property, &actual);
        if (size < 0) {
            continue;
        }
        std::vector<char> bytes;
        if (actual == incr) {
            // In parts: the first value is at least the size of the whole.
            PropertyValue announced;
            // By ICCCM, deleting this announcing value starts the transfer: the owner writes the
            // next part once the property is gone.
            ReadProperty(display, window, property, 1, announced);
            if (!announced.atoms.empty() && int64_t(announced.atoms[0]) > maxBytes) {
                offer.tooLarge = true;
                break;
            }
            bool done = false;
            while (!done) {
                XEvent event;
                const bool moved = AwaitEvent(
                    display, deadline,
                    [window, property](const XEvent& e) {
                        return e.type == PropertyNotify && e.xproperty.window == window &&
                               e.xproperty.atom == property &&
                               e.xproperty.state == PropertyNewValue;
                    },
                    event);
                if (!moved) {
                    break;
                }
                PropertyValue part;
                // Each part is read with delete set, which asks the owner for the next part.
                if (!ReadProperty(display, window, property, 1 << 20, part)) {
                    break;
                }
                // A zero-length part ends the transfer.
                if (part.bytes.empty()) {
                    done = true;
                } else if (int64_t(bytes.size() + part.bytes.size()) > maxBytes) {
                    offer.tooLarge = true;
                    break;
                } else {
                    bytes.insert(bytes.end(), part.bytes.begin(), part.bytes.end());
                    // Each part that arrives moves the deadline to at least 500 ms from now,
                    // capped at hardEnd.
                    deadline = std::min(
                        hardEnd, std::max(deadline, Clock::now() + std::chrono::milliseconds(500)));
                }
            }
            if (offer.tooLarge) {
                break;
            }
            // Not done means the parts stopped coming or a read failed; the owner then counts as
            // silent, and no further type is tried.
            if (!done) {
                offer.state = ClipboardOwnerState::Silent;
                break;
            }
        } else {
            if (size > maxBytes) {
                offer.tooLarge = true;
                // The oversized value is deleted unread, so nothing is left on the window.
                XDeleteProperty(display, window, property);
                break;
            }
            PropertyValue whole;
            // (size + 3) / 4 converts bytes to 32-bit units, rounded up, plus one unit to spare;
            // e.g. 10 bytes asks for 4 units. A value that is not 8-bit data is skipped.
            if (!ReadProperty(display, window, property, (size + 3) / 4 + 1, whole) ||
                whole.format != 8) {
                continue;
            }
            bytes = std::move(whole.bytes);
        }
        // An empty value lets the next type be tried; the first non-empty one becomes the offer.
        if (!bytes.empty()) {
            offer.type = type;
            offer.bytes = std::move(bytes);
            break;
        }
    }
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return offer;
}
