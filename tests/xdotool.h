// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

// The one way the tests run xdotool, which sends real pointer and key events
// through the test's own X server (and through weston, whose outputs are
// windows on it) and asks the server about its windows.

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

#include <optional>

namespace XDoTool {

// Runs xdotool with `arguments` and waits for it (a minute at most, for a
// loaded machine); what it printed, trimmed, or nothing when it failed.
inline std::optional<QString> run(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

// The X windows that `criteria` (xdotool search's options and pattern)
// match, one id a line as xdotool prints them; empty when none does.
// xdotool's search walks the server's whole window tree and gives up with an
// X error (BadWindow) when a window it is about to read is destroyed
// meanwhile: a window manager framing or unframing a window, a box or
// tooltip closing. Such a walk says nothing about the windows asked for, so
// it is made again, up to 20 times; nothing when no walk got through, or
// xdotool failed otherwise.
inline std::optional<QStringList> search(const QStringList &criteria)
{
    for (int walk = 0; walk < 20; ++walk) {
        QProcess process;
        process.start(QStringLiteral("xdotool"), QStringList { QStringLiteral("search") } + criteria);
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
            return std::nullopt;
        const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
        if (errors.contains(QLatin1String("X Error")))
            continue;
        // xdotool ends with 1, saying nothing, when no window matches.
        if (process.exitCode() != 0)
            return errors.trimmed().isEmpty() ? std::optional(QStringList()) : std::nullopt;
        return QString::fromLocal8Bit(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }
    return std::nullopt;
}

// As search(), asked every 50 ms until at least one window matches, for at
// most `timeoutMs` (for a loaded machine); empty when none ever did. It
// waits without handling the caller's events, as `xdotool search --sync`
// does, which this replaces: that one ends at the first interrupted walk.
inline QStringList searchUntilFound(const QStringList &criteria, int timeoutMs = 60000)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (const std::optional<QStringList> found = search(criteria); found && !found->isEmpty())
            return *found;
        if (clock.elapsed() > timeoutMs)
            return {};
        QThread::msleep(50);
    }
}

} // namespace XDoTool
