// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

// The screen and the pointer of a real X server for the checks of
// devicepixels.h: the window read back from the server, and real pointer
// moves sent through the server with xdotool.
//
// One xdotool runs for a whole line of moves, taking them one at a time on
// its input, and each move is sent only once the program has handled the one
// before. Sent in a burst, the server merges moves that queue up while the
// program is busy (a full repaint of the lower picture, say), and the program
// would never see some device pixels.

#include "devicepixels.h"
#include "xdotool.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cmath>

namespace DevicePixels {

// Runs xdotool (xdotool.h); returns what it printed, or nothing when it
// failed.
inline std::optional<QString> xdotool(const QStringList &arguments)
{
    return XDoTool::run(arguments);
}

// A window's top-left corner on the X screen, in X pixels, from the server.
inline std::optional<QPoint> windowOrigin(WId window)
{
    const std::optional<QString> geometry
        = xdotool({ QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::number(window) });
    if (!geometry)
        return std::nullopt;
    QPoint origin;
    for (const QString &line : geometry->split(u'\n')) {
        if (line.startsWith(u"X="))
            origin.setX(line.mid(2).toInt());
        else if (line.startsWith(u"Y="))
            origin.setY(line.mid(2).toInt());
    }
    return origin;
}

// The form's window as the X server shows it, in device pixels, once the
// program has painted what it has pending.
inline QImage serverScreen(const ShownForm &shown)
{
    // The program's paints are requests on its connection, so the server
    // has done them before it answers the grab; wait only for the paints.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(20);
    }
    return shown.form->screen()->grabWindow(shown.form->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// Moves the pointer over each device pixel of `path` (the form's window's
// device pixels) through the X server, and tells what the probe did for each.
// Buttons pressed before stay held: a drag goes on through the moves.
class ServerPointer
{
public:
    explicit ServerPointer(ShownForm &shown)
        : mShown(shown)
    {
    }

    std::vector<Reading> move(const std::vector<QPoint> &path)
    {
        const std::optional<QPoint> origin = windowOrigin(mShown.form->winId());
        if (!origin)
            return {};
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), { QStringLiteral("-") });
        if (!xdotool.waitForStarted())
            return {};
        Arrivals arrivals(mShown);
        mShown.window()->installEventFilter(&arrivals);
        // Wakes the wait below now and then, should a move never arrive.
        QTimer heartbeat;
        heartbeat.start(20);

        const auto send = [&](QPoint device) {
            const QPoint at = *origin + device;
            xdotool.write(QStringLiteral("mousemove %1 %2\n").arg(at.x()).arg(at.y()).toLatin1());
        };
        // First off the window: a move to where the pointer already is would
        // not be a move.
        send(QPoint(-1, -1));
        std::vector<Reading> readings;
        for (QPoint device : path) {
            send(device);
            QElapsedTimer clock;
            clock.start();
            while (arrivals.last() != device && clock.elapsed() < 2000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            readings.push_back(arrivals.last() == device ? arrivals.take() : Reading {});
        }
        xdotool.closeWriteChannel();
        xdotool.waitForFinished();
        mShown.window()->removeEventFilter(&arrivals);
        return readings;
    }

private:
    // Sees each move arrive at the window, before the picture's handlers run
    // for it, and where it arrived.
    class Arrivals : public QObject
    {
    public:
        explicit Arrivals(const ShownForm &shown)
            : mShown(shown)
            , mRecorder(shown)
        {
        }

        std::optional<QPoint> last() const { return mLast; }
        // What the probe did for the moves since the last call.
        Reading take() { return mRecorder.take(); }

    protected:
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::MouseMove) {
                // The pointer is at a whole X pixel; the window's coordinates
                // are that divided by the window's scale.
                const QPointF local = static_cast<QMouseEvent *>(event)->position();
                const qreal ratio = mShown.window()->devicePixelRatio();
                mLast = QPoint(qRound(local.x() * ratio), qRound(local.y() * ratio));
                mRecorder.take();
            }
            return false;
        }

    private:
        const ShownForm &mShown;
        ProbeRecorder mRecorder;
        std::optional<QPoint> mLast;
    };

    ShownForm &mShown;
};

} // namespace DevicePixels
