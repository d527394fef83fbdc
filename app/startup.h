// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

// What the program asks of Qt before the application object exists.
//
// On X11 the window is drawn through the socket rather than through shared
// memory (MIT-SHM). With shared memory, Qt must wait for the X server to have
// read the previous frame before it paints over the same area again: one
// round trip to the server for every pixel of the copy sweep, whose fields
// change in the same place each time, taken just after the pause when the
// server has gone idle. Sent through the socket, the small areas the sweep
// redraws cost no wait (measured: bench/, docs/PERFORMANCE.md).
void PrepareApplication();
