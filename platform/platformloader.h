// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

// The choice of the platform (platform/platform.h), made once: the one file
// that names the concrete platforms.

#include "platform/platform.h"

#include <memory>

// The platform of what Qt now runs on, for the caller to own; to be called
// once the application object exists:
// - X11, with the program's own X11 calls where they are built
//   (platform/x11platform.h); an X server that is XWayland is X11 too, which
//   picks through the portal, as it sees only its own clients' windows;
// - Wayland: no pointer moves and no frame asked before mapping; colours
//   picked on copies of the outputs where the compositor offers screen copy
//   and the program's own Wayland calls are built, elsewhere through the
//   desktop's portal;
// - anything else (offscreen, or X11 in a build without those calls), which
//   can do none of it.
std::unique_ptr<Platform> LoadPlatform();
