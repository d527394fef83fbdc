// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

/* A pointer and a keyboard for a wlroots compositor (sway) that has none:
 * headless sway's seat has no input device until a client makes one. This
 * helper makes a virtual pointer (zwlr_virtual_pointer_v1) and a virtual
 * keyboard (zwp_virtual_keyboard_v1) and drives them by commands read from
 * standard input, one a line:
 *
 *   move X Y        puts the pointer at (X, Y) of the output layout, in
 *                   logical pixels; each of X and Y is a whole number or a
 *                   fraction N/D (D from 1 to 1000), such as 2561/3, for a
 *                   point between logical pixels: at a fractional scale a
 *                   device pixel's middle is rarely a whole logical pixel
 *   click [BUTTON]  presses and releases a button: left (the default),
 *                   right or middle
 *   key [MOD+]KEY   presses and releases KEY with the modifiers MOD (shift,
 *                   ctrl; any number, joined by +) held: escape, return,
 *                   enter (the keypad's), left, right, up, down, equal,
 *                   plus (Shift and the = key, as on a US keyboard), minus
 *                   or p; for example key shift+left, key ctrl+shift+p
 *
 * It answers each command with "ok" once the compositor has handled it (a
 * round trip), or "error: ..." for a line it does not understand; it starts
 * by writing "ready" once both devices exist. They stay on the seat as long
 * as this program runs, so a picker started later (slurp) sees them; end of
 * input ends it.
 *
 *   virtualpointer WIDTH HEIGHT
 *
 * WIDTH and HEIGHT are the output layout's size in logical pixels: an
 * absolute move is the point's share of them (the protocol's x / x_extent),
 * so a fraction's denominator multiplies the extent.
 */

#define _GNU_SOURCE /* memfd_create */
#include <linux/input-event-codes.h>
#include <stdint.h>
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

/* The keyboard's keymap, in XKB's text form: the keys a picker and a
 * program's shortcuts are driven by, each at its evdev code
 * (linux/input-event-codes.h), which XKB numbers 8 higher. Self-contained, so
 * the compositor needs none of the system's keyboard files to read it. The
 * compositor takes the modifiers from the keyboard's modifiers request, not
 * from the keys (wlroots does not work out a virtual keyboard's state), so
 * key() sends them; Shift and Control are XKB's real modifiers 0 and 2. */
static const char keymap[]
    = "xkb_keymap {\n"
      "xkb_keycodes \"virtual\" { minimum = 8; maximum = 255;\n"
      "  <ESC> = 9; <AE11> = 20; <AE12> = 21; <AD10> = 33; <RTRN> = 36; <LCTL> = 37; <LFSH> = 50;\n"
      "  <KPEN> = 104; <UP> = 111; <LEFT> = 113; <RGHT> = 114; <DOWN> = 116; };\n"
      "xkb_types \"virtual\" {\n"
      "  type \"ONE_LEVEL\" { modifiers = none; level_name[Level1] = \"Any\"; };\n"
      "  type \"TWO_LEVEL\" { modifiers = Shift; map[Shift] = Level2;\n"
      "    level_name[Level1] = \"Base\"; level_name[Level2] = \"Shift\"; };\n"
      "  type \"ALPHABETIC\" { modifiers = Shift+Lock; map[Shift] = Level2; map[Lock] = Level2;\n"
      "    level_name[Level1] = \"Base\"; level_name[Level2] = \"Caps\"; }; };\n"
      "xkb_compatibility \"virtual\" {\n"
      "  interpret Shift_L { action = SetMods(modifiers = Shift); };\n"
      "  interpret Control_L { action = SetMods(modifiers = Control); }; };\n"
      "xkb_symbols \"virtual\" {\n"
      "  key <ESC> { [ Escape ] }; key <RTRN> { [ Return ] }; key <KPEN> { [ KP_Enter ] };\n"
      "  key <UP> { [ Up ] }; key <LEFT> { [ Left ] }; key <RGHT> { [ Right ] }; key <DOWN> { [ Down ] };\n"
      "  key <AE11> { type = \"TWO_LEVEL\", [ minus, underscore ] };\n"
      "  key <AE12> { type = \"TWO_LEVEL\", [ equal, plus ] };\n"
      "  key <AD10> { type = \"ALPHABETIC\", [ p, P ] };\n"
      "  key <LFSH> { [ Shift_L ] }; key <LCTL> { [ Control_L ] };\n"
      "  modifier_map Shift { <LFSH> }; modifier_map Control { <LCTL> }; };\n"
      "};\n";

enum { ShiftMask = 1U << 0, ControlMask = 1U << 2 };

/* The keys of the keymap by their command names, at evdev's codes; `shift`
 * where the key's symbol is the shifted one (+ is Shift and =). */
static const struct
{
    const char *name;
    uint32_t code;
    int shift;
} keys[] = {
    { "escape", KEY_ESC, 0 },
    { "return", KEY_ENTER, 0 },
    { "enter", KEY_KPENTER, 0 },
    { "left", KEY_LEFT, 0 },
    { "right", KEY_RIGHT, 0 },
    { "up", KEY_UP, 0 },
    { "down", KEY_DOWN, 0 },
    { "equal", KEY_EQUAL, 0 },
    { "plus", KEY_EQUAL, 1 },
    { "minus", KEY_MINUS, 0 },
    { "p", KEY_P, 0 },
};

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

/* One coordinate of a move, "N" or "N/D", as a numerator and a denominator;
 * 0 where the text is neither. */
static int read_coordinate(const char *text, unsigned long *numerator, unsigned long *denominator)
{
    char *end;
    *numerator = strtoul(text, &end, 10);
    if (end == text || (*text < '0' || *text > '9'))
        return 0;
    *denominator = 1;
    if (*end == '/') {
        const char *below = end + 1;
        if (*below < '0' || *below > '9')
            return 0;
        *denominator = strtoul(below, &end, 10);
        if (*denominator == 0 || *denominator > 1000)
            return 0;
    }
    return *end == '\0';
}

/* Presses and releases the key named by `combination` ("shift+left"), its
 * modifiers pressed first and released last, the modifiers request after
 * each change as a real keyboard's compositor would send it. 0 for a name
 * the keymap lacks. */
static int press_keys(struct zwp_virtual_keyboard_v1 *keyboard, const char *combination)
{
    uint32_t modifiers = 0;
    uint32_t held[2];
    int holding = 0;
    const char *rest = combination;
    for (;;) {
        const char *plus = strchr(rest, '+');
        /* "plus" itself, or a trailing "+" of "ctrl++", is the key. */
        if (!plus || plus == rest)
            break;
        const size_t length = (size_t)(plus - rest);
        uint32_t mask, code;
        if (length == 5 && strncmp(rest, "shift", 5) == 0) {
            mask = ShiftMask;
            code = KEY_LEFTSHIFT;
        } else if (length == 4 && strncmp(rest, "ctrl", 4) == 0) {
            mask = ControlMask;
            code = KEY_LEFTCTRL;
        } else
            return 0;
        if (!(modifiers & mask)) {
            modifiers |= mask;
            held[holding++] = code;
        }
        rest = plus + 1;
    }
    const size_t count = sizeof keys / sizeof keys[0];
    size_t k = 0;
    while (k < count && strcmp(keys[k].name, rest) != 0)
        ++k;
    if (k == count)
        return 0;
    if (keys[k].shift && !(modifiers & ShiftMask)) {
        modifiers |= ShiftMask;
        held[holding++] = KEY_LEFTSHIFT;
    }

    uint32_t down = 0;
    for (int i = 0; i < holding; ++i) {
        zwp_virtual_keyboard_v1_key(keyboard, now_ms(), held[i], WL_KEYBOARD_KEY_STATE_PRESSED);
        down |= held[i] == KEY_LEFTSHIFT ? ShiftMask : ControlMask;
        zwp_virtual_keyboard_v1_modifiers(keyboard, down, 0, 0, 0);
    }
    zwp_virtual_keyboard_v1_key(keyboard, now_ms(), keys[k].code, WL_KEYBOARD_KEY_STATE_PRESSED);
    zwp_virtual_keyboard_v1_key(keyboard, now_ms(), keys[k].code, WL_KEYBOARD_KEY_STATE_RELEASED);
    for (int i = holding - 1; i >= 0; --i) {
        zwp_virtual_keyboard_v1_key(keyboard, now_ms(), held[i], WL_KEYBOARD_KEY_STATE_RELEASED);
        down &= ~(held[i] == KEY_LEFTSHIFT ? ShiftMask : ControlMask);
        zwp_virtual_keyboard_v1_modifiers(keyboard, down, 0, 0, 0);
    }
    return 1;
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
        char xText[32], yText[32];
        char button[16] = "left";
        char combination[64];
        if (sscanf(line, "move %31s %31s", xText, yText) == 2) {
            unsigned long x, xParts, y, yParts;
            if (!read_coordinate(xText, &x, &xParts) || !read_coordinate(yText, &y, &yParts)) {
                printf("error: a point is two numbers N or N/D, not %s %s\n", xText, yText);
                fflush(stdout);
                continue;
            }
            if (x > width * xParts || y > height * yParts) {
                printf("error: (%s, %s) lies outside the %lux%lu layout\n", xText, yText, width, height);
                fflush(stdout);
                continue;
            }
            zwlr_virtual_pointer_v1_motion_absolute(pointer, now_ms(), (uint32_t)x, (uint32_t)y,
                                                    (uint32_t)(width * xParts), (uint32_t)(height * yParts));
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
        } else if (sscanf(line, "key %63s", combination) == 1) {
            if (!press_keys(keyboard, combination)) {
                printf("error: no key '%s' in the keymap\n", combination);
                fflush(stdout);
                continue;
            }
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
