// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

// The real program, started as its own process, driven with real pointer and
// key events (xdotool through the test's own X server) and read back from the
// screen, on X11 or on Wayland alike.
//
// The test itself always runs on the X server (start it with `-platform xcb`):
// under tests/with-weston the program is a Wayland client of weston, whose
// outputs are X windows on that server, so what the program draws shows on
// the X screen and xdotool's pointer reaches it through weston. As Wayland
// lets no program place its window, the window is found where it is drawn:
// by the built-in picture, which the window shows one to one at (10, 0) of
// its client area.
//
// weston draws the pointer into its output, so a screen check near the
// pointer would see it; park() moves it to the desktop's bottom-left corner,
// clear of the window's picture, fields and captions.

#include "testutils.h"
#include "xdotool.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <optional>
#include <vector>

namespace RealProgram {

// The pixels of `image` whose colour is `colour`.
inline int countPixels(const QImage &image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += rgbAt(image, { x, y }) == colour ? 1 : 0;
    return count;
}

// Asks `read` every 50 ms, at most `attempts` times, until what it returns
// holds (converts to true); returns the last answer.
template <typename Read> auto waitFor(Read read, int attempts)
{
    auto answer = read();
    for (int attempt = 1; attempt < attempts && !answer; ++attempt) {
        QTest::qWait(50);
        answer = read();
    }
    return answer;
}

// Saves a picture of `window` (0: the whole screen) in the temporary folder,
// named for the running test, its row and `what`; returns the file.
inline QString keepScreenshot(const QString &platform, const QString &what, WId window = 0)
{
    QString name = QStringLiteral("tintovar-%1-%2").arg(platform, QString::fromLatin1(QTest::currentTestFunction()));
    if (const char *tag = QTest::currentDataTag())
        name += u'-' + QString::fromLatin1(tag);
    name += u'-' + what;
    for (QChar &c : name)
        if (!c.isLetterOrNumber() && c != u'-')
            c = u'_';
    const QString saved = QDir::temp().filePath(name + QStringLiteral(".png"));
    QGuiApplication::primaryScreen()->grabWindow(window).save(saved);
    return saved;
}

// Runs xdotool (xdotool.h); its output, trimmed, or an empty text when it
// failed.
inline QString xdotool(const QStringList &arguments)
{
    return XDoTool::run(arguments).value_or(QString());
}

class Window
{
public:
    // The platform the program runs on: the one the test's environment names
    // (QT_QPA_PLATFORM), "wayland" under tests/with-weston.
    static QString platform() { return qEnvironmentVariable("QT_QPA_PLATFORM"); }
    static bool onWayland() { return platform() == u"wayland"; }

    ~Window() { stop(); }

    // Starts TINTOVAR_EXECUTABLE with `extra` added to the test's environment.
    bool start(const QProcessEnvironment &extra = {})
    {
        const QString program = qEnvironmentVariable("TINTOVAR_EXECUTABLE");
        if (program.isEmpty()) {
            qWarning("TINTOVAR_EXECUTABLE names the program under test");
            return false;
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString &name : extra.keys())
            environment.insert(name, extra.value(name));
        mProcess.setProcessEnvironment(environment);
        mProcess.setProcessChannelMode(QProcess::ForwardedChannels);
        mProcess.start(program, {});
        return mProcess.waitForStarted();
    }

    void stop()
    {
        if (mProcess.state() == QProcess::NotRunning)
            return;
        mProcess.terminate();
        if (!mProcess.waitForFinished(10000))
            mProcess.kill();
        mProcess.waitForFinished(10000);
    }

    QProcess &process() { return mProcess; }

    // The rectangle of the desktop on the X screen: the whole screen under
    // X11, weston's first output under Wayland.
    static QRect desktop()
    {
        if (onWayland()) {
            // WxH+X+Y@S, from tests/with-weston.
            const QString first = qEnvironmentVariable("WITH_WESTON_OUTPUTS").section(u' ', 0, 0);
            const QStringList numbers = first.section(u'@', 0, 0).split(QRegularExpression(QStringLiteral("[x+]")));
            if (numbers.size() == 4)
                return { numbers[2].toInt(), numbers[3].toInt(), numbers[0].toInt(), numbers[1].toInt() };
        }
        return QGuiApplication::primaryScreen()->geometry();
    }

    static void park()
    {
        const QRect area = desktop();
        moveToScreen({ area.left() + 1, area.bottom() - 1 });
    }

    // Waits until the picture shows on the screen one to one and takes the
    // client area's origin from it.
    bool find(int timeoutMs = 20000)
    {
        park();
        QElapsedTimer clock;
        clock.start();
        do {
            if (const auto found = findPicture(); found) {
                mOrigin = *found - PictureOrigin;
                return true;
            }
            QTest::qWait(100);
        } while (clock.elapsed() < timeoutMs);
        return false;
    }

    QPoint origin() const { return mOrigin; }

    // Pointer and keys, at points relative to the client area.
    void moveTo(QPoint client) const { moveToScreen(mOrigin + client); }
    static void moveToScreen(QPoint at)
    {
        xdotool({ QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()) });
    }
    static void press(int button) { xdotool({ QStringLiteral("mousedown"), QString::number(button) }); }
    static void release(int button) { xdotool({ QStringLiteral("mouseup"), QString::number(button) }); }
    static void click(int button) { xdotool({ QStringLiteral("click"), QString::number(button) }); }
    static void key(const QString &keys) { xdotool({ QStringLiteral("key"), keys }); }
    static void type(const QString &text)
    {
        xdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text });
    }

    // What the screen shows, in client coordinates, as RGB32.
    QImage grab(QRect client) const
    {
        const QRect at = client.translated(mOrigin);
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, at.x(), at.y(), at.width(), at.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    QRgb pixel(QPoint client) const
    {
        const QImage shot = grab(QRect(client, QSize(1, 1)));
        return shot.isNull() ? 0xFF000000 : rgbAt(shot, { 0, 0 });
    }

    // Waits until `client` shows `expected`; keeps a screenshot when it never
    // does. The time allowed is for a loaded machine (sanitizer builds, tests
    // in parallel); a passing check takes a frame or two.
    bool waitForPixel(QPoint client, QRgb expected, int timeoutMs = 10000) const
    {
        QElapsedTimer clock;
        clock.start();
        do {
            if (pixel(client) == expected)
                return true;
            QTest::qWait(20);
        } while (clock.elapsed() < timeoutMs);
        qWarning("screen pixel (%d, %d) is %06x, expected %06x; screenshot kept in %s", client.x(), client.y(),
            pixel(client), expected, qPrintable(keepScreenshot(QStringLiteral("pixel"))));
        return false;
    }

    // Saves the whole screen in the temporary folder; returns the file.
    static QString keepScreenshot(const QString &what) { return RealProgram::keepScreenshot(platform(), what); }

private:
    // Where the picture's top-left pixel is on the screen, if it is shown
    // whole and one to one.
    std::optional<QPoint> findPicture() const
    {
        const QImage screen
            = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        const int width = PictureSize.width(), height = PictureSize.height();
        std::vector<QRgb> rows(std::size_t(width) * std::size_t(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                rows[std::size_t(y) * width + x] = 0xFF000000 | sourceRgb({ x, y });
        const auto row = [&](int y) { return rows.begin() + std::ptrdiff_t(y) * width; };
        for (int sy = 0; sy + height <= screen.height(); ++sy) {
            const auto *line = reinterpret_cast<const QRgb *>(screen.constScanLine(sy));
            const auto *end = line + screen.width();
            for (auto *at = std::search(line, end, row(0), row(1)); at != end;
                 at = std::search(at + 1, end, row(0), row(1))) {
                const int sx = int(at - line);
                bool whole = true;
                for (int y = 1; whole && y < height; ++y) {
                    const auto *other = reinterpret_cast<const QRgb *>(screen.constScanLine(sy + y)) + sx;
                    whole = std::equal(row(y), row(y + 1), other);
                }
                if (whole)
                    return QPoint(sx, sy);
            }
        }
        return std::nullopt;
    }

    QProcess mProcess;
    QPoint mOrigin;
};

} // namespace RealProgram
