// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

// What a copy of every output of the desktop gave (Platform::captureOutputs()):
// each output's device pixels, or why there are none.

#include "pixels/capturedoutput.h"

#include <QString>

#include <vector>

struct OutputCaptures
{
    enum class Outcome {
        // `outputs` holds every output, in the order the compositor listed them.
        Captured,
        // No Wayland compositor accepted a connection.
        NoCompositor,
        // It offers no zwlr_screencopy_manager_v1, or no wl_shm to copy into.
        NoScreencopy,
        // It lists no output.
        NoOutput,
        // It offered only buffer layouts the program does not read.
        UnreadFormat,
        // It sent `failed` for an output.
        Failed,
        // An output went away before its copy was ready.
        OutputGone,
        // The program could not make the shared memory, or the connection broke.
        Broken,
        // The compositor did not finish within the deadline.
        TimedOut,
    };
    Outcome outcome = Outcome::NoCompositor;
    // What happened, in words for a message box; empty when captured.
    QString message;
    std::vector<CapturedOutput> outputs;
};
