#pragma once

// The screen and the pointer of a real X server for the checks of
// devicepixels.h: the window read back from the server, and real pointer
// moves sent through the server with xdotool.
//
// xdotool takes a whole line of moves in one run, each followed by a round
// trip to the server so that the server delivers every move on its own
// instead of merging a burst of them. Qt merges moves that queue up faster
// than the program handles them; the test turns that off (see
// keepEveryMove()), and moves that still never arrived are sent again.

#include "devicepixels.h"

#include <QEventLoop>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <map>

namespace DevicePixels {

// Qt merges pointer moves that queue up while the program is busy, which is
// right for a user and wrong for a test that wants the program's answer to
// every device pixel. The merging changes nothing else. Call before the
// application object is made.
inline void keepEveryMove()
{
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
}

// Runs xdotool; returns what it printed, or nothing when it failed.
inline std::optional<QString> xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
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
class ServerPointer
{
public:
    explicit ServerPointer(ShownForm &shown)
        : mShown(shown)
    {
    }

    std::vector<Reading> move(const std::vector<QPoint> &path)
    {
        QWindow *window = mShown.window();
        const std::optional<QPoint> origin = windowOrigin(mShown.form->winId());
        if (!origin)
            return {};
        Arrivals arrivals(mShown);
        window->installEventFilter(&arrivals);

        std::vector<QPoint> missing = path;
        for (int round = 0; round < 10 && !missing.empty(); ++round) {
            // From off the window: a move to where the pointer already is
            // would not be a move.
            QStringList arguments { QStringLiteral("mousemove"), QString::number(origin->x() - 1),
                QString::number(origin->y() - 1) };
            for (QPoint device : missing) {
                arguments << QStringLiteral("mousemove") << QString::number(origin->x() + device.x())
                          << QString::number(origin->y() + device.y()) << QStringLiteral("getmouselocation");
            }
            QProcess xdotool;
            xdotool.setStandardOutputFile(QProcess::nullDevice());
            // The moves are handled as they come, while xdotool sends them.
            QEventLoop loop;
            QObject::connect(&xdotool, &QProcess::finished, &loop, &QEventLoop::quit);
            QObject::connect(&xdotool, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
            xdotool.start(QStringLiteral("xdotool"), arguments);
            loop.exec();
            if (xdotool.exitStatus() != QProcess::NormalExit || xdotool.exitCode() != 0)
                return {};
            arrivals.settle();
            std::vector<QPoint> stillMissing;
            for (QPoint device : missing)
                if (!arrivals.readings.contains(device))
                    stillMissing.push_back(device);
            missing = std::move(stillMissing);
        }
        window->removeEventFilter(&arrivals);

        std::vector<Reading> readings;
        for (QPoint device : path) {
            const auto reading = arrivals.readings.find(device);
            readings.push_back(reading == arrivals.readings.end() ? Reading {} : reading->second);
        }
        return readings;
    }

private:
    // Sees each move arrive at the window, before the picture's handlers, and
    // keeps what the probe did for it, by the device pixel it arrived at.
    class Arrivals : public QObject
    {
    public:
        explicit Arrivals(const ShownForm &shown)
            : mShown(shown)
            , mRecorder(shown)
        {
        }

        // Waits until the moves sent have all been handled.
        void settle()
        {
            int quiet = 0;
            while (quiet < 5) {
                const int before = mArrived;
                QCoreApplication::processEvents();
                QTest::qWait(10);
                quiet = mArrived == before ? quiet + 1 : 0;
            }
            finish();
        }

        std::map<QPoint, Reading, bool (*)(QPoint, QPoint)> readings { [](QPoint a, QPoint b) {
            return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x();
        } };

    protected:
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::MouseMove) {
                finish();
                // The pointer is at a whole X pixel; the window's coordinates
                // are that divided by the window's scale.
                const QPointF local = static_cast<QMouseEvent *>(event)->position();
                const qreal ratio = mShown.window()->devicePixelRatio();
                mCurrent = QPoint(qRound(local.x() * ratio), qRound(local.y() * ratio));
                ++mArrived;
            }
            return false;
        }

    private:
        // What the probe did for the move before the one now arriving.
        void finish()
        {
            if (mCurrent)
                readings[*mCurrent] = mRecorder.take();
            mCurrent.reset();
        }

        const ShownForm &mShown;
        ProbeRecorder mRecorder;
        std::optional<QPoint> mCurrent;
        int mArrived = 0;
    };

    ShownForm &mShown;
};

} // namespace DevicePixels
