// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

/* A pointer and a keyboard for a wlroots compositor (sway) that has none:
 * headless sway's seat has no input device until a client makes one. This
 * helper makes a virtual pointer (zwlr_virtual_pointer_v1) and a virtual
 * keyboard (zwp_virtual_keyboard_v1) and drives them by commands read from
 * standard input, one a line:
 *
 *   move X Y        puts the pointer at (X, Y) of the output layout, in
 *                   logical pixels
 *   click [BUTTON]  presses and releases a button: left (the default),
 *                   right or middle
 *   key escape      presses and releases Escape, the one key of the
 *                   keyboard's keymap (a desktop's picker, slurp, is
 *                   cancelled by it and by nothing else)
 *
 * It answers each command with "ok" once the compositor has handled it (a
 * round trip), or "error: ..." for a line it does not understand; it starts
 * by writing "ready" once both devices exist. They stay on the seat as long
 * as this program runs, so a picker started later (slurp) sees them; end of
 * input ends it.
 *
 *   virtualpointer WIDTH HEIGHT
 *
 * WIDTH and HEIGHT are the output layout's size in logical pixels, the extent
 * that absolute moves are given in.
 */

#define _GNU_SOURCE /* memfd_create */
#include <linux/input-event-codes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <wayland-client.h>

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

static struct wl_seat *seat;
static struct zwlr_virtual_pointer_manager_v1 *manager;
static struct zwp_virtual_keyboard_manager_v1 *keyboard_manager;

/* The keyboard's keymap, in XKB's text form: Escape alone, at evdev's
 * KEY_ESC (1), which XKB numbers 8 higher. Self-contained, so the compositor
 * needs none of the system's keyboard files to read it. */
static const char keymap[] = "xkb_keymap {\n"
                             "xkb_keycodes \"virtual\" { minimum = 8; maximum = 255; <ESC> = 9; };\n"
                             "xkb_types \"virtual\" { type \"ONE_LEVEL\" { modifiers = none; "
                             "level_name[Level1] = \"Any\"; }; };\n"
                             "xkb_compatibility \"virtual\" { };\n"
                             "xkb_symbols \"virtual\" { key <ESC> { [ Escape ] }; };\n"
                             "};\n";

static void global_added(void *data, struct wl_registry *registry, uint32_t name, const char *interface,
                         uint32_t version)
{
    (void)data;
    (void)version;
    if (strcmp(interface, wl_seat_interface.name) == 0 && !seat)
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    else if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        manager = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
    else if (strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        keyboard_manager = wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1);
}

/* The keyboard, its keymap given (the compositor maps the file and reads it
 * up to its ending NUL). */
static struct zwp_virtual_keyboard_v1 *make_keyboard(void)
{
    struct zwp_virtual_keyboard_v1 *keyboard
        = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(keyboard_manager, seat);
    const int fd = memfd_create("virtualpointer-keymap", MFD_CLOEXEC);
    if (fd < 0 || write(fd, keymap, sizeof keymap) != (ssize_t)sizeof keymap) {
        perror("virtualpointer: the keymap's file");
        if (fd >= 0)
            close(fd);
        return NULL;
    }
    zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, sizeof keymap);
    close(fd);
    return keyboard;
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
    if (!manager || !keyboard_manager) {
        fprintf(stderr, "virtualpointer: the compositor offers no %s\n",
                manager ? zwp_virtual_keyboard_manager_v1_interface.name : zwlr_virtual_pointer_manager_v1_interface.name);
        return 1;
    }
    struct zwlr_virtual_pointer_v1 *pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
    struct zwp_virtual_keyboard_v1 *keyboard = make_keyboard();
    if (!keyboard || !answer(display, "ready"))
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
        } else if (strcmp(line, "key escape\n") == 0) {
            zwp_virtual_keyboard_v1_key(keyboard, now_ms(), KEY_ESC, WL_KEYBOARD_KEY_STATE_PRESSED);
            zwp_virtual_keyboard_v1_key(keyboard, now_ms(), KEY_ESC, WL_KEYBOARD_KEY_STATE_RELEASED);
        } else {
            printf("error: not a command: %s", line);
            fflush(stdout);
            continue;
        }
        if (!answer(display, "ok"))
            return 1;
    }

    zwp_virtual_keyboard_v1_destroy(keyboard);
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
