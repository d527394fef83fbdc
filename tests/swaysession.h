// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

// What the tests under headless sway (tests/with-sway) ask of sway and of
// the tools beside it (swaymsg, grim), outside the program under test.

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>

namespace SwaySession {

// A finished process's standard output, or nothing if it failed or took
// longer than 10 seconds.
inline std::optional<QByteArray> run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

inline bool sway(const QStringList &command)
{
    return run(QStringLiteral("swaymsg"), command).has_value();
}

// sway's outputs as `swaymsg -t get_outputs` lists them.
inline std::optional<QJsonArray> outputs()
{
    const auto listed
        = run(QStringLiteral("swaymsg"), { QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_outputs") });
    if (!listed)
        return std::nullopt;
    return QJsonDocument::fromJson(*listed).array();
}

// grim's copy of the output named `name`, in its device pixels; null where
// grim fails.
inline QImage grim(const QString &name)
{
    const auto ppm = run(QStringLiteral("grim"),
        { QStringLiteral("-t"), QStringLiteral("ppm"), QStringLiteral("-o"), name, QStringLiteral("-") });
    return ppm ? QImage::fromData(*ppm, "PPM").convertToFormat(QImage::Format_RGB32) : QImage();
}

// A headless output as a test lays it out: its mode in device pixels, its
// scale, and so its logical place.
struct Output
{
    const char *name;
    QSize mode;
    const char *scale;
    QRect logical;
};

// Gives `output` its mode, place and scale, with `picture` (a file) shown
// centred as its background. swaybg runs as sway's user, so the picture is
// made readable by others.
inline bool layOut(const Output &output, const QString &picture)
{
    return QFile::setPermissions(picture, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther)
        && sway({ QStringLiteral("output"), QString::fromLatin1(output.name), QStringLiteral("mode"),
            QStringLiteral("%1x%2").arg(output.mode.width()).arg(output.mode.height()), QStringLiteral("position"),
            QString::number(output.logical.x()), QString::number(output.logical.y()), QStringLiteral("scale"),
            QString::fromLatin1(output.scale), QStringLiteral("bg"), picture, QStringLiteral("center") });
}

// Where sway's own account of its outputs differs from `layout`, in words;
// empty where it lists them all, each at its logical place, and no other.
inline QString layoutDifference(std::span<const Output> layout)
{
    const std::optional<QJsonArray> listed = outputs();
    if (!listed)
        return QStringLiteral("swaymsg lists no outputs");
    if (listed->size() != qsizetype(layout.size()))
        return QStringLiteral("sway lists %1 outputs, not %2").arg(listed->size()).arg(layout.size());
    for (const Output &expected : layout) {
        bool found = false;
        for (const QJsonValue &value : *listed) {
            const QJsonObject output = value.toObject();
            if (output[QStringLiteral("name")].toString() != QLatin1String(expected.name))
                continue;
            found = true;
            const QJsonObject rect = output[QStringLiteral("rect")].toObject();
            const QRect place(rect[QStringLiteral("x")].toInt(), rect[QStringLiteral("y")].toInt(),
                rect[QStringLiteral("width")].toInt(), rect[QStringLiteral("height")].toInt());
            if (place != expected.logical)
                return QStringLiteral("sway has %1 at %2,%3 %4 x %5")
                    .arg(QLatin1String(expected.name))
                    .arg(place.x())
                    .arg(place.y())
                    .arg(place.width())
                    .arg(place.height());
        }
        if (!found)
            return QStringLiteral("sway lists no %1").arg(QLatin1String(expected.name));
    }
    return {};
}

} // namespace SwaySession
