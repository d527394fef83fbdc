// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

/* A pointer for a wlroots compositor (sway) that has none: headless sway's
 * seat has no input device until a client makes one. This helper makes a
 * virtual pointer (zwlr_virtual_pointer_v1) and drives it by commands read
 * from standard input, one a line:
 *
 *   move X Y        puts the pointer at (X, Y) of the output layout, in
 *                   logical pixels
 *   click [BUTTON]  presses and releases a button: left (the default),
 *                   right or middle
 *
 * It answers each command with "ok" once the compositor has handled it (a
 * round trip), or "error: ..." for a line it does not understand; it starts
 * by writing "ready" once the pointer exists. The pointer stays on the seat
 * as long as this program runs, so a picker started later (slurp) sees it;
 * end of input ends it.
 *
 *   virtualpointer WIDTH HEIGHT
 *
 * WIDTH and HEIGHT are the output layout's size in logical pixels, the extent
 * that absolute moves are given in.
 */

#include <linux/input-event-codes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <wayland-client.h>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

static struct wl_seat *seat;
static struct zwlr_virtual_pointer_manager_v1 *manager;

static void global_added(void *data, struct wl_registry *registry, uint32_t name, const char *interface,
                         uint32_t version)
{
    (void)data;
    (void)version;
    if (strcmp(interface, wl_seat_interface.name) == 0 && !seat)
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    else if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        manager = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
}

static void global_removed(void *data, struct wl_registry *registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = { global_added, global_removed };

/* Event times in milliseconds, as wl_pointer's are; only their order counts. */
static uint32_t now_ms(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (uint32_t)(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

static int answer(struct wl_display *display, const char *text)
{
    if (wl_display_roundtrip(display) < 0) {
        fprintf(stderr, "virtualpointer: the compositor went away\n");
        return 0;
    }
    printf("%s\n", text);
    fflush(stdout);
    return 1;
}

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: virtualpointer WIDTH HEIGHT  (the output layout's size in logical pixels)\n");
        return 2;
    }
    const unsigned long width = strtoul(argv[1], NULL, 10);
    const unsigned long height = strtoul(argv[2], NULL, 10);
    if (width == 0 || height == 0 || width > 100000 || height > 100000) {
        fprintf(stderr, "virtualpointer: a layout size is two whole numbers of pixels, not %s %s\n", argv[1], argv[2]);
        return 2;
    }

    struct wl_display *display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "virtualpointer: cannot connect to the Wayland display\n");
        return 1;
    }
    struct wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!manager) {
        fprintf(stderr, "virtualpointer: the compositor offers no zwlr_virtual_pointer_manager_v1\n");
        return 1;
    }
    struct zwlr_virtual_pointer_v1 *pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
    if (!answer(display, "ready"))
        return 1;

    char line[256];
    while (fgets(line, sizeof line, stdin)) {
        unsigned x, y;
        char button[16] = "left";
        if (sscanf(line, "move %u %u", &x, &y) == 2) {
            if (x > width || y > height) {
                printf("error: (%u, %u) lies outside the %lux%lu layout\n", x, y, width, height);
                fflush(stdout);
                continue;
            }
            zwlr_virtual_pointer_v1_motion_absolute(pointer, now_ms(), x, y, (uint32_t)width, (uint32_t)height);
            zwlr_virtual_pointer_v1_frame(pointer);
        } else if (strncmp(line, "click", 5) == 0 && (sscanf(line, "click %15s", button) == 1 || line[5] == '\n')) {
            uint32_t code;
            if (strcmp(button, "left") == 0)
                code = BTN_LEFT;
            else if (strcmp(button, "right") == 0)
                code = BTN_RIGHT;
            else if (strcmp(button, "middle") == 0)
                code = BTN_MIDDLE;
            else {
                printf("error: no button '%s' (left, right or middle)\n", button);
                fflush(stdout);
                continue;
            }
            zwlr_virtual_pointer_v1_button(pointer, now_ms(), code, WL_POINTER_BUTTON_STATE_PRESSED);
            zwlr_virtual_pointer_v1_frame(pointer);
            zwlr_virtual_pointer_v1_button(pointer, now_ms(), code, WL_POINTER_BUTTON_STATE_RELEASED);
            zwlr_virtual_pointer_v1_frame(pointer);
        } else {
            printf("error: not a command: %s", line);
            fflush(stdout);
            continue;
        }
        if (!answer(display, "ok"))
            return 1;
    }

    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
