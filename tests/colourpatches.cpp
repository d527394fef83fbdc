// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// A window of colour patches that a test shows beside the program under test,
// for the screen picker's tests to pick from: another X client, drawing in the
// X server's own pixels with no toolkit and no scaling in between, so that a
// patch's pixels are exactly where this program says and exactly the colour
// the test chose.
//
//   colourpatches [--side=N] X Y PATCH...
//
// The window's top-left corner is at (X, Y) of the root window, in the
// server's pixels; it is override-redirect, so no window manager moves or
// frames it. The patches stand left to right with no gap, each N × N pixels
// (12 unless --side says, from 2 to 512; large enough patches hold a whole
// square that a picker averages, and what a magnifier shows around it):
//   RRGGBB          a square of one colour
//   RRGGBB|RRGGBB   stripes one pixel wide: the columns take the two colours
//                   by turns, the first colour first
//   RRGGBB-RRGGBB   stripes one pixel high: the rows take them by turns
//   RRGGBB+RRGGBB   a checkerboard of single pixels: the first colour where
//                   the column and the row in the patch, counted from 0, add
//                   up to an even number, the second elsewhere
//
// Once the whole window reads back from the root window as drawn (every
// pixel the colour given), it prints every run of one colour, each stripe and
// each pixel of a checkerboard on its own line, as "RRGGBB X Y W H" in root
// coordinates, then "ready", and keeps the window up until its standard input
// closes.
//
// Needs a TrueColor root visual of 8 bits a channel, as Xvfb and Xorg give at
// depth 24.

#include <xcb/xcb.h>

#include <poll.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int DefaultSide = 12;
constexpr int LargestSide = 512;

struct Run
{
    uint32_t rgb = 0;
    int x = 0, y = 0, w = 0, h = 0; // in the window
};

template <typename Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;
template <typename Reply> Owned<Reply> own(Reply *reply)
{
    return Owned<Reply>(reply, &std::free);
}

bool parseRgb(const std::string &text, uint32_t &rgb)
{
    if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    rgb = uint32_t(std::strtoul(text.c_str(), nullptr, 16));
    return true;
}

// The runs of one patch `side` pixels square at column `left` of the window.
bool addPatch(const std::string &patch, int left, int side, std::vector<Run> &runs)
{
    uint32_t first = 0, second = 0;
    if (patch.size() == 6 && parseRgb(patch, first)) {
        runs.push_back({ first, left, 0, side, side });
        return true;
    }
    if (patch.size() != 13 || !parseRgb(patch.substr(0, 6), first) || !parseRgb(patch.substr(7), second))
        return false;
    const char kind = patch[6];
    if (kind == '+') {
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                runs.push_back({ (x + y) % 2 == 0 ? first : second, left + x, y, 1, 1 });
        return true;
    }
    if (kind != '|' && kind != '-')
        return false;
    for (int i = 0; i < side; ++i) {
        const uint32_t rgb = i % 2 == 0 ? first : second;
        if (kind == '|')
            runs.push_back({ rgb, left + i, 0, 1, side });
        else
            runs.push_back({ rgb, left, i, side, 1 });
    }
    return true;
}

int shiftOf(uint32_t mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1U) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

} // namespace

int main(int argc, char *argv[])
{
    int first = 1;
    int side = DefaultSide;
    if (argc > 1 && std::strncmp(argv[1], "--side=", 7) == 0) {
        char *end = nullptr;
        const long asked = std::strtol(argv[1] + 7, &end, 10);
        if (end == argv[1] + 7 || *end != '\0' || asked < 2 || asked > LargestSide) {
            std::fprintf(
                stderr, "colourpatches: a patch's side is from 2 to %d pixels, not '%s'\n", LargestSide, argv[1] + 7);
            return 2;
        }
        side = int(asked);
        first = 2;
    }
    if (argc - first < 3) {
        std::fprintf(stderr, "usage: colourpatches [--side=N] X Y PATCH...\n");
        return 2;
    }
    const int left = std::atoi(argv[first]);
    const int top = std::atoi(argv[first + 1]);
    std::vector<Run> runs;
    for (int i = first + 2; i < argc; ++i) {
        if (!addPatch(argv[i], (i - first - 2) * side, side, runs)) {
            std::fprintf(stderr,
                "colourpatches: a patch is RRGGBB, RRGGBB|RRGGBB, RRGGBB-RRGGBB or RRGGBB+RRGGBB, not '%s'\n", argv[i]);
            return 2;
        }
    }
    const int width = (argc - first - 2) * side;

    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        std::fprintf(stderr, "colourpatches: cannot open the display\n");
        return 1;
    }
    const xcb_setup_t *setup = xcb_get_setup(connection);
    xcb_screen_t *screen = xcb_setup_roots_iterator(setup).data;

    // The root visual's channel masks, and how many bits a pixel of the
    // root's depth takes in an image.
    const xcb_visualtype_t *visual = nullptr;
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem != 0 && visual == nullptr;
         xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem != 0; xcb_visualtype_next(&visuals))
            if (visuals.data->visual_id == screen->root_visual)
                visual = visuals.data;
    }
    int bitsPerPixel = 0;
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem != 0; xcb_format_next(&formats))
        if (formats.data->depth == screen->root_depth)
            bitsPerPixel = formats.data->bits_per_pixel;
    if (visual == nullptr || visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR || visual->bits_per_rgb_value != 8
        || bitsPerPixel != 32) {
        std::fprintf(stderr, "colourpatches: the root visual is not TrueColor of 8 bits a channel in 32-bit pixels\n");
        return 1;
    }
    const auto pixelOf = [&](uint32_t rgb) {
        return (((rgb >> 16) & 0xFF) << shiftOf(visual->red_mask))
            | (((rgb >> 8) & 0xFF) << shiftOf(visual->green_mask)) | ((rgb & 0xFF) << shiftOf(visual->blue_mask));
    };

    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t values[] = { screen->black_pixel, 1, XCB_EVENT_MASK_EXPOSURE };
    xcb_create_window(connection, screen->root_depth, window, screen->root, int16_t(left), int16_t(top),
        uint16_t(width), uint16_t(side), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
        XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    xcb_create_gc(connection, gc, window, 0, nullptr);
    xcb_map_window(connection, window);
    xcb_flush(connection);

    const auto draw = [&] {
        for (const Run &run : runs) {
            const uint32_t foreground = pixelOf(run.rgb);
            xcb_change_gc(connection, gc, XCB_GC_FOREGROUND, &foreground);
            const xcb_rectangle_t rectangle { int16_t(run.x), int16_t(run.y), uint16_t(run.w), uint16_t(run.h) };
            xcb_poly_fill_rectangle(connection, window, gc, 1, &rectangle);
        }
        xcb_flush(connection);
    };
    // Whether the root window shows every run where it belongs: what the
    // test will find there, read back the way a picker reads it.
    const auto shown = [&] {
        auto image = own(xcb_get_image_reply(connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, int16_t(left), int16_t(top),
                uint16_t(width), uint16_t(side), ~0U),
            nullptr));
        if (!image || xcb_get_image_data_length(image.get()) < width * side * 4)
            return false;
        const uint8_t *data = xcb_get_image_data(image.get());
        const uint32_t channels = visual->red_mask | visual->green_mask | visual->blue_mask;
        for (const Run &run : runs)
            for (int y = run.y; y < run.y + run.h; ++y)
                for (int x = run.x; x < run.x + run.w; ++x) {
                    uint32_t pixel = 0;
                    std::memcpy(&pixel, data + (std::size_t(y) * width + x) * 4, 4);
                    if (setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST)
                        pixel = __builtin_bswap32(pixel);
                    if ((pixel & channels) != pixelOf(run.rgb))
                        return false;
                }
        return true;
    };

    bool ready = false;
    pollfd watched[2] = { { xcb_get_file_descriptor(connection), POLLIN, 0 }, { STDIN_FILENO, POLLIN, 0 } };
    for (;;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7F) == XCB_EXPOSE)
                draw();
            std::free(event);
        }
        if (xcb_connection_has_error(connection) != 0)
            return 1;
        if (!ready && shown()) {
            ready = true;
            for (const Run &run : runs)
                std::printf("%06X %d %d %d %d\n", unsigned(run.rgb), left + run.x, top + run.y, run.w, run.h);
            std::printf("ready\n");
            std::fflush(stdout);
        }
        // Until ready, look again every 20 ms: an expose may have come before
        // the window was viewable.
        if (poll(watched, 2, ready ? -1 : 20) < 0)
            return 1;
        if (!ready)
            draw();
        if ((watched[1].revents & (POLLIN | POLLHUP)) != 0) {
            char buffer[256];
            if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
                break;
        }
    }
    xcb_disconnect(connection);
    return 0;
}
