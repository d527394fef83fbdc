// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "platform/platform.h"

#include <QWindow>

// Gives the answers of a platform that can do nothing: false, null, an empty value or, from
// captureOutputs(), an outcome with a message. A concrete platform overrides what it can do and
// inherits the rest. holdInput() alone has a working body, made of Qt's own grabs; it lets the
// overridable screenPick() and pointerHeldElsewhere() decide whether a grab is tried at all.
bool Platform::movePointer(const QWindow &window, QPoint at) const
{
    Q_UNUSED(window)
    Q_UNUSED(at)
    return false;
}

void Platform::requestFrame(const QWindow &window)
{
    Q_UNUSED(window)
}

std::optional<QMargins> Platform::frameAnswered(const QWindow &window) const
{
    Q_UNUSED(window)
    return std::nullopt;
}

std::vector<ScreenMonitor> Platform::screenMonitors(const QWindow &window) const
{
    Q_UNUSED(window)
    return {};
}

OutputCaptures Platform::captureOutputs(std::chrono::milliseconds limit) const
{
    Q_UNUSED(limit)
    OutputCaptures none;
    none.outcome = OutputCaptures::Outcome::NoScreencopy;
    none.message = tr("The desktop offers no copy of its screens.");
    return none;
}

std::optional<ScreenPixels> Platform::screenAroundPointer(const QWindow &window, int side) const
{
    Q_UNUSED(window)
    Q_UNUSED(side)
    return std::nullopt;
}

PublishedProfile Platform::monitorProfile(
    const QWindow &window, const ScreenMonitor &monitor, std::size_t largest) const
{
    Q_UNUSED(window)
    Q_UNUSED(monitor)
    Q_UNUSED(largest)
    return {};
}

bool Platform::movePointerBy(QPoint step) const
{
    Q_UNUSED(step)
    return false;
}

bool Platform::holdInput(QWindow &window, bool hold) const
{
    if (!hold) {
        window.setKeyboardGrabEnabled(false);
        window.setMouseGrabEnabled(false);
        return true;
    }
    // The grab comes last in the condition, so a refusal by either check leaves the window's grabs
    // untouched.
    if (screenPick() != ScreenPick::Live || pointerHeldElsewhere(window) || !window.setMouseGrabEnabled(true))
        return false;
    if (window.setKeyboardGrabEnabled(true))
        return true;
    // The keyboard was refused: the pointer goes back, so that a caller told false holds neither.
    window.setMouseGrabEnabled(false);
    return false;
}

bool Platform::pointerHeldElsewhere(const QWindow &window) const
{
    Q_UNUSED(window)
    return false;
}

FrameReport *Platform::reportFrame(QWindow &window, QObject *parent)
{
    Q_UNUSED(window)
    Q_UNUSED(parent)
    return nullptr;
}
