// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "platform/screencopy.h"

#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"
#include <wayland-client.h>

#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The newest versions whose events the code below handles. Screen copy 3
// lists every buffer kind and ends the list with buffer_done; before it, the
// one shm buffer is all there is. wl_output 4 tells the output's name.
constexpr std::uint32_t ScreencopyVersion = 3;
// These versions are upper limits: registryGlobal() binds the lower of the limit and what the
// compositor advertises. Raising one means that the matching listener must handle the events the
// newer version adds.
constexpr std::uint32_t OutputVersion = 4;
constexpr std::uint32_t XdgOutputVersion = 3;

struct Connection;

// One output: what its listeners have told of it, and the state of its copy. The listeners hold a
// plain pointer to it, so it can be neither copied nor moved, and Connection keeps it behind a
// unique_ptr, where it stays put while the vector grows.
struct Output
{
    // The connection it was listed on, for its frame's events.
    Connection *connection = nullptr;
    // The registry's number for this output, the one thing registryGlobalRemove() is given to find
    // it by.
    std::uint32_t globalName = 0;
    wl_output *output = nullptr;
    zxdg_output_v1 *xdgOutput = nullptr;
    // Stays empty if neither wl_output nor xdg-output tells a name.
    QString name;
    QPoint logicalPosition;
    QSize logicalSize;
    int scale = 1;
    int transform = 0;
    bool gone = false;

    // Its copy.
    zwlr_screencopy_frame_v1 *frame = nullptr;
    // Set by the first buffer event with a format the program reads; the format, sizes and stride
    // below mean something only once it is set.
    bool shmOffered = false;
    std::uint32_t format = 0;
    int width = 0;
    int height = 0;
    int stride = 0;
    // The formats that were turned down, kept for the message when no buffer can be used.
    std::vector<std::uint32_t> unreadFormats;
    bool yInverted = false;
    // Set on the first call of AskForCopy() that gets past its guard, even if that call then gives
    // up before sending anything.
    bool copyAsked = false;
    // The compositor listed its buffers, and none could be read.
    bool nothingReadable = false;
    bool ready = false;
    bool failed = false;
    // MAP_FAILED, not null, stands for no mapping, as that is what mmap() returns on failure.
    void *memory = MAP_FAILED;
    std::size_t bytes = 0;
    wl_buffer *buffer = nullptr;

    Output() = default;
    Output(const Output &) = delete;
    Output &operator=(const Output &) = delete;
    Output(Output &&) = delete;
    Output &operator=(Output &&) = delete;
    // Frees just what was made, so an output given up at any step can be destroyed. The connection
    // must still be open, since these objects belong to it.
    ~Output()
    {
        if (buffer)
            wl_buffer_destroy(buffer);
        if (memory != MAP_FAILED)
            munmap(memory, bytes);
        if (frame)
            zwlr_screencopy_frame_v1_destroy(frame);
        if (xdgOutput)
            zxdg_output_v1_destroy(xdgOutput);
        if (output) {
            // The release request exists only from that version on; an older object can only be
            // destroyed on this side, without telling the compositor.
            if (wl_output_get_version(output) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
                wl_output_release(output);
            else
                wl_output_destroy(output);
        }
    }
};

// One connection and what the registry offered on it; everything is
// destroyed, in the reverse order of its making, with it.
struct Connection
{
    wl_display *display = nullptr;
    wl_registry *registry = nullptr;
    wl_shm *shm = nullptr;
    zwlr_screencopy_manager_v1 *screencopy = nullptr;
    std::uint32_t screencopyVersion = 0;
    zxdg_output_manager_v1 *xdgOutputs = nullptr;
    std::vector<std::unique_ptr<Output>> outputs;
    // Set once, when the connection is opened, and shared by every wait on it: time spent in the
    // round trips is no longer there for the copying.
    Clock::time_point deadline;
    // Set when the socket fails, and also by AskForCopy() when shared memory cannot be made. It is
    // never cleared, and it ends the waiting for all outputs.
    bool broken = false;

    Connection() = default;
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;
    Connection(Connection &&) = delete;
    Connection &operator=(Connection &&) = delete;
    ~Connection()
    {
        // The outputs go first and the display last: each object is destroyed while the connection
        // it belongs to is still open.
        outputs.clear();
        if (xdgOutputs)
            zxdg_output_manager_v1_destroy(xdgOutputs);
        if (screencopy)
            zwlr_screencopy_manager_v1_destroy(screencopy);
        if (shm)
            wl_shm_destroy(shm);
        if (registry)
            wl_registry_destroy(registry);
        if (display)
            wl_display_disconnect(display);
    }

    // Reads and handles the compositor's events until `done` holds, the
    // deadline passes or the connection breaks; whether `done` holds.
    bool dispatchUntil(const std::function<bool()> &done)
    {
        while (!broken) {
            // Runs the listeners for events already queued. `done` is tested after this and before
            // the deadline, so an answer that is already here counts even when time has run out.
            if (wl_display_dispatch_pending(display) < 0) {
                broken = true;
                break;
            }
            if (done())
                return true;
            // From a successful prepare on, each way out must either read or cancel the read;
            // otherwise the display would go on counting a reader that never comes.
            if (wl_display_prepare_read(display) != 0)
                continue; // events were queued meanwhile: handle them first
            // A full socket is flushed again on the next turn; requests are few
            // and small here, so it never stays full.
            if (wl_display_flush(display) < 0 && errno != EAGAIN) {
                wl_display_cancel_read(display);
                broken = true;
                break;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) {
                wl_display_cancel_read(display);
                return false;
            }
            pollfd ready { wl_display_get_fd(display), POLLIN, 0 };
            // The cast drops part of a millisecond, so one is added: 12.7 ms left counts as 12 and
            // polls for 13. A poll that runs out thus ends past the deadline, and the next turn
            // returns false.
            const int polled = poll(&ready, 1, static_cast<int>(left.count()) + 1);
            if (polled <= 0) {
                wl_display_cancel_read(display);
                // A signal only interrupts the wait: the loop goes round and works out the time
                // left anew.
                if (polled < 0 && errno != EINTR)
                    broken = true;
                continue;
            }
            if (wl_display_read_events(display) < 0)
                broken = true;
        }
        // Reached only once the connection is broken. A condition that counts the break itself, as
        // the one in CaptureOutputs() does, gives true here, so true alone does not mean that the
        // connection still works.
        return done();
    }

    // A round trip with the deadline: everything sent before it answered.
    bool roundTrip()
    {
        bool answered = false;
        wl_callback *callback = wl_display_sync(display);
        static const wl_callback_listener listener {
            [](void *data, wl_callback *, std::uint32_t) { *static_cast<bool *>(data) = true; },
        };
        wl_callback_add_listener(callback, &listener, &answered);
        const bool done = dispatchUntil([&] { return answered; });
        // Destroyed on failure too: the listener writes to `answered` on this stack frame, and a
        // late answer must not reach it after the return.
        wl_callback_destroy(callback);
        return done;
    }
};

// The empty handlers are needed: libwayland aborts the program when an event arrives whose entry
// in the listener is null.
const wl_output_listener OutputListener {
    .geometry
    = [](void *data, wl_output *, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, const char *,
          const char *, std::int32_t transform) { static_cast<Output *>(data)->transform = transform; },
    .mode = [](void *, wl_output *, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) {},
    .done = [](void *, wl_output *) {},
    .scale = [](void *data, wl_output *, std::int32_t factor) { static_cast<Output *>(data)->scale = factor; },
    .name
    = [](void *data, wl_output *, const char *name) { static_cast<Output *>(data)->name = QString::fromUtf8(name); },
    .description = [](void *, wl_output *, const char *) {},
};

const zxdg_output_v1_listener XdgOutputListener {
    .logical_position = [](void *data, zxdg_output_v1 *, std::int32_t x,
                            std::int32_t y) { static_cast<Output *>(data)->logicalPosition = QPoint(x, y); },
    .logical_size = [](void *data, zxdg_output_v1 *, std::int32_t width,
                        std::int32_t height) { static_cast<Output *>(data)->logicalSize = QSize(width, height); },
    .done = [](void *, zxdg_output_v1 *) {},
    .name =
        [](void *data, zxdg_output_v1 *, const char *name) {
            auto *output = static_cast<Output *>(data);
            // Only fills a gap: the name from wl_output overwrites whatever is there, so it wins
            // whichever of the two comes first.
            if (output->name.isEmpty())
                output->name = QString::fromUtf8(name);
        },
    .description = [](void *, zxdg_output_v1 *, const char *) {},
};

// Runs for each global the compositor announces. Of the managers and wl_shm the first is kept;
// every wl_output gets an Output of its own.
void registryGlobal(void *data, wl_registry *registry, std::uint32_t name, const char *interface, std::uint32_t version)
{
    auto *connection = static_cast<Connection *>(data);
    const auto bind = [&](const wl_interface *kind, std::uint32_t newest) {
        // Binding a version above the advertised one is a protocol error, which would end the
        // connection. A screen copy manager offered at version 2 is bound as min(2, 3) = 2.
        return wl_registry_bind(registry, name, kind, std::min(version, newest));
    };
    if (std::strcmp(interface, wl_shm_interface.name) == 0 && !connection->shm) {
        connection->shm = static_cast<wl_shm *>(bind(&wl_shm_interface, 1));
    } else if (std::strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0 && !connection->screencopy) {
        // Kept because the frame listener chooses by it when to ask for the copy: at the buffer
        // event below 3, at buffer_done from 3 on.
        connection->screencopyVersion = std::min(version, ScreencopyVersion);
        connection->screencopy
            = static_cast<zwlr_screencopy_manager_v1 *>(bind(&zwlr_screencopy_manager_v1_interface, ScreencopyVersion));
    } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0 && !connection->xdgOutputs) {
        connection->xdgOutputs
            = static_cast<zxdg_output_manager_v1 *>(bind(&zxdg_output_manager_v1_interface, XdgOutputVersion));
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        auto output = std::make_unique<Output>();
        output->connection = connection;
        output->globalName = name;
        output->output = static_cast<wl_output *>(bind(&wl_output_interface, OutputVersion));
        // The pointer handed over here outlives the move below: moving the unique_ptr leaves the
        // Output itself where it is.
        wl_output_add_listener(output->output, &OutputListener, output.get());
        connection->outputs.push_back(std::move(output));
    }
}

void registryGlobalRemove(void *data, wl_registry *, std::uint32_t name)
{
    // Only marks the output. Its listeners still point to it and its copy may already be complete,
    // so it is destroyed with the connection and not here.
    for (auto &output : static_cast<Connection *>(data)->outputs)
        if (output->globalName == name)
            output->gone = true;
}

const wl_registry_listener RegistryListener { registryGlobal, registryGlobalRemove };

// Connects and binds what the registry offers, its outputs' places known.
OutputCaptures::Outcome Open(Connection &connection, std::chrono::milliseconds limit)
{
    // This one deadline bounds both round trips below and then the copying in CaptureOutputs().
    connection.deadline = Clock::now() + limit;
    connection.display = wl_display_connect(nullptr);
    if (!connection.display)
        return OutputCaptures::Outcome::NoCompositor;
    connection.registry = wl_display_get_registry(connection.display);
    wl_registry_add_listener(connection.registry, &RegistryListener, &connection);
    // The first round trip lists the globals, the second the outputs' events.
    if (!connection.roundTrip())
        return connection.broken ? OutputCaptures::Outcome::Broken : OutputCaptures::Outcome::TimedOut;
    // Can be judged only after a whole round trip, since the globals come one by one in no
    // promised order.
    if (!connection.screencopy || !connection.shm || !connection.xdgOutputs)
        return OutputCaptures::Outcome::NoScreencopy;
    for (auto &output : connection.outputs) {
        // Done here and not in registryGlobal(), because an output may be listed before the
        // xdg-output manager is.
        output->xdgOutput = zxdg_output_manager_v1_get_xdg_output(connection.xdgOutputs, output->output);
        zxdg_output_v1_add_listener(output->xdgOutput, &XdgOutputListener, output.get());
    }
    if (!connection.roundTrip())
        return connection.broken ? OutputCaptures::Outcome::Broken : OutputCaptures::Outcome::TimedOut;
    // Says only that the connection is ready for copying; nothing has been copied yet.
    return OutputCaptures::Outcome::Captured;
}

// Makes the shm buffer the compositor asked for and asks for the copy.
void AskForCopy(Connection &connection, Output &output)
{
    // Below version 3 each buffer event leads here, so a second one must not make a second buffer.
    // A frame that has already failed takes no copy request.
    if (output.copyAsked || output.failed)
        return;
    output.copyAsked = true;
    // No readable buffer offered, or one whose rows cannot hold its pixels:
    // reported as a layout the program does not read.
    if (!output.shmOffered || output.width <= 0 || output.height <= 0 || output.stride < output.width * 4) {
        // At 4 bytes a pixel, a row of 1920 pixels needs 7680 bytes, so a stride of 7000 ends
        // here. `failed` is set as well so that the wait in CaptureOutputs() counts this output as
        // settled.
        output.nothingReadable = true;
        output.failed = true;
        return;
    }
    // Both factors are widened before they are multiplied. A stride of 7680 with 1080 rows gives
    // 8294400 bytes.
    output.bytes = static_cast<std::size_t>(output.stride) * static_cast<std::size_t>(output.height);
    // An anonymous file in memory, which can be shared with the compositor by its descriptor. It
    // starts out empty, hence the ftruncate() to the buffer's size before it is mapped.
    const int fd = memfd_create("tintovar-screencopy", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(output.bytes)) < 0) {
        if (fd >= 0)
            close(fd);
        // Treated as a break of the whole connection, not of this output alone: the capture is all
        // or nothing, so waiting for the others would gain nothing.
        connection.broken = true;
        return;
    }
    // The mapping has to be shared: with a private one, what the compositor writes through the
    // descriptor might not show up here.
    output.memory = mmap(nullptr, output.bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (output.memory == MAP_FAILED) {
        close(fd);
        connection.broken = true;
        return;
    }
    wl_shm_pool *pool = wl_shm_create_pool(connection.shm, fd, static_cast<std::int32_t>(output.bytes));
    output.buffer = wl_shm_pool_create_buffer(pool, 0, output.width, output.height, output.stride, output.format);
    // The pool and the descriptor are no longer needed: the buffer keeps the pool's memory alive
    // on the compositor's side, the mapping outlasts the descriptor here, and libwayland took its
    // own duplicate of it for the request.
    wl_shm_pool_destroy(pool);
    close(fd);
    // Only queued here. This runs inside an event handler, and the flush later in the same turn of
    // dispatchUntil() sends it.
    zwlr_screencopy_frame_v1_copy(output.frame, output.buffer);
}

// Carries one output's copy from step to step: the buffer events offer layouts, AskForCopy()
// answers with a buffer of the chosen one, and `ready` or `failed` then settles the output.
const zwlr_screencopy_frame_v1_listener FrameListener {
    .buffer =
        [](void *data, zwlr_screencopy_frame_v1 *, std::uint32_t format, std::uint32_t width, std::uint32_t height,
            std::uint32_t stride) {
            Output &output = *static_cast<Output *>(data);
            // The first readable layout wins and later ones are ignored; the unreadable ones are
            // only noted.
            if (!ShmFormatRead(format)) {
                output.unreadFormats.push_back(format);
            } else if (!output.shmOffered) {
                output.shmOffered = true;
                output.format = format;
                output.width = static_cast<int>(width);
                output.height = static_cast<int>(height);
                output.stride = static_cast<int>(stride);
            }
            // Before version 3 the one shm buffer is the whole list.
            if (output.connection->screencopyVersion < 3)
                AskForCopy(*output.connection, output);
        },
    .flags =
        [](void *data, zwlr_screencopy_frame_v1 *, std::uint32_t flags) {
            static_cast<Output *>(data)->yInverted = flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT;
        },
    .ready = [](void *data, zwlr_screencopy_frame_v1 *, std::uint32_t, std::uint32_t,
                 std::uint32_t) { static_cast<Output *>(data)->ready = true; },
    .failed = [](void *data, zwlr_screencopy_frame_v1 *) { static_cast<Output *>(data)->failed = true; },
    .damage = [](void *, zwlr_screencopy_frame_v1 *, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {},
    .linux_dmabuf = [](void *, zwlr_screencopy_frame_v1 *, std::uint32_t, std::uint32_t, std::uint32_t) {},
    .buffer_done =
        [](void *data, zwlr_screencopy_frame_v1 *) {
            // The list is complete. AskForCopy() is called even if nothing on it was readable, as
            // it is what records that and settles the output.
            auto *output = static_cast<Output *>(data);
            AskForCopy(*output->connection, *output);
        },
};

QString FormatList(const std::vector<std::uint32_t> &formats)
{
    QStringList names;
    // Padded to eight hexadecimal digits, so format 1 is written as 0x00000001.
    for (const std::uint32_t format : formats)
        names << QStringLiteral("0x%1").arg(format, 8, 16, QLatin1Char('0'));
    return names.join(QStringLiteral(", "));
}

} // namespace

bool ScreencopyOffered(std::chrono::milliseconds limit)
{
    Connection connection;
    connection.deadline = Clock::now() + limit;
    connection.display = wl_display_connect(nullptr);
    if (!connection.display)
        return false;
    connection.registry = wl_display_get_registry(connection.display);
    wl_registry_add_listener(connection.registry, &RegistryListener, &connection);
    // One round trip is enough, because only the globals matter here and not the outputs' details.
    // The connection is closed on return; CaptureOutputs() opens its own.
    return connection.roundTrip() && connection.screencopy && connection.shm && connection.xdgOutputs;
}

OutputCaptures CaptureOutputs(std::chrono::milliseconds limit)
{
    using Outcome = OutputCaptures::Outcome;
    OutputCaptures result;
    Connection connection;
    // When opening succeeds this is already Captured, and it stays so unless the loop over the
    // outputs finds a reason to change it.
    result.outcome = Open(connection, limit);
    switch (result.outcome) {
    case Outcome::Captured: break;
    case Outcome::NoCompositor:
        result.message = QStringLiteral("No Wayland compositor accepted a connection.");
        return result;
    case Outcome::NoScreencopy:
        result.message = QStringLiteral("The compositor offers no screen copy (zwlr_screencopy_manager_v1, wl_shm "
                                        "and xdg-output are all needed).");
        return result;
    case Outcome::TimedOut: result.message = QStringLiteral("The compositor did not answer in time."); return result;
    // Of the outcomes Open() can return, only Broken is left for this case.
    default: result.message = QStringLiteral("The connection to the compositor broke."); return result;
    }
    if (connection.outputs.empty()) {
        result.outcome = Outcome::NoOutput;
        result.message = QStringLiteral("The compositor lists no output to copy.");
        return result;
    }

    for (auto &output : connection.outputs) {
        // Without the pointer: the pick shows its own.
        output->frame = zwlr_screencopy_manager_v1_capture_output(connection.screencopy, 0, output->output);
        zwlr_screencopy_frame_v1_add_listener(output->frame, &FrameListener, output.get());
    }
    // One failed output does not end the wait, which lasts until each has come to some end. A
    // broken connection does end it, as no further event can arrive.
    const auto settled = [&] {
        return std::all_of(connection.outputs.begin(), connection.outputs.end(), [](const auto &output) {
            return output->ready || output->failed || output->gone;
        }) || connection.broken;
    };
    const bool finished = connection.dispatchUntil(settled);

    for (auto &output : connection.outputs) {
        // An output that went away after its copy was ready is still used: its pixels are already
        // in our memory.
        if (output->gone && !output->ready) {
            result.outcome = Outcome::OutputGone;
            result.message = QStringLiteral("The output %1 went away while it was being copied.").arg(output->name);
            break;
        }
        if (connection.broken) {
            result.outcome = Outcome::Broken;
            result.message = QStringLiteral("The connection to the compositor broke, or the shared memory for the "
                                            "copy could not be made.");
            break;
        }
        // `failed` can come before any buffer is listed (an output the
        // compositor no longer draws), which is a failed copy, not a layout.
        if (output->nothingReadable) {
            // Has to be tested before `failed`, since AskForCopy() sets both flags and the plainer
            // message would otherwise hide this one.
            result.outcome = Outcome::UnreadFormat;
            // Where no format was turned down, the message gives the size and row length instead,
            // since those are then what made the layout unusable.
            result.message = QStringLiteral("The compositor offered no buffer for the output %1 that the program "
                                            "reads (%2).")
                                 .arg(output->name,
                                     output->unreadFormats.empty() ? QStringLiteral("%1 × %2 pixels, %3 bytes a row")
                                                                         .arg(output->width)
                                                                         .arg(output->height)
                                                                         .arg(output->stride)
                                                                   : FormatList(output->unreadFormats));
            break;
        }
        if (output->failed) {
            result.outcome = Outcome::Failed;
            result.message = QStringLiteral("The compositor could not copy the output %1.").arg(output->name);
            break;
        }
        if (!finished || !output->ready) {
            result.outcome = Outcome::TimedOut;
            result.message = QStringLiteral("The compositor did not copy the output %1 in time.").arg(output->name);
            break;
        }
        // The mapping is read only now that `ready` has come; until then the compositor may still
        // be writing rows into it.
        auto words = ColourWordsFromShm(output->format,
            std::span(static_cast<const std::uint8_t *>(output->memory), output->bytes), output->width, output->height,
            output->stride, output->yInverted);
        if (!words) {
            result.outcome = Outcome::UnreadFormat;
            result.message = QStringLiteral("The copy of the output %1 does not add up (%2 × %3, %4 bytes a row).")
                                 .arg(output->name)
                                 .arg(output->width)
                                 .arg(output->height)
                                 .arg(output->stride);
            break;
        }
        auto upright = Upright(std::move(*words), QSize(output->width, output->height), output->transform);
        if (!upright) {
            result.outcome = Outcome::UnreadFormat;
            result.message
                = QStringLiteral("The output %1 is turned in a way the program does not know (transform %2).")
                      .arg(output->name)
                      .arg(output->transform);
            break;
        }
        CapturedOutput captured;
        captured.name = output->name;
        captured.logical = QRect(output->logicalPosition, output->logicalSize);
        // The size after turning, not the buffer's: an output turned by a quarter gives a buffer
        // of 1920 × 1080 but an upright picture of 1080 × 1920.
        captured.device = upright->size;
        captured.pixels = std::move(upright->pixels);
        // Whole numbers only, as wl_output sends it. A fractional scale shows in the sizes
        // instead: 2560 device pixels across 2048 logical ones make 1.25.
        captured.wholeScale = output->scale;
        captured.transform = output->transform;
        result.outputs.push_back(std::move(captured));
    }
    // All or nothing: outputs copied before the one that failed are dropped, so a caller never
    // gets part of the desktop.
    if (result.outcome != Outcome::Captured)
        result.outputs.clear();
    return result;
}
