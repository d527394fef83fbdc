// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT
#pragma once

// What the tests of picking from an X screen in the real program share:
// the helper programs they start beside it (tests/colourpatches.cpp,
// tests/holdgrab.cpp), the controls a pick writes as a screen reader finds
// them, the texts their messages and fields use, and the server's own
// pixels of an area of the root window.

#include "atspiclient.h"
#include "realprogram.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace ScreenPickTests {

// A helper program of the tests', started and stopped by this object.
class Helper
{
public:
    Helper() = default;
    ~Helper() { stop(); }
    Helper(const Helper &) = delete;
    Helper &operator=(const Helper &) = delete;
    Helper(Helper &&) = delete;
    Helper &operator=(Helper &&) = delete;

    // Starts `program` and waits for the line `ready`; every line before it
    // is kept in `lines`.
    bool start(const QString &program, const QStringList &arguments, const QByteArray &ready)
    {
        mProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mProcess.start(program, arguments);
        if (!mProcess.waitForStarted())
            return false;
        for (;;) {
            while (!mProcess.canReadLine())
                if (!mProcess.waitForReadyRead(20000))
                    return false;
            const QByteArray line = mProcess.readLine().trimmed();
            if (line == ready)
                return true;
            lines << QString::fromLatin1(line);
        }
    }
    // Closes its input, which ends it; kills it if it does not end.
    void stop()
    {
        if (mProcess.state() == QProcess::NotRunning)
            return;
        mProcess.closeWriteChannel();
        if (!mProcess.waitForFinished(10000)) {
            mProcess.kill();
            mProcess.waitForFinished(10000);
        }
    }

    QStringList lines;

private:
    QProcess mProcess;
};

// Connects to the accessibility bus and finds the program `pid` on it, its
// colour field ("Colour number") and its caption ("Flag Color"); what is
// missing, or nothing.
inline QString FindPickedControls(AtspiClient &atspi, qint64 pid, AtspiClient::Object &program,
    AtspiClient::Object &colourField, AtspiClient::Object &caption)
{
    if (!atspi.connect())
        return QStringLiteral("no accessibility bus");
    const auto found = atspi.application(pid);
    if (!found)
        return QStringLiteral("the program never showed on the accessibility bus");
    program = *found;
    const auto field = atspi.one(program, AtspiClient::Text, QStringLiteral("Colour number"));
    if (!field)
        return QStringLiteral("no one field named \"Colour number\"");
    colourField = *field;
    const auto label = atspi.one(program, AtspiClient::Label, QStringLiteral("Flag Color"));
    if (!label)
        return QStringLiteral("no one label named \"Flag Color\"");
    caption = *label;
    return {};
}

// Waits until `read` gives `expected` (the colour field's text, say), and
// says what it gave otherwise.
template <typename Read> bool WaitForText(Read read, const QString &expected, const char *what)
{
    QString seen;
    if (RealProgram::waitFor([&] { return (seen = read()) == expected; }, 200))
        return true;
    qWarning("%s reads \"%s\", not \"%s\"", what, qPrintable(seen), qPrintable(expected));
    return false;
}

// The program's X windows that are showing: its main window, and its menus,
// boxes and magnifier while they are open.
inline QStringList ShownWindows(qint64 pid)
{
    return XDoTool::search({ QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid) })
        .value_or(QStringList());
}

inline QString hexText(QRgb c);

// Paints the root window in `rootColour` (xsetroot), starts the program
// with `extra` in its environment and finds its one window (`mainWindow`,
// as xdotool names it); what went wrong, or nothing.
inline QString StartOverRoot(
    RealProgram::Window &window, const QProcessEnvironment &extra, QRgb rootColour, QString &mainWindow)
{
    QProcess xsetroot;
    xsetroot.start(QStringLiteral("xsetroot"), { QStringLiteral("-solid"), hexText(rootColour) });
    if (!xsetroot.waitForFinished(10000) || xsetroot.exitCode() != 0)
        return QStringLiteral("xsetroot could not paint the root window");
    if (!window.start(extra))
        return QStringLiteral("the program did not start");
    QString found;
    const qint64 pid = window.process().processId();
    RealProgram::waitFor([&] { return !(found = ShownWindows(pid).join(u'\n')).isEmpty(); }, 400);
    if (found.isEmpty() || found.contains(u'\n'))
        return QStringLiteral("the program's one window never showed");
    mainWindow = found;
    return {};
}

inline QString hexText(QRgb c)
{
    return QString::asprintf("#%02X%02X%02X", qRed(c), qGreen(c), qBlue(c));
}

// The colour number the colour field reads: red in the low byte.
inline QString numberText(QRgb c)
{
    return QString::number(qRed(c) + 256 * qGreen(c) + 65536 * qBlue(c));
}

inline QString pointText(QPoint p)
{
    return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y());
}

// The server's own pixels under `area` of `root`, a root of depth 24 in
// 32-bit pixels, red in bits 16 to 23 (the patches' own program checks the
// masks as it draws); null where they cannot be read.
inline QImage RootImage(xcb_connection_t *connection, xcb_window_t root, QRect area)
{
    const std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(area.x()), int16_t(area.y()),
                uint16_t(area.width()), uint16_t(area.height()), ~0U),
            nullptr),
        &std::free);
    const int bytes = area.width() * area.height() * 4;
    if (!reply || reply->depth != 24 || xcb_get_image_data_length(reply.get()) < bytes)
        return {};
    QImage image(area.size(), QImage::Format_RGB32);
    const uint8_t *data = xcb_get_image_data(reply.get());
    for (int y = 0; y < area.height(); ++y)
        std::memcpy(image.scanLine(y), data + std::size_t(y) * area.width() * 4, std::size_t(area.width()) * 4);
    return image;
}

} // namespace ScreenPickTests
