// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "platform/platformloader.h"

#include <QGuiApplication>

#if TINTOVAR_X11
#include "platform/x11platform.h"
#endif
#if TINTOVAR_WAYLAND
#include "platform/screencopy.h"
#endif

namespace {

// Under Wayland a client can neither move the pointer nor ask the compositor
// for its decorations before mapping: the defaults. Picking colours from the
// screen copies the outputs where the compositor lets a client do so
// (platform/screencopy.h), asked once here; elsewhere, or where the user
// asks for it, it goes through the desktop's portal.
class WaylandPlatform : public Platform
{
public:
    ScreenPick screenPick() const override { return mScreencopy ? ScreenPick::Captured : ScreenPick::Portal; }
#if TINTOVAR_WAYLAND
    OutputCaptures captureOutputs(std::chrono::milliseconds limit) const override
    {
        return mScreencopy ? CaptureOutputs(limit) : Platform::captureOutputs(limit);
    }

private:
    // A compositor answers the registry within a round trip; this bounds one
    // that does not, at the program's start. TINTOVAR_SCREEN_PICK=portal
    // keeps to the desktop's own picker even where the program can pick.
    bool mScreencopy = qgetenv("TINTOVAR_SCREEN_PICK") != "portal" && ScreencopyOffered(std::chrono::milliseconds(500));
#else
private:
    bool mScreencopy = false;
#endif
};

// Anything else: offscreen, another platform of Qt's, or X11 in a build
// without the program's own X11 calls.
class NoPlatform : public Platform
{
};

} // namespace

std::unique_ptr<Platform> LoadPlatform()
{
    Q_ASSERT_X(qGuiApp, "LoadPlatform", "called before the application object exists");
#if TINTOVAR_X11
    // The offscreen platform may offer the interface too, with no connection.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 && x11->connection())
        return std::make_unique<X11Platform>(x11->connection());
#endif
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return std::make_unique<WaylandPlatform>();
    return std::make_unique<NoPlatform>();
}
