// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

// What the program asks of the window system beyond what Qt offers every
// platform alike, in one interface: the rest of the program asks what the
// platform can do and never learns which one it runs on. Where the platform
// cannot do a thing, its call says so (false, nothing) and does nothing.
//
// The platform is chosen once, after the application object exists, by
// LoadPlatform() (platform/platformloader.h), the one file that names the
// concrete platforms; whoever loads it owns it (main() for the program).
// Tests hand the window a platform of their own making.
//
// What must happen before Qt exists (whether a display answers) is in
// platform/startup.h.

#include "platform/outputcaptures.h"
#include "values/colourword.h"

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class QWindow;

// How the program can take a colour from anywhere on the screen.
enum class ScreenPick {
    // It reads the screen itself, pixel by pixel, as the pointer moves (X11).
    Live,
    // It asks the desktop's portal, whose own picker does the picking
    // (Wayland, and XWayland, whose X server sees only its X11 clients).
    Portal,
    // It copies every output once, as the compositor drew it, and picks on
    // the copies (captureOutputs()): a wlroots compositor that offers
    // zwlr_screencopy_manager_v1, where the portal's picker reads resampled
    // logical pixels at fractional scales.
    Captured,
    // Not at all (offscreen, or X11 in a build without the program's own
    // X11 calls).
    None,
};

// Where the window manager has put a window's frame once it framed the
// window after mapping, told once (framed()) from inside the event loop; made
// by Platform::reportFrame() where the platform can tell it.
class FrameReport : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    // `corner`: the top-left corner of the frame on the desktop; `frame`:
    // the frame's width on each side. Both in the display's pixels.
    void framed(QPoint corner, QMargins frame);
};

// One monitor of the desktop, in the display's own pixels.
struct ScreenMonitor
{
    // Its place in the display server's list of monitors, from 0.
    int index = 0;
    QRect area;

    friend bool operator==(const ScreenMonitor &, const ScreenMonitor &) = default;
};

// A square of the screen's pixels around the pointer's hotspot, read in the
// display's own pixels.
struct ScreenPixels
{
    // The hotspot, on the whole desktop.
    QPoint hotspot;
    // Pixels a side: odd, the hotspot in the middle.
    int side = 0;
    // side × side colour words, row by row; NoPixel outside the screen.
    std::vector<ColourWord> pixels;
};

// The colour profile a monitor publishes, as the display server holds it.
struct PublishedProfile
{
    enum class Kind {
        // The monitor publishes none.
        None,
        // `bytes` holds it.
        Read,
        // Larger than the reader's limit: not read at all.
        TooLarge,
    };
    Kind kind = Kind::None;
    std::vector<std::uint8_t> bytes;
};

class Platform : public QObject
{
    Q_OBJECT
public:
    // Moves the real pointer to `at`, in the display's pixels from the
    // top-left corner of `window`'s client area; the move comes back as a
    // real pointer event. False, with nothing moved, where it cannot: under
    // Wayland a client cannot move the pointer, elsewhere the program may not
    // know how, and a display cannot address every point.
    virtual bool movePointer(const QWindow &window, QPoint at) const;

    // Whether the window manager can be asked for the frame it will draw
    // around a window before the window is mapped.
    virtual bool frameKnownBeforeMapping() const { return false; }
    // Asks for that frame: sent once the native window exists, never
    // waited for. A manager that answers does so within a round trip or two;
    // one may list the request and never answer.
    virtual void requestFrame(const QWindow &window);
    // The frame's widths on each side (left, top, right, bottom), in the
    // display's pixels, if the manager has answered by now: read once,
    // without waiting.
    virtual std::optional<QMargins> frameAnswered(const QWindow &window) const;
    // A report of where the manager put the frame once it framed `window`
    // after mapping, owned by `parent`; none where the platform cannot tell.
    // It gives up, telling nothing, when input reaches the window first.
    virtual FrameReport *reportFrame(QWindow &window, QObject *parent);

    // How a colour is taken from the screen here: which picker there is.
    virtual ScreenPick screenPick() const { return ScreenPick::None; }
    // Where screenPick() is Live: takes the pointer and the keyboard for
    // `window` (true), or gives them back (false); whether both were taken.
    // Where only one could be taken it is given back before this returns.
    virtual bool holdInput(QWindow &window, bool hold) const;
    // Where screenPick() is Live: the monitors of the desktop `window` is on,
    // in the server's order; none where it cannot tell.
    virtual std::vector<ScreenMonitor> screenMonitors(const QWindow &window) const;
    // Where screenPick() is Live: the screen's pixels in the square of `side`
    // (odd) pixels around the pointer's hotspot, read from the screen in the
    // display's own pixels, on whichever monitor the pointer is; nothing
    // where they cannot be read. Pixels of the square past the screen's edge
    // are NoPixel. `window` is the program's window (the display it is on).
    virtual std::optional<ScreenPixels> screenAroundPointer(const QWindow &window, int side) const;
    // The colour profile `monitor` publishes; one larger than `largest`
    // bytes is not read.
    virtual PublishedProfile monitorProfile(
        const QWindow &window, const ScreenMonitor &monitor, std::size_t largest) const;
    // Where screenPick() is Captured: every output copied once, within
    // `limit`; elsewhere nothing, with the outcome NoScreencopy.
    virtual OutputCaptures captureOutputs(std::chrono::milliseconds limit) const;
    // Moves the real pointer by `step` display pixels from where it is,
    // wherever that is (also outside the program's window); false, with
    // nothing moved, where it cannot (as movePointer()).
    virtual bool movePointerBy(QPoint step) const;

protected:
    explicit Platform(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    // Whether another program holds the pointer now, which holdInput() asks
    // before the window takes it: Qt 6.4 takes the pointer through XInput 2
    // and reports success even when another program's grab kept it from
    // taking anything.
    virtual bool pointerHeldElsewhere(const QWindow &window) const;
};
