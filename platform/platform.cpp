// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "platform/platform.h"

#include <QGuiApplication>
#include <QPointer>

#if TINTOVAR_X11
#include "platform/x11platform.h"
#endif

namespace {

// Under Wayland a client can neither move the pointer nor ask the compositor
// for its decorations before mapping: the defaults. Picking colours from the
// screen goes through the desktop's portal here.
class WaylandPlatform : public Platform
{
public:
    explicit WaylandPlatform(QObject *parent)
        : Platform(parent)
    {
    }

    ScreenPick screenPick() const override { return ScreenPick::Portal; }
};

// Anything else: offscreen, another platform of Qt's, or X11 in a build
// without the program's own X11 calls.
class NoPlatform : public Platform
{
public:
    explicit NoPlatform(QObject *parent)
        : Platform(parent)
    {
    }
};

Platform *make(QGuiApplication *application)
{
#if TINTOVAR_X11
    // The offscreen platform may offer the interface too, with no connection.
    auto *x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 && x11->connection())
        return new X11Platform(x11->connection(), application);
#endif
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return new WaylandPlatform(application);
    return new NoPlatform(application);
}

} // namespace

Platform &Platform::ofApplication()
{
    static QPointer<Platform> made;
    if (!made) {
        Q_ASSERT_X(qGuiApp, "Platform::ofApplication", "asked before the application object exists");
        made = make(qGuiApp);
    }
    return *made;
}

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

std::optional<std::int32_t> Platform::screenColourUnderPointer(const QWindow &window) const
{
    Q_UNUSED(window)
    return std::nullopt;
}

bool Platform::movePointerBy(QPoint step) const
{
    Q_UNUSED(step)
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
