// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

// What a real portal answered, read outside the program under test: the
// Response signals of org.freedesktop.portal.Request as dbus-monitor prints
// them on the session bus.

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace PortalAnswers {

// Starts `monitor` as dbus-monitor watching the portal's Response signals on
// the session bus; true once it watches (it prints the bus's NameLost and
// NameAcquired notes then, which are read away).
inline bool watch(QProcess &monitor)
{
    monitor.start(QStringLiteral("dbus-monitor"),
        { QStringLiteral("--session"),
            QStringLiteral("type='signal',interface='org.freedesktop.portal.Request',member='Response'") });
    if (!monitor.waitForStarted() || !monitor.waitForReadyRead(10000))
        return false;
    monitor.readAll();
    return true;
}

// The colour numbers of the Response signals with response 0, as dbus-monitor
// printed them: "uint32 0", then the colour's three "double V". Each channel
// is turned into 0…255 here as the portal's documentation says (the nearest
// of 0…255 to 255 × V, for V within 0…1).
inline QList<int> seen(const QByteArray &monitorOutput)
{
    QList<int> answers;
    const QStringList signalTexts = QString::fromUtf8(monitorOutput).split(QStringLiteral("\nsignal "));
    static const QRegularExpression doubles(QStringLiteral("double ([-0-9.e+]+)"));
    for (const QString &text : signalTexts) {
        if (!text.contains(QStringLiteral("member=Response")) || !text.contains(QStringLiteral("uint32 0")))
            continue;
        QList<int> channels;
        for (auto match = doubles.globalMatch(text); match.hasNext();) {
            const double value = match.next().captured(1).toDouble();
            channels << int(255.0 * value + 0.5);
        }
        if (channels.size() == 3)
            answers << channels[0] + 256 * channels[1] + 65536 * channels[2];
    }
    return answers;
}

// The response codes of the Response signals, in the order dbus-monitor
// printed them: 0 a colour, 1 cancelled, 2 ended some other way.
inline QList<uint> responses(const QByteArray &monitorOutput)
{
    QList<uint> codes;
    static const QRegularExpression code(QStringLiteral("member=Response[^\\n]*\\n\\s*uint32 (\\d+)"));
    for (auto match = code.globalMatch(QString::fromUtf8(monitorOutput)); match.hasNext();)
        codes << match.next().captured(1).toUInt();
    return codes;
}

} // namespace PortalAnswers
