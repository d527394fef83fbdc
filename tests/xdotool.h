// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

// The one way the tests run xdotool, which sends real pointer and key events
// through the test's own X server (and through weston, whose outputs are
// windows on it) and asks the server about its windows.

#include <QProcess>
#include <QString>
#include <QStringList>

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

} // namespace XDoTool
