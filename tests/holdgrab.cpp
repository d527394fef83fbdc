// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// Another program holding the X server's pointer or keyboard, as a game, a
// screen locker or another picker does: the screen picker's tests start it to
// see what the program does when it cannot take the input itself.
//
//   holdgrab pointer|keyboard|both
//
// Grabs what it is told on the root window, prints "held" once the server
// has granted every grab, and holds them until its standard input closes;
// then it lets go and ends. If another client holds them first, it tries
// again for up to 10 s, then fails with exit code 1.

#include <xcb/xcb.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool grabPointer(xcb_connection_t *connection, xcb_window_t root)
{
    xcb_grab_pointer_reply_t *reply = xcb_grab_pointer_reply(connection,
        xcb_grab_pointer(connection, 0, root, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE,
            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
        nullptr);
    const bool granted = reply != nullptr && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
    return granted;
}

bool grabKeyboard(xcb_connection_t *connection, xcb_window_t root)
{
    xcb_grab_keyboard_reply_t *reply = xcb_grab_keyboard_reply(connection,
        xcb_grab_keyboard(connection, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr);
    const bool granted = reply != nullptr && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
    return granted;
}

} // namespace

int main(int argc, char *argv[])
{
    const char *what = argc == 2 ? argv[1] : "";
    const bool pointer = std::strcmp(what, "pointer") == 0 || std::strcmp(what, "both") == 0;
    const bool keyboard = std::strcmp(what, "keyboard") == 0 || std::strcmp(what, "both") == 0;
    if (!pointer && !keyboard) {
        std::fprintf(stderr, "usage: holdgrab pointer|keyboard|both\n");
        return 2;
    }
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        std::fprintf(stderr, "holdgrab: cannot open the display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;

    bool heldPointer = !pointer, heldKeyboard = !keyboard;
    for (int attempt = 0; attempt < 200 && !(heldPointer && heldKeyboard); ++attempt) {
        if (!heldPointer)
            heldPointer = grabPointer(connection, root);
        if (!heldKeyboard)
            heldKeyboard = grabKeyboard(connection, root);
        if (!(heldPointer && heldKeyboard))
            usleep(50000);
    }
    if (!(heldPointer && heldKeyboard)) {
        std::fprintf(stderr, "holdgrab: another client holds the %s\n", heldPointer ? "keyboard" : "pointer");
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);

    // Events that the grabs bring are left unread: nothing here answers them.
    char buffer[256];
    while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) { }
    xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
    xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
    xcb_disconnect(connection);
    return 0;
}
