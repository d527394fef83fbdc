// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

// Every output of a wlroots desktop copied once into the program's shared
// memory, through the compositor's zwlr_screencopy_manager_v1: the device
// pixels drawn there, which a Wayland client has no other way to read, with
// each output's logical place from xdg-output.
//
// It runs on a Wayland connection of its own, to the compositor that
// WAYLAND_DISPLAY names: Qt 6.4 hands a program neither its wl_display nor
// its outputs (QNativeInterface::QWaylandApplication comes with Qt 6.5), and
// a connection of its own has its own queue, which Qt's thread never reads.
// Each call waits for the compositor through poll() with a deadline, never in
// a blocking round trip, so a compositor that stops answering costs the
// deadline and no more.

#include "platform/outputcaptures.h"

#include <chrono>

// Whether the compositor offers what CaptureOutputs() needs; false without a
// compositor or past `limit`.
bool ScreencopyOffered(std::chrono::milliseconds limit);

// Copies every output once, within `limit` altogether.
OutputCaptures CaptureOutputs(std::chrono::milliseconds limit);
